// The ReteICA engine: a payment's municipal ICA withholding, worked out only
// from a verified rule set of that municipality in force on the payment's date.
// It never borrows another municipality's or period's rule, a general rate or
// an assumed minimum: whatever is missing ends the run with a block naming it.
import {
  compareMoney, findParameter, moneyFromMinor, moneyFromPesos, parameterAsMoney, parseDate, roundToPesos,
  type Blocker, type BlockerKind, type BreakdownLine, type DatedParameter, type EngineState, type Money, type TriState,
} from "../rules";
import { withheldAmount } from "../withholding/rule_set";
import { buscarMunicipio, municipiosIca, ruleSetVigente, type MunicipalityLookup } from "./ica_register";
import type { IcaFinding, IcaMinimumBase, IcaMunicipality, IcaRuleSet } from "./ica_types";
import { icaQuestionText } from "./ica_types";

export type IcaConcept = "compra" | "servicio";

export interface IcaInput {
  fechaOperacion?: string;
  municipio?: MunicipalityLookup;
  concepto?: IcaConcept;
  base?: Money;
  ciiuProveedor?: string;
  pagadorEsAgenteIca?: TriState;
  proveedor: Readonly<Record<string, TriState | string>>;
  parametros: readonly DatedParameter[];
  registro?: readonly IcaMunicipality[];
}

export interface IcaRuleSetIdentity {
  id: string;
  version: string;
  desde: string;
  etiqueta: string;
  revisadoPor?: string;
  revisadoEl?: string;
}

export interface IcaResult {
  estado: EngineState;
  fechaOperacion?: string;
  jurisdiccion?: { daneCode: string; municipio: string; departamento: string };
  ruleSet?: IcaRuleSetIdentity;
  concepto?: IcaConcept;
  valor?: Money;
  motivo?: string;
  base?: Money;
  tarifa?: number;
  tarifaPorMil?: number;
  desglose: BreakdownLine[];
  fundamentos: string[];
  bloqueo?: Blocker;
  pendientes: string[];
  hechosVerificados: IcaFinding[];
  preguntasProveedor?: string[];
}

const NOT_DETERMINED = "ReteICA: No determinada";

/** What a result carries once the date, the municipality and the rule set are known. */
interface Context {
  fecha?: string;
  municipio?: IcaMunicipality;
  set?: IcaRuleSet;
  concepto?: IcaConcept;
}

function identity(set: IcaRuleSet): IcaRuleSetIdentity {
  return {
    id: set.id, version: set.version, desde: set.desde, etiqueta: set.etiqueta,
    ...(set.revisadoPor !== undefined ? { revisadoPor: set.revisadoPor } : {}),
    ...(set.revisadoEl !== undefined ? { revisadoEl: set.revisadoEl } : {}),
  };
}

function verificado(set: IcaRuleSet): boolean {
  return set.estado === "PRODUCTIVE_VERIFIED";
}

function baseResult(c: Context, estado: EngineState, fundamentos: readonly string[]): IcaResult {
  const set = c.set;
  return {
    estado,
    ...(c.fecha !== undefined ? { fechaOperacion: c.fecha } : {}),
    ...(c.municipio ? { jurisdiccion: { daneCode: c.municipio.daneCode, municipio: c.municipio.municipio, departamento: c.municipio.departamento } } : {}),
    ...(set ? { ruleSet: identity(set) } : {}),
    ...(c.concepto !== undefined ? { concepto: c.concepto } : {}),
    desglose: [],
    fundamentos: [...new Set(fundamentos)],
    pendientes: set && !verificado(set) ? [...set.pendientes] : [],
    hechosVerificados: set ? [...set.hechosVerificados] : [],
    ...(set && verificado(set) ? { preguntasProveedor: set.exclusiones.map((e) => e.hecho) } : {}),
  };
}

function block(
  c: Context, estado: EngineState, kind: BlockerKind, codigo: string, titulo: string, explicacion: string,
  fundamentos: readonly string[], extra: { alternativa?: string; cero?: string; base?: Money; desglose?: BreakdownLine[] } = {},
): IcaResult {
  return {
    ...baseResult(c, estado, fundamentos),
    ...(extra.cero !== undefined ? { valor: moneyFromMinor(0), motivo: extra.cero } : {}),
    ...(extra.base !== undefined ? { base: extra.base } : {}),
    ...(extra.desglose !== undefined ? { desglose: extra.desglose } : {}),
    bloqueo: { kind, codigo, titulo, explicacion, ...(extra.alternativa !== undefined ? { alternativa: extra.alternativa } : {}) },
  };
}

function text(valor: string | undefined): string | undefined {
  const t = valor?.trim();
  return t === undefined || t === "" ? undefined : t;
}

/** 9.66 as "9,66". */
export function perMilleText(porMil: number): string {
  return String(porMil).replace(".", ",");
}

type Minimum = { ok: true; valor: Money; linea: BreakdownLine } | { ok: false; mensaje: string };

function baseMinima(minimum: IcaMinimumBase, fecha: string, parametros: readonly DatedParameter[]): Minimum {
  if (minimum.unidad !== "uvt") {
    const valor = moneyFromPesos(minimum.valor);
    return { ok: true, valor, linea: { concepto: "Base mínima", valor } };
  }
  const uvt = findParameter(parametros, "UVT", fecha);
  if (!uvt.ok) return { ok: false, mensaje: uvt.message };
  const pesos = roundToPesos(parameterAsMoney(uvt.parameter), "half_up");
  const valor = moneyFromPesos(Math.round(pesos * minimum.valor));
  return { ok: true, valor, linea: { concepto: `Base mínima (${minimum.valor} UVT)`, valor } };
}

export function calcularReteIca(entrada: IcaInput): IcaResult {
  const c: Context = entrada.concepto !== undefined ? { concepto: entrada.concepto } : {};
  if (text(entrada.fechaOperacion) === undefined) {
    return block(c, "PENDING_REVIEW", "MISSING_USER_FACT", "MISSING_OPERATION_DATE", "Falta la fecha del pago o abono en cuenta",
      "La fecha decide qué norma municipal y qué UVT estaban vigentes. ZUNDA no usa la de hoy por defecto.", []);
  }
  const readValue = parseDate(entrada.fechaOperacion);
  if (!readValue.ok) {
    return block(c, "PENDING_REVIEW", "INVALID_INPUT", "INVALID_OPERATION_DATE", "La fecha del pago no es válida", readValue.error.message, []);
  }
  c.fecha = readValue.value.iso;

  const nombre = text(entrada.municipio?.nombre);
  const dane = text(entrada.municipio?.daneCode);
  if (nombre === undefined && dane === undefined) {
    return block(c, "PENDING_REVIEW", "MISSING_USER_FACT", "MISSING_MUNICIPALITY", "Falta el municipio",
      "La ReteICA la fija cada municipio. Sin saber dónde se causa el impuesto no hay norma que aplicar, y ZUNDA no usa la del municipio del pagador por defecto.", []);
  }
  const municipio = buscarMunicipio(entrada.registro ?? municipiosIca, entrada.municipio ?? {});
  if (!municipio) {
    return block(c, "NOT_SUPPORTED", "NOT_SUPPORTED", "MUNICIPALITY_NOT_LOADED", NOT_DETERMINED,
      `ZUNDA todavía no tiene registrado el municipio «${nombre ?? dane}». No se usa la tarifa de otro municipio ni una tarifa general.`, [],
      { alternativa: "Consulta el estatuto tributario del municipio. Cuando se cargue su parametrización verificada, ZUNDA lo calculará." });
  }
  c.municipio = municipio;
  const municipalityName = municipio.municipio;

  const set = ruleSetVigente(municipio, c.fecha);
  if (!set) {
    const froms = municipio.ruleSets.map((r) => r.desde).sort();
    const older = froms.length > 0 ? ` (la más antigua registrada rige desde ${froms[0]})` : "";
    return block(c, "NOT_SUPPORTED", "NOT_SUPPORTED", "RULESET_NOT_IN_FORCE", NOT_DETERMINED,
      `ZUNDA no tiene cargada la norma de ${municipalityName} para el ${c.fecha}${older}.`, [],
      { alternativa: "Cada fecha tiene su propia norma: ZUNDA no aplica la de otro período." });
  }
  c.set = set;
  const sourceSet = set.fuentes;

  if (!verificado(set)) {
    return block(c, "PENDING_REVIEW", "NORMATIVE_PENDING", "RULESET_PENDING_REVIEW", NOT_DETERMINED,
      `Falta la parametrización municipal verificada de ${municipalityName}: quedan ${set.pendientes.length} punto(s) por verificar, que se listan en «Qué falta».`,
      sourceSet,
      { alternativa: "ZUNDA no aplica una tarifa aproximada ni una base mínima supuesta. Calcúlala con el estatuto del municipio hasta que se cargue su parametrización." });
  }
  const tarifa = set.tarifa;
  const minimums = set.baseMinima;
  if (!tarifa || !minimums?.compras || !minimums.servicios) {
    return block(c, "PENDING_REVIEW", "NORMATIVE_PENDING", "RULESET_INCOMPLETE", NOT_DETERMINED,
      "La parametrización cargada para este municipio está incompleta; ZUNDA no calcula con datos a medias.", sourceSet);
  }

  const agente = entrada.pagadorEsAgenteIca ?? "unknown";
  if (agente === "unknown") {
    return block(c, "PENDING_REVIEW", "MISSING_USER_FACT", "MISSING_AGENT_ROLE",
      "Falta confirmar si el pagador es agente de retención de ICA en este municipio",
      "La calidad de agente la define cada municipio (por norma o por designación). Se declara en el perfil tributario.", sourceSet);
  }
  if (agente === "no") {
    return block(c, "PRODUCTIVE_VERIFIED", "NOT_SUPPORTED", "NOT_AGENT", "Este perfil no es agente de retención de ICA",
      "Quien no es agente de retención no la practica. Cámbialo en el perfil si esa calidad no está bien declarada.", sourceSet);
  }

  for (const exclusion of set.exclusiones) {
    const answer = entrada.proveedor[exclusion.hecho] ?? "unknown";
    if (answer === "unknown") {
      return block(c, "PENDING_REVIEW", "MISSING_USER_FACT", "MISSING_PROVIDER_FACT",
        icaQuestionText(exclusion.hecho) ?? exclusion.hecho,
        `${exclusion.descripcion} Sin esta respuesta ZUNDA no sabe si debe retener.`, [exclusion.fuente]);
    }
    if (answer === "yes") {
      return block(c, "PRODUCTIVE_VERIFIED", "NO_SANCTION_TRIGGERED", "PROVIDER_EXCLUDED", "No se practica retención de ICA",
        exclusion.descripcion, [exclusion.fuente], { cero: exclusion.id });
    }
  }

  if (entrada.concepto === undefined) {
    return block(c, "PENDING_REVIEW", "MISSING_USER_FACT", "MISSING_CONCEPT", "Falta indicar si es una compra o un servicio",
      "La base mínima de retención de ICA distingue compras de servicios.", sourceSet);
  }
  const base = entrada.base;
  if (!base) {
    return block(c, "PENDING_REVIEW", "MISSING_USER_FACT", "MISSING_BASE", "Falta la base del pago",
      "Escribe el valor del pago antes de IVA. ZUNDA no lo deduce del total.", sourceSet);
  }

  const isPurchase = entrada.concepto === "compra";
  const minimumRule = isPurchase ? minimums.compras : minimums.servicios;
  const minimum = baseMinima(minimumRule, c.fecha, entrada.parametros);
  if (!minimum.ok) {
    return block(c, "PENDING_REVIEW", "PARAMETER_PENDING", "PARAMETER_PENDING_UVT", "Falta la UVT verificada de ese período", minimum.mensaje, sourceSet);
  }
  const strict = minimumRule.comparador === "mayor_que";
  const comparison = compareMoney(base, minimum.valor);
  if (strict ? comparison <= 0 : comparison < 0) {
    return block(c, "PRODUCTIVE_VERIFIED", "NO_SANCTION_TRIGGERED", "BELOW_MINIMUM_BASE", "No se practica retención: la base no supera el mínimo",
      `La base de ${municipalityName} para ${isPurchase ? "compras" : "servicios"} debe ${strict ? "superar" : "ser igual o superior a"} el mínimo.`,
      [minimumRule.fuente],
      { cero: "BASE_INFERIOR_AL_MINIMO", base, desglose: [{ concepto: "Base", valor: base }, minimum.linea] });
  }

  let porMil: number | undefined;
  let rateSource: string | undefined;
  let descripcion = "";
  if (tarifa.modo === "fija_por_concepto") {
    porMil = isPurchase ? tarifa.compras : tarifa.servicios;
    rateSource = tarifa.fuente;
    descripcion = "Tarifa fija del municipio";
  } else {
    const ciiu = text(entrada.ciiuProveedor);
    if (ciiu === undefined) {
      if (!tarifa.actividadNoInformada) {
        return block(c, "PENDING_REVIEW", "MISSING_USER_FACT", "MISSING_ACTIVITY", "Falta la actividad económica del proveedor",
          `En ${municipalityName} la tarifa de retención es la de la actividad del proveedor, y la norma no fija una tarifa para cuando no se conoce.`, sourceSet);
      }
      porMil = tarifa.actividadNoInformada.porMil;
      rateSource = tarifa.actividadNoInformada.fuente;
      descripcion = "Tarifa que la norma manda aplicar cuando no se informa la actividad";
    } else {
      const row = tarifa.tabla?.entradas.find((e) => e.ciiu === ciiu);
      if (!row) {
        return block(c, "PENDING_REVIEW", "NORMATIVE_PENDING", "ACTIVITY_RATE_NOT_LOADED", "No hay tarifa cargada para esa actividad",
          `La actividad CIIU ${ciiu} no está en la tabla oficial cargada de ${municipalityName}. ZUNDA no usa la tarifa de otra actividad.`,
          tarifa.tabla ? [tarifa.tabla.fuente] : sourceSet);
      }
      porMil = row.porMil;
      rateSource = row.fuente;
      descripcion = `Actividad CIIU ${ciiu}`;
    }
  }
  if (porMil === undefined || !Number.isFinite(porMil)) {
    return block(c, "PENDING_REVIEW", "NORMATIVE_PENDING", "RULESET_INCOMPLETE", NOT_DETERMINED, "La tarifa de este caso no está cargada.", sourceSet);
  }

  const fraction = porMil / 1000;
  const valor = withheldAmount(base, fraction);
  const fundamentos = [...sourceSet, minimumRule.fuente, ...(rateSource !== undefined ? [rateSource] : [])];
  return {
    ...baseResult(c, "PRODUCTIVE_VERIFIED", fundamentos),
    valor,
    base,
    tarifa: fraction,
    tarifaPorMil: porMil,
    desglose: [
      { concepto: "Municipio", detalle: `${municipalityName} · ${set.etiqueta}` },
      { concepto: "Base", valor: base },
      minimum.linea,
      { concepto: "Tarifa", detalle: `${perMilleText(porMil)} por mil · ${descripcion}` },
      { concepto: "ReteICA", valor },
    ],
  };
}
