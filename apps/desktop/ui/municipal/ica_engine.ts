// The ReteICA engine: a payment's municipal ICA withholding, worked out only
// from a verified rule set of that municipality in force on the payment's date.
// It never borrows another municipality's or period's rule, a general rate or
// an assumed minimum: whatever is missing ends the run with a block naming it.
import {
  compareMoney, findParameter, moneyFromMinor, moneyFromPesos, parameterAsMoney, parseDate, roundToPesos,
  type Blocker, type BlockerKind, type BreakdownLine, type DatedParameter, type EngineState, type Money, type TriState,
} from "../rules";
import { montoRetenido } from "../withholding/rule_set";
import { buscarMunicipio, municipiosIca, ruleSetVigente, type ConsultaMunicipio } from "./ica_register";
import type { IcaFinding, IcaMinimumBase, IcaMunicipality, IcaRuleSet } from "./ica_types";
import { textoPreguntaIca } from "./ica_types";

export type ConceptoIca = "compra" | "servicio";

export interface IcaInput {
  fechaOperacion?: string;
  municipio?: ConsultaMunicipio;
  concepto?: ConceptoIca;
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
  concepto?: ConceptoIca;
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

const NO_DETERMINADA = "ReteICA: No determinada";

/** What a result carries once the date, the municipality and the rule set are known. */
interface Contexto {
  fecha?: string;
  municipio?: IcaMunicipality;
  set?: IcaRuleSet;
  concepto?: ConceptoIca;
}

function identidad(set: IcaRuleSet): IcaRuleSetIdentity {
  return {
    id: set.id, version: set.version, desde: set.desde, etiqueta: set.etiqueta,
    ...(set.revisadoPor !== undefined ? { revisadoPor: set.revisadoPor } : {}),
    ...(set.revisadoEl !== undefined ? { revisadoEl: set.revisadoEl } : {}),
  };
}

function verificado(set: IcaRuleSet): boolean {
  return set.estado === "PRODUCTIVE_VERIFIED";
}

function resultadoBase(c: Contexto, estado: EngineState, fundamentos: readonly string[]): IcaResult {
  const set = c.set;
  return {
    estado,
    ...(c.fecha !== undefined ? { fechaOperacion: c.fecha } : {}),
    ...(c.municipio ? { jurisdiccion: { daneCode: c.municipio.daneCode, municipio: c.municipio.municipio, departamento: c.municipio.departamento } } : {}),
    ...(set ? { ruleSet: identidad(set) } : {}),
    ...(c.concepto !== undefined ? { concepto: c.concepto } : {}),
    desglose: [],
    fundamentos: [...new Set(fundamentos)],
    pendientes: set && !verificado(set) ? [...set.pendientes] : [],
    hechosVerificados: set ? [...set.hechosVerificados] : [],
    ...(set && verificado(set) ? { preguntasProveedor: set.exclusiones.map((e) => e.hecho) } : {}),
  };
}

function bloquear(
  c: Contexto, estado: EngineState, kind: BlockerKind, codigo: string, titulo: string, explicacion: string,
  fundamentos: readonly string[], extra: { alternativa?: string; cero?: string; base?: Money; desglose?: BreakdownLine[] } = {},
): IcaResult {
  return {
    ...resultadoBase(c, estado, fundamentos),
    ...(extra.cero !== undefined ? { valor: moneyFromMinor(0), motivo: extra.cero } : {}),
    ...(extra.base !== undefined ? { base: extra.base } : {}),
    ...(extra.desglose !== undefined ? { desglose: extra.desglose } : {}),
    bloqueo: { kind, codigo, titulo, explicacion, ...(extra.alternativa !== undefined ? { alternativa: extra.alternativa } : {}) },
  };
}

function texto(valor: string | undefined): string | undefined {
  const t = valor?.trim();
  return t === undefined || t === "" ? undefined : t;
}

/** 9.66 as "9,66". */
export function porMilTexto(porMil: number): string {
  return String(porMil).replace(".", ",");
}

type Minimo = { ok: true; valor: Money; linea: BreakdownLine } | { ok: false; mensaje: string };

function baseMinima(minimo: IcaMinimumBase, fecha: string, parametros: readonly DatedParameter[]): Minimo {
  if (minimo.unidad !== "uvt") {
    const valor = moneyFromPesos(minimo.valor);
    return { ok: true, valor, linea: { concepto: "Base mínima", valor } };
  }
  const uvt = findParameter(parametros, "UVT", fecha);
  if (!uvt.ok) return { ok: false, mensaje: uvt.message };
  const pesos = roundToPesos(parameterAsMoney(uvt.parameter), "half_up");
  const valor = moneyFromPesos(Math.round(pesos * minimo.valor));
  return { ok: true, valor, linea: { concepto: `Base mínima (${minimo.valor} UVT)`, valor } };
}

export function calcularReteIca(entrada: IcaInput): IcaResult {
  const c: Contexto = entrada.concepto !== undefined ? { concepto: entrada.concepto } : {};
  if (texto(entrada.fechaOperacion) === undefined) {
    return bloquear(c, "PENDING_REVIEW", "MISSING_USER_FACT", "MISSING_OPERATION_DATE", "Falta la fecha del pago o abono en cuenta",
      "La fecha decide qué norma municipal y qué UVT estaban vigentes. ZUNDA no usa la de hoy por defecto.", []);
  }
  const leida = parseDate(entrada.fechaOperacion);
  if (!leida.ok) {
    return bloquear(c, "PENDING_REVIEW", "INVALID_INPUT", "INVALID_OPERATION_DATE", "La fecha del pago no es válida", leida.error.message, []);
  }
  c.fecha = leida.value.iso;

  const nombre = texto(entrada.municipio?.nombre);
  const dane = texto(entrada.municipio?.daneCode);
  if (nombre === undefined && dane === undefined) {
    return bloquear(c, "PENDING_REVIEW", "MISSING_USER_FACT", "MISSING_MUNICIPALITY", "Falta el municipio",
      "La ReteICA la fija cada municipio. Sin saber dónde se causa el impuesto no hay norma que aplicar, y ZUNDA no usa la del municipio del pagador por defecto.", []);
  }
  const municipio = buscarMunicipio(entrada.registro ?? municipiosIca, entrada.municipio ?? {});
  if (!municipio) {
    return bloquear(c, "NOT_SUPPORTED", "NOT_SUPPORTED", "MUNICIPALITY_NOT_LOADED", NO_DETERMINADA,
      `ZUNDA todavía no tiene registrado el municipio «${nombre ?? dane}». No se usa la tarifa de otro municipio ni una tarifa general.`, [],
      { alternativa: "Consulta el estatuto tributario del municipio. Cuando se cargue su parametrización verificada, ZUNDA lo calculará." });
  }
  c.municipio = municipio;
  const nombreMunicipio = municipio.municipio;

  const set = ruleSetVigente(municipio, c.fecha);
  if (!set) {
    const desdes = municipio.ruleSets.map((r) => r.desde).sort();
    const antigua = desdes.length > 0 ? ` (la más antigua registrada rige desde ${desdes[0]})` : "";
    return bloquear(c, "NOT_SUPPORTED", "NOT_SUPPORTED", "RULESET_NOT_IN_FORCE", NO_DETERMINADA,
      `ZUNDA no tiene cargada la norma de ${nombreMunicipio} para el ${c.fecha}${antigua}.`, [],
      { alternativa: "Cada fecha tiene su propia norma: ZUNDA no aplica la de otro período." });
  }
  c.set = set;
  const fuentesSet = set.fuentes;

  if (!verificado(set)) {
    return bloquear(c, "PENDING_REVIEW", "NORMATIVE_PENDING", "RULESET_PENDING_REVIEW", NO_DETERMINADA,
      `Falta la parametrización municipal verificada de ${nombreMunicipio}: quedan ${set.pendientes.length} punto(s) por verificar, que se listan en «Qué falta».`,
      fuentesSet,
      { alternativa: "ZUNDA no aplica una tarifa aproximada ni una base mínima supuesta. Calcúlala con el estatuto del municipio hasta que se cargue su parametrización." });
  }
  const tarifa = set.tarifa;
  const minimos = set.baseMinima;
  if (!tarifa || !minimos?.compras || !minimos.servicios) {
    return bloquear(c, "PENDING_REVIEW", "NORMATIVE_PENDING", "RULESET_INCOMPLETE", NO_DETERMINADA,
      "La parametrización cargada para este municipio está incompleta; ZUNDA no calcula con datos a medias.", fuentesSet);
  }

  const agente = entrada.pagadorEsAgenteIca ?? "unknown";
  if (agente === "unknown") {
    return bloquear(c, "PENDING_REVIEW", "MISSING_USER_FACT", "MISSING_AGENT_ROLE",
      "Falta confirmar si el pagador es agente de retención de ICA en este municipio",
      "La calidad de agente la define cada municipio (por norma o por designación). Se declara en el perfil tributario.", fuentesSet);
  }
  if (agente === "no") {
    return bloquear(c, "PRODUCTIVE_VERIFIED", "NOT_SUPPORTED", "NOT_AGENT", "Este perfil no es agente de retención de ICA",
      "Quien no es agente de retención no la practica. Cámbialo en el perfil si esa calidad no está bien declarada.", fuentesSet);
  }

  for (const exclusion of set.exclusiones) {
    const respuesta = entrada.proveedor[exclusion.hecho] ?? "unknown";
    if (respuesta === "unknown") {
      return bloquear(c, "PENDING_REVIEW", "MISSING_USER_FACT", "MISSING_PROVIDER_FACT",
        textoPreguntaIca(exclusion.hecho) ?? exclusion.hecho,
        `${exclusion.descripcion} Sin esta respuesta ZUNDA no sabe si debe retener.`, [exclusion.fuente]);
    }
    if (respuesta === "yes") {
      return bloquear(c, "PRODUCTIVE_VERIFIED", "NO_SANCTION_TRIGGERED", "PROVIDER_EXCLUDED", "No se practica retención de ICA",
        exclusion.descripcion, [exclusion.fuente], { cero: exclusion.id });
    }
  }

  if (entrada.concepto === undefined) {
    return bloquear(c, "PENDING_REVIEW", "MISSING_USER_FACT", "MISSING_CONCEPT", "Falta indicar si es una compra o un servicio",
      "La base mínima de retención de ICA distingue compras de servicios.", fuentesSet);
  }
  const base = entrada.base;
  if (!base) {
    return bloquear(c, "PENDING_REVIEW", "MISSING_USER_FACT", "MISSING_BASE", "Falta la base del pago",
      "Escribe el valor del pago antes de IVA. ZUNDA no lo deduce del total.", fuentesSet);
  }

  const esCompra = entrada.concepto === "compra";
  const reglaMinimo = esCompra ? minimos.compras : minimos.servicios;
  const minimo = baseMinima(reglaMinimo, c.fecha, entrada.parametros);
  if (!minimo.ok) {
    return bloquear(c, "PENDING_REVIEW", "PARAMETER_PENDING", "PARAMETER_PENDING_UVT", "Falta la UVT verificada de ese período", minimo.mensaje, fuentesSet);
  }
  const estricto = reglaMinimo.comparador === "mayor_que";
  const comparacion = compareMoney(base, minimo.valor);
  if (estricto ? comparacion <= 0 : comparacion < 0) {
    return bloquear(c, "PRODUCTIVE_VERIFIED", "NO_SANCTION_TRIGGERED", "BELOW_MINIMUM_BASE", "No se practica retención: la base no supera el mínimo",
      `La base de ${nombreMunicipio} para ${esCompra ? "compras" : "servicios"} debe ${estricto ? "superar" : "ser igual o superior a"} el mínimo.`,
      [reglaMinimo.fuente],
      { cero: "BASE_INFERIOR_AL_MINIMO", base, desglose: [{ concepto: "Base", valor: base }, minimo.linea] });
  }

  let porMil: number | undefined;
  let fuenteTarifa: string | undefined;
  let descripcion = "";
  if (tarifa.modo === "fija_por_concepto") {
    porMil = esCompra ? tarifa.compras : tarifa.servicios;
    fuenteTarifa = tarifa.fuente;
    descripcion = "Tarifa fija del municipio";
  } else {
    const ciiu = texto(entrada.ciiuProveedor);
    if (ciiu === undefined) {
      if (!tarifa.actividadNoInformada) {
        return bloquear(c, "PENDING_REVIEW", "MISSING_USER_FACT", "MISSING_ACTIVITY", "Falta la actividad económica del proveedor",
          `En ${nombreMunicipio} la tarifa de retención es la de la actividad del proveedor, y la norma no fija una tarifa para cuando no se conoce.`, fuentesSet);
      }
      porMil = tarifa.actividadNoInformada.porMil;
      fuenteTarifa = tarifa.actividadNoInformada.fuente;
      descripcion = "Tarifa que la norma manda aplicar cuando no se informa la actividad";
    } else {
      const fila = tarifa.tabla?.entradas.find((e) => e.ciiu === ciiu);
      if (!fila) {
        return bloquear(c, "PENDING_REVIEW", "NORMATIVE_PENDING", "ACTIVITY_RATE_NOT_LOADED", "No hay tarifa cargada para esa actividad",
          `La actividad CIIU ${ciiu} no está en la tabla oficial cargada de ${nombreMunicipio}. ZUNDA no usa la tarifa de otra actividad.`,
          tarifa.tabla ? [tarifa.tabla.fuente] : fuentesSet);
      }
      porMil = fila.porMil;
      fuenteTarifa = fila.fuente;
      descripcion = `Actividad CIIU ${ciiu}`;
    }
  }
  if (porMil === undefined || !Number.isFinite(porMil)) {
    return bloquear(c, "PENDING_REVIEW", "NORMATIVE_PENDING", "RULESET_INCOMPLETE", NO_DETERMINADA, "La tarifa de este caso no está cargada.", fuentesSet);
  }

  const fraccion = porMil / 1000;
  const valor = montoRetenido(base, fraccion);
  const fundamentos = [...fuentesSet, reglaMinimo.fuente, ...(fuenteTarifa !== undefined ? [fuenteTarifa] : [])];
  return {
    ...resultadoBase(c, "PRODUCTIVE_VERIFIED", fundamentos),
    valor,
    base,
    tarifa: fraccion,
    tarifaPorMil: porMil,
    desglose: [
      { concepto: "Municipio", detalle: `${nombreMunicipio} · ${set.etiqueta}` },
      { concepto: "Base", valor: base },
      minimo.linea,
      { concepto: "Tarifa", detalle: `${porMilTexto(porMil)} por mil · ${descripcion}` },
      { concepto: "ReteICA", valor },
    ],
  };
}
