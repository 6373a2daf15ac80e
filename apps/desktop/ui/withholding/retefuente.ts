// The income-tax withholding engine: one payment, its date, concept, facts and
// base in; an amount, a verified zero or the reason why no amount is given out.
// It never guesses a fact and never uses today's date.
import {
  parseDate, compareMoney, findParameter, moneyFromMinor, parameterAsMoney, ZERO_COP,
  type Blocker, type BreakdownLine, type DatedParameter, type Money, type ProvenanceEntry, type SnapshotRule, type ThresholdInfo,
} from "../rules";
import { withheldAmount } from "./rule_set";
import { etiquetaSeleccion, type ConceptSelection } from "./retefuente_concepts";
import { retefuenteRuleSet, retefuenteSourceIds, type RetefuenteSourceId } from "./retefuente_sources";
import { findFact, etiquetaDeValor, preguntaFaltante, type FactId, type Facts, type MissingFact } from "./retefuente_facts";
import { referenciaRegla, seleccionarRegla, type WithholdingRule } from "./retefuente_rules";
import { alwaysMissing, qualityStops, noRuleStops, reasonByRule, type NoWithholdingReason } from "./retefuente_stops";
import { buscarVentana, type ValidityWindow } from "./retefuente_windows";

export interface BaseInput {
  valor: Money;
  origen: string;
  comoSeObtuvo: string;
}

export interface RetefuenteInput {
  fechaOperacion?: string;
  concepto: ConceptSelection;
  hechos: Facts;
  base?: BaseInput;
  parametros: readonly DatedParameter[];
}

export type RetefuenteReason = "RETENCION_CALCULADA" | NoWithholdingReason | "NO_RETIENE_BASE_INFERIOR_AL_MINIMO";

export type RetefuenteState = "PRODUCTIVE_VERIFIED" | "PENDING_REVIEW" | "NOT_SUPPORTED";

/** A rule applied, with the validity window it was applied under. */
export interface AppliedRule extends SnapshotRule {
  ventanaId: string;
}

/** What the engine read: a `ProvenanceEntry` before the snapshot adds its fuente. */
export type ReadFact = Omit<ProvenanceEntry, "fuente">;

export interface RetefuenteResult {
  estado: RetefuenteState;
  fechaOperacion?: string;
  valor?: Money;
  motivo?: RetefuenteReason;
  concepto: string;
  base?: Money;
  baseOrigen?: string;
  baseComoSeObtuvo?: string;
  umbral?: ThresholdInfo;
  tarifa?: number;
  tratamientoPersonaNatural?: "ordinary_with_costs";
  regla?: AppliedRule;
  desglose: BreakdownLine[];
  fundamentos: string[];
  bloqueo?: Blocker;
  faltantes: MissingFact[];
  advertencias: string[];
  procedencia: ReadFact[];
}

/** Wraps the facts of one run and remembers, in order, every fact it handed out. */
export class LectorDeHechos {
  readonly vistos = new Map<string, string>();
  constructor(readonly hechos: Facts) {}

  leer<K extends FactId>(id: K): Facts[K] {
    const valor = this.hechos[id];
    if (!this.vistos.has(id)) this.vistos.set(id, String(valor));
    return valor;
  }

  procedencia(): ReadFact[] {
    return [...this.vistos].map(([id, valor]) => {
      const hecho = findFact(id);
      return { id, etiqueta: hecho?.etiqueta ?? id, valor: etiquetaDeValor(valor), origen: hecho?.origen ?? "usuario" };
    });
  }
}

export function reglaAplicada(regla: WithholdingRule, ruleWindow: ValidityWindow): AppliedRule {
  return {
    ruleId: regla.id,
    ruleRef: referenciaRegla(regla),
    ruleLabel: regla.label,
    ruleSet: retefuenteRuleSet.id,
    ruleSetVersion: retefuenteRuleSet.version,
    vigenteDesde: ruleWindow.desde,
    ventanaId: ruleWindow.id,
    revisadoPor: retefuenteRuleSet.revisadoPor,
    revisadoEl: retefuenteRuleSet.revisadoEl,
  };
}

export function umbralEnPesos(uvt: Money, quantity: number): Money {
  return moneyFromMinor(uvt.minor * quantity);
}

// A result cites the rule set's sources by name and the UVT's sources as the
// parameter carries them; no id written here by hand gets into its grounds.
type UvtSourceId = string & { readonly deLaUvt: true };
type CitedId = RetefuenteSourceId | UvtSourceId;

const NATURAL_PERSON_SOURCES = [
  retefuenteSourceIds.decreto2231, retefuenteSourceIds.concepto10656, retefuenteSourceIds.concepto15492,
] as const;

export function calcularRetefuente(entrada: RetefuenteInput): RetefuenteResult {
  const reader = new LectorDeHechos(entrada.hechos);
  const concepto = etiquetaSeleccion(entrada.concepto);
  const advertencias: string[] = [];
  let fechaOperacion: string | undefined;

  const resultadoBloqueado = (
    estado: RetefuenteState, bloqueo: Blocker, fundamentos: readonly CitedId[],
    missing: MissingFact[] = [], desglose: BreakdownLine[] = [],
  ): RetefuenteResult => ({
    estado,
    ...(fechaOperacion !== undefined ? { fechaOperacion } : {}),
    concepto,
    desglose,
    fundamentos: [...fundamentos],
    bloqueo,
    faltantes: missing,
    advertencias: [...advertencias],
    procedencia: reader.procedencia(),
  });

  const resultadoSinRetencion = (motivo: RetefuenteReason, line: BreakdownLine, fundamentos: readonly CitedId[]): RetefuenteResult => ({
    estado: "PRODUCTIVE_VERIFIED",
    ...(fechaOperacion !== undefined ? { fechaOperacion } : {}),
    valor: ZERO_COP,
    motivo,
    concepto,
    desglose: [line],
    fundamentos: [...fundamentos],
    faltantes: [],
    advertencias: [...advertencias],
    procedencia: reader.procedencia(),
  });

  // 1-2. The date decides the rules and the UVT; it is never taken from the clock.
  if (entrada.fechaOperacion === undefined || entrada.fechaOperacion.trim() === "") {
    return resultadoBloqueado("PENDING_REVIEW", {
      kind: "MISSING_USER_FACT", codigo: "MISSING_OPERATION_DATE",
      titulo: "Falta la fecha del pago o abono en cuenta",
      explicacion: "La fecha decide qué normativa y qué UVT aplican. ZUNDA no usa la de hoy por defecto: una factura de otro período se calcularía con parámetros que no le corresponden.",
    }, []);
  }
  const fecha = parseDate(entrada.fechaOperacion);
  if (!fecha.ok) {
    return resultadoBloqueado("PENDING_REVIEW", {
      kind: "INVALID_INPUT", codigo: "INVALID_OPERATION_DATE",
      titulo: "La fecha del pago no es válida", explicacion: fecha.error.message,
    }, []);
  }
  const iso = fecha.value.iso;
  fechaOperacion = iso;

  // 3. Validity window of Decreto 572 de 2025.
  const { ventana } = buscarVentana(iso);
  if (!ventana) {
    return resultadoBloqueado("NOT_SUPPORTED", {
      kind: "NOT_SUPPORTED", codigo: "HISTORICAL_RULESET_NOT_LOADED",
      titulo: "ZUNDA no tiene cargada la matriz de esa fecha",
      explicacion: `Las bases y tarifas de esta matriz rigen desde el ${retefuenteRuleSet.efectivoDesde} (Decreto 572 de 2025). Para una operación anterior habría que aplicar la matriz que estaba vigente entonces, y ZUNDA todavía no la tiene cargada.`,
      alternativa: "ZUNDA prefiere no calcular antes que aplicar hacia atrás unas bases que no regían.",
    }, [retefuenteSourceIds.decreto572]);
  }
  if (ventana.estado === "suspendida") {
    return resultadoBloqueado("NOT_SUPPORTED", {
      kind: "NOT_SUPPORTED", codigo: "RULESET_SUSPENDED",
      titulo: ventana.titulo, explicacion: ventana.explicacion,
      alternativa: "Si tienes que resolver una operación de ese período, aplica las bases del Decreto 1625 de 2016 anteriores al Decreto 572 y déjalo documentado. ZUNDA no las tiene cargadas y prefiere no darte una cifra a que sea la equivocada.",
    }, ventana.fuentes);
  }

  // 4. Only a verified UVT in force on the date; never another year's.
  const uvtLookup = findParameter(entrada.parametros, "UVT", iso);
  if (!uvtLookup.ok) {
    return resultadoBloqueado("PENDING_REVIEW", {
      kind: "PARAMETER_PENDING", codigo: "PARAMETER_PENDING_UVT",
      titulo: "Falta la UVT verificada de ese período", explicacion: uvtLookup.message,
    }, []);
  }
  const uvtParameter = uvtLookup.parameter;
  const uvt = parameterAsMoney(uvtParameter);

  // 5-11. Payer and supplier qualities that end the run before any rule, in table order.
  for (const { hecho, valor, efecto } of qualityStops) {
    if (reader.leer(hecho) !== valor) continue;
    if (efecto.tipo === "advertencia") advertencias.push(efecto.texto);
    else if (efecto.tipo === "sin_retencion") {
      return resultadoSinRetencion(efecto.motivo, { concepto: efecto.concepto, detalle: efecto.detalle }, efecto.fundamentos);
    } else return resultadoBloqueado(efecto.estado, { ...efecto.bloqueo }, efecto.fundamentos);
  }

  // 12. The rule of the concept.
  const selection = seleccionarRegla(entrada.concepto);
  if ("causa" in selection) {
    const stopEntry = noRuleStops[selection.causa];
    return resultadoBloqueado(stopEntry.estado, stopEntry.bloqueo(entrada.concepto), stopEntry.fundamentos);
  }
  const regla = selection.regla;
  const fundamentos: CitedId[] = [...regla.fuentes, ...(uvtParameter.sourceIds as readonly UvtSourceId[])];

  // 13. Every fact that changes this rule's outcome must be answered; none is defaulted.
  const missing: MissingFact[] = [];
  for (const { hecho, porQue } of alwaysMissing) if (reader.leer(hecho) === "unknown") missing.push(preguntaFaltante(hecho, porQue));
  const personKind = regla.personaNaturalVaAlArt383 ? reader.leer("supplierPersonType") : "unknown";
  if (regla.personaNaturalVaAlArt383 && personKind === "unknown")
    missing.push(preguntaFaltante("supplierPersonType", reasonByRule.supplierPersonType));
  const naturalPersonBranch = regla.personaNaturalVaAlArt383 && personKind === "natural";
  const tratamiento = naturalPersonBranch ? reader.leer("naturalPersonWithholdingTreatment") : "unknown";
  if (naturalPersonBranch && regla.personaNaturalOrdinariaParametrizada === true && tratamiento === "unknown")
    missing.push(preguntaFaltante("naturalPersonWithholdingTreatment", reasonByRule.naturalPersonWithholdingTreatment));
  const byDeclarant = regla.tarifa.tipo === "segun_declarante";
  const declarant = byDeclarant || regla.exigeDeclarante === true ? reader.leer("supplierIncomeTaxDeclarant") : "unknown";
  if ((byDeclarant || regla.exigeDeclarante === true) && declarant === "unknown")
    missing.push(preguntaFaltante("supplierIncomeTaxDeclarant",
      byDeclarant ? reasonByRule.declaranteSegunTarifa : reasonByRule.declaranteExigido));
  if (missing.length > 0) {
    return resultadoBloqueado("PENDING_REVIEW", {
      kind: "MISSING_USER_FACT", codigo: "MISSING_FACTS",
      titulo: missing.length === 1 ? "Falta un dato que cambia el resultado" : `Faltan ${missing.length} datos que cambian el resultado`,
      explicacion: "ZUNDA no aplica una tarifa por defecto cuando falta una calidad del pagador o del proveedor. Responde lo que falta y el cálculo se completa.",
    }, fundamentos, missing);
  }

  // 14. Natural persons: only the general service with costs and deductions is parametrised.
  let tratamientoPersonaNatural: "ordinary_with_costs" | undefined;
  if (naturalPersonBranch) {
    if (tratamiento === "article383_no_costs") {
      return resultadoBloqueado("PENDING_REVIEW", {
        kind: "NORMATIVE_PENDING", codigo: "PENDING_REVIEW_ART383",
        titulo: "Este caso requiere el módulo de rentas de trabajo del art. 383 E.T.",
        explicacion: "El tratamiento Art. 383 requiere el módulo de pagos mensualizados. ZUNDA todavía no calcula esta alternativa. El parágrafo 2 vigente del art. 383, modificado por la Ley 2277 de 2022, lleva a la tabla de rentas de trabajo los pagos que no provienen de relación laboral, y la DIAN exige metodología de pagos mensualizados (Concepto 7654 de 2025). Mostrar aquí un 10 % u 11 % sería aplicar un criterio que ya no rige.",
        alternativa: "Ver docs/ART383_NEXT_MODULE.md. Está previsto como módulo V0.3.1.",
      }, [retefuenteSourceIds.art383, retefuenteSourceIds.concepto7654]);
    }
    if (regla.personaNaturalOrdinariaParametrizada !== true) {
      const label = regla.label.toLowerCase();
      const alternativa = "Si el pago encaja como servicio general no calificado, vuelve atrás y elígelo.";
      const naturalPersonGrounds = [...fundamentos, ...NATURAL_PERSON_SOURCES];
      if (tratamiento === "unknown") {
        return resultadoBloqueado("PENDING_REVIEW", {
          kind: "NORMATIVE_PENDING", codigo: "PENDING_REVIEW_PN_TREATMENT_UNRESOLVED",
          titulo: `Persona natural: ZUNDA no calcula «${label}» en esta versión`,
          explicacion: "ZUNDA todavía no calcula este concepto para persona natural. El tratamiento depende de si el beneficiario solicita la aplicación de costos y deducciones (Decreto 2231 de 2023, art. 9; Concepto DIAN 10656 de 2025). Esta versión no presume Art. 383 ni una tarifa ordinaria.",
          alternativa,
        }, naturalPersonGrounds);
      }
      return resultadoBloqueado("PENDING_REVIEW", {
        kind: "NORMATIVE_PENDING", codigo: "PENDING_REVIEW_PN_ORDINARY_UNMAPPED",
        titulo: `Persona natural con costos y deducciones: ${label} sin tarifa parametrizada`,
        explicacion: "Este caso NO va a la tabla del art. 383: el beneficiario aplica el tratamiento con costos y deducciones. Pero la matriz verificada de la V0.3.0 dejó pendiente la persona natural en este concepto, y ZUNDA no le extrapola la tarifa de otro. La única rama de persona natural que esta versión calcula es la del servicio general del art. 392.",
        alternativa,
      }, naturalPersonGrounds);
    }
    fundamentos.push(...NATURAL_PERSON_SOURCES);
    tratamientoPersonaNatural = "ordinary_with_costs";
  }

  // 15. Software is parametrised only for a beneficiary who files a return.
  if (regla.exigeDeclarante === true && declarant === "no") {
    return resultadoBloqueado("PENDING_REVIEW", {
      kind: "NORMATIVE_PENDING", codigo: "PENDING_REVIEW_SOFTWARE_NON_DECLARANT", titulo: "Software de un beneficiario no declarante",
      explicacion: "La matriz verificada cubre el software prestado por un residente obligado a declarar. Para el no declarante no hay tarifa parametrizada y ZUNDA no la deduce por analogía con otro concepto.",
    }, fundamentos);
  }

  // 16. The base comes last, so that every missing fact is asked first.
  const base = entrada.base;
  if (!base) {
    return resultadoBloqueado("PENDING_REVIEW", {
      kind: "MISSING_USER_FACT", codigo: "MISSING_BASE", titulo: "Falta la base sobre la que se calcula",
      explicacion: "ZUNDA nunca inventa un IVA ni otro impuesto para formar la base. Si el documento no trae el subtotal y no se pueden confirmar los impuestos, hay que escribir la base.",
    }, fundamentos);
  }

  // 17. Breakdown.
  const desglose: BreakdownLine[] = [
    { concepto: "Concepto", detalle: concepto },
    { concepto: "Base usada", detalle: base.comoSeObtuvo, valor: base.valor },
  ];
  if (regla.notaBase !== undefined) desglose.push({ concepto: "Sobre la base", detalle: regla.notaBase });
  if (tratamientoPersonaNatural) {
    desglose.push({
      concepto: "Tratamiento persona natural",
      detalle: "Art. 392 E.T. — el proveedor aplica el tratamiento con costos y deducciones (Decreto 2231 de 2023, art. 9; Concepto DIAN 10656 de 2025).",
    });
  }
  const applied = reglaAplicada(regla, ventana);
  const baseData = { base: base.valor, baseOrigen: base.origen, baseComoSeObtuvo: base.comoSeObtuvo };

  // 18. Minimum base in UVT of the operation's year.
  let umbral: ThresholdInfo | undefined;
  if (regla.umbral) {
    const { uvt: quantity, modo } = regla.umbral;
    const minimum = umbralEnPesos(uvt, quantity);
    umbral = { uvt: quantity, valor: minimum, modo, etiqueta: `${modo === "desde_inclusive" ? "≥" : ">"} ${quantity} UVT` };
    desglose.push({
      concepto: `Base mínima (${quantity} UVT)`,
      detalle: `${quantity} × UVT ${uvtParameter.effectiveFrom.slice(0, 4)}`,
      valor: minimum,
    });
    const comparison = compareMoney(base.valor, minimum);
    if (comparison < 0) {
      desglose.push({ concepto: "No se practica retención", detalle: "La base no alcanza la base mínima del concepto.", valor: ZERO_COP });
      return {
        estado: "PRODUCTIVE_VERIFIED", fechaOperacion: iso, valor: ZERO_COP, motivo: "NO_RETIENE_BASE_INFERIOR_AL_MINIMO", concepto,
        ...baseData, umbral, ...(tratamientoPersonaNatural ? { tratamientoPersonaNatural } : {}), regla: applied,
        desglose, fundamentos, faltantes: [], advertencias: [...advertencias], procedencia: reader.procedencia(),
      };
    }
    if (comparison === 0 && modo === "frontera_pendiente") {
      return resultadoBloqueado("PENDING_REVIEW", {
        kind: "NORMATIVE_PENDING", codigo: "PENDING_REVIEW_BOUNDARY_2UVT", titulo: `La base es exactamente ${quantity} UVT`,
        explicacion: "Las fuentes no coinciden en este punto exacto: el Decreto 572 de 2025 excluye la cuantía INFERIOR a 2 UVT, el Concepto 12329 de 2025 habla de practicar A PARTIR de 2 UVT y el Concepto 5224 de 2026 señala que no hay retención cuando el pago NO SUPERA las 2 UVT. Por debajo y por encima el resultado es claro; justo en la frontera, ZUNDA no elige una lectura por ti.",
        alternativa: "Si necesitas resolverlo hoy, la decisión es tuya y conviene dejarla documentada.",
      }, [...fundamentos, retefuenteSourceIds.concepto12329, retefuenteSourceIds.concepto5224], [], desglose);
    }
  }

  // 19-21. Rate, then two roundings: to the centavo, then to the whole peso.
  const tarifa = regla.tarifa.tipo === "fija"
    ? regla.tarifa.rate
    : declarant === "yes" ? regla.tarifa.declarante : regla.tarifa.noDeclarante;
  const valor = withheldAmount(base.valor, tarifa);
  desglose.push({
    concepto: "Tarifa",
    detalle: regla.tarifa.tipo === "fija"
      ? regla.label
      : declarant === "yes" ? "Beneficiario obligado a declarar renta" : "Beneficiario no obligado a declarar renta",
  });
  desglose.push({ concepto: "Retención", detalle: regla.label, valor });

  // 22.
  return {
    estado: "PRODUCTIVE_VERIFIED", fechaOperacion: iso, valor, motivo: "RETENCION_CALCULADA", concepto,
    ...baseData, ...(umbral ? { umbral } : {}), tarifa, ...(tratamientoPersonaNatural ? { tratamientoPersonaNatural } : {}),
    regla: applied, desglose, fundamentos, faltantes: [], advertencias: [...advertencias], procedencia: reader.procedencia(),
  };
}
