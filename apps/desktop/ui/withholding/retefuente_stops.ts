// The checks that stop an income-tax withholding run before any amount, as data
// beside the rule table: the payer and supplier qualities that end it (read in
// this order, each fact once), the causes for which no rule fits the concept, and
// the reason each unanswered fact is asked for. The engine walks them in order.
import type { Blocker } from "../rules";
import { subtypeLabel, type ConceptSelection } from "./retefuente_concepts";
import type { FactId } from "./retefuente_facts";
import type { NoRuleCause } from "./retefuente_rules";
import { retefuenteSourceIds, type RetefuenteSourceId } from "./retefuente_sources";

export type StopState = "PENDING_REVIEW" | "NOT_SUPPORTED";

export type NoWithholdingReason = "NO_RETIENE_PAGADOR_SIMPLE" | "NO_RETIENE_PAGADOR_NO_AGENTE" | "NO_RETIENE_PROVEEDOR_SIMPLE";

/** What a quality does when the fact holds the value that triggers it. */
export type QualityEffect =
  | { tipo: "sin_retencion"; motivo: NoWithholdingReason; concepto: string; detalle: string; fundamentos: readonly RetefuenteSourceId[] }
  | { tipo: "bloqueo"; estado: StopState; bloqueo: Blocker; fundamentos: readonly RetefuenteSourceId[] }
  | { tipo: "advertencia"; texto: string };

export interface QualityStop {
  hecho: FactId;
  valor: string;
  efecto: QualityEffect;
}

// Art. 911 E.T. and arts. 368 and 368-2 E.T.; the RTE and self-withholding scopes are not parametrised.
export const qualityStops: readonly QualityStop[] = [
  {
    hecho: "payerIsSimple", valor: "yes",
    efecto: {
      tipo: "sin_retencion", motivo: "NO_RETIENE_PAGADOR_SIMPLE", concepto: "El pagador está en el régimen SIMPLE",
      detalle: "El contribuyente del SIMPLE no practica retención en la fuente a título de renta sobre compras y servicios (art. 911 E.T.). Es una regla del PAGADOR, no una exención del proveedor. No confundir con ReteIVA, que tiene reglas propias.",
      fundamentos: [retefuenteSourceIds.art911, retefuenteSourceIds.concepto4198],
    },
  },
  {
    hecho: "payerIsIncomeWithholdingAgent", valor: "no",
    efecto: {
      tipo: "sin_retencion", motivo: "NO_RETIENE_PAGADOR_NO_AGENTE", concepto: "El pagador no es agente de retención",
      detalle: "Sin la calidad de agente de retención para este concepto no hay obligación de practicarla (arts. 368 y 368-2 E.T.).",
      fundamentos: [retefuenteSourceIds.art368, retefuenteSourceIds.art368_2],
    },
  },
  {
    hecho: "supplierResidence", valor: "foreign",
    efecto: {
      tipo: "bloqueo", estado: "NOT_SUPPORTED", fundamentos: [],
      bloqueo: {
        kind: "NOT_SUPPORTED", codigo: "NOT_SUPPORTED_PAYMENTS_ABROAD", titulo: "Pago al exterior",
        explicacion: "Los pagos a beneficiarios del exterior tienen una matriz distinta (tarifas por tipo de renta, convenios de doble imposición y otras reglas). ZUNDA la calcula aparte y no va a aplicarle la matriz doméstica.",
        alternativa: "Calcúlalo en la pestaña Pagos al exterior.",
      },
    },
  },
  {
    hecho: "supplierIsSimple", valor: "yes",
    efecto: {
      tipo: "sin_retencion", motivo: "NO_RETIENE_PROVEEDOR_SIMPLE", concepto: "El proveedor está en el régimen SIMPLE",
      detalle: "El contribuyente del SIMPLE no está sujeto a retención en la fuente a título de renta (art. 911 E.T.), así que el pagador no la practica. En las compras a un contribuyente del SIMPLE puede haber reglas de autorretención en cabeza del receptor ordinario: eso NO es una retención practicada por ti.",
      fundamentos: [retefuenteSourceIds.art911, retefuenteSourceIds.concepto4198],
    },
  },
  {
    hecho: "supplierIsRTE", valor: "yes",
    efecto: {
      tipo: "bloqueo", estado: "PENDING_REVIEW", fundamentos: [],
      bloqueo: {
        kind: "NORMATIVE_PENDING", codigo: "PENDING_REVIEW_RTE", titulo: "Proveedor del Régimen Tributario Especial",
        explicacion: "La no sujeción de una entidad del RTE depende de su actividad meritoria y de su calificación vigente. ZUNDA todavía no lo tiene parametrizado y no va a decidirlo por ti a partir del NIT.",
      },
    },
  },
  {
    hecho: "supplierAuthorizedGeneralSelfWithholder", valor: "yes",
    efecto: {
      tipo: "bloqueo", estado: "PENDING_REVIEW", fundamentos: [],
      bloqueo: {
        kind: "NORMATIVE_PENDING", codigo: "PENDING_REVIEW_SELF_WITHHOLDING_SCOPE", titulo: "Autorretenedor general autorizado",
        explicacion: "Que el beneficiario practique su propia retención depende del ALCANCE de la autorización, y ese alcance no está parametrizado en la V0.3.0. ZUNDA no da un $0 que podría dejar sin practicar una retención que sí correspondía.",
        alternativa: "Si tienes la resolución de autorización a la vista, verifica que cubre este concepto.",
      },
    },
  },
  {
    // Concepto DIAN 8536 de 2025: complementary, so the run goes on; unknown is never a missing fact.
    hecho: "supplierSubjectToSpecialSelfWithholding365", valor: "yes",
    efecto: {
      tipo: "advertencia",
      texto: "El proveedor está sujeto a la autorretención especial del art. 365 E.T. Esa autorretención es complementaria y NO elimina la retención que te corresponde practicar como pagador (Concepto DIAN 8536 de 2025).",
    },
  },
];

export interface NoRuleStop {
  estado: StopState;
  bloqueo: (selection: ConceptSelection) => Blocker;
  fundamentos: readonly RetefuenteSourceId[];
}

/** Why no rule fits the chosen concept, by cause. */
export const noRuleStops: Readonly<Record<NoRuleCause, NoRuleStop>> = {
  subtipo_pendiente: {
    estado: "PENDING_REVIEW", fundamentos: [],
    bloqueo: (selection) => ({
      kind: "MISSING_USER_FACT", codigo: "MISSING_CONCEPT_SUBTYPE", titulo: "Falta precisar el concepto",
      explicacion: selection.concepto === "bienes"
        ? "Hay bienes con régimen propio (raíz, vehículos, agrícolas, oro). ZUNDA necesita saber de cuál se trata antes de aplicar la regla general."
        : selection.concepto === "servicios"
          ? "Aseo y vigilancia, temporales y restaurante/hotel tienen tarifas propias. Sin saber cuál es, ZUNDA no aplica la del servicio general."
          : "El arrendamiento de inmuebles y el de muebles tienen tarifa y base mínima distintas.",
    }),
  },
  bien_especial: {
    estado: "NOT_SUPPORTED", fundamentos: [retefuenteSourceIds.art401, retefuenteSourceIds.decreto572],
    bloqueo: (selection) => ({
      kind: "NOT_SUPPORTED", codigo: "NOT_SUPPORTED_SPECIAL_GOOD", titulo: "Bien con tratamiento especial",
      explicacion: `«${subtypeLabel(selection)}» tiene régimen propio de retención. Aplicarle la regla general de compras daría una cifra plausible y equivocada, que es peor que no dar ninguna.`,
      alternativa: "La regla general de compras solo cubre el bien ordinario.",
    }),
  },
  servicio_especial: {
    estado: "NOT_SUPPORTED", fundamentos: [retefuenteSourceIds.art392],
    bloqueo: () => ({
      kind: "NOT_SUPPORTED", codigo: "NOT_SUPPORTED_SPECIAL_SERVICE", titulo: "Servicio fuera de la matriz de la V0.3.0",
      explicacion: "Transporte, salud IPS, construcción, mandato, servicios financieros, seguros y publicidad con particularidades tienen reglas propias que ZUNDA todavía no tiene cargadas. No se extrapola la tarifa del servicio general.",
    }),
  },
  concepto_fuera_de_alcance: {
    estado: "NOT_SUPPORTED", fundamentos: [],
    bloqueo: () => ({
      kind: "NOT_SUPPORTED", codigo: "NOT_SUPPORTED_CONCEPT_OUT_OF_SCOPE", titulo: "ZUNDA no puede clasificar esta operación",
      explicacion: "Sin saber qué se está pagando no hay tarifa que aplicar. ZUNDA no supone «servicios» cuando el concepto es desconocido: sería inventar el resultado.",
      alternativa: "Si sabes de qué se trata, vuelve atrás y elige el concepto que corresponda.",
    }),
  },
};

/** The qualities asked of every rule while unknown, in the order they are asked. */
export const alwaysMissing: readonly { hecho: FactId; porQue: string }[] = [
  { hecho: "payerIsSimple", porQue: "Si el pagador está en el SIMPLE no practica esta retención (art. 911 E.T.)." },
  { hecho: "payerIsIncomeWithholdingAgent", porQue: "Sin la calidad de agente de retención no hay obligación de practicarla." },
  { hecho: "supplierResidence", porQue: "Los pagos al exterior tienen otra matriz; ZUNDA no aplica la doméstica a ciegas." },
  { hecho: "supplierIsSimple", porQue: "El proveedor del SIMPLE no está sujeto a retención de renta (art. 911 E.T.)." },
  { hecho: "supplierIsRTE", porQue: "El Régimen Tributario Especial tiene un tratamiento propio que aún no está cargado." },
  { hecho: "supplierAuthorizedGeneralSelfWithholder", porQue: "Un autorretenedor general autorizado practica su propia retención. No es lo mismo que estar sujeto a la autorretención especial del art. 365." },
];

/** Why the facts that only some rules read are asked for. */
export const reasonByRule = {
  supplierPersonType: "En persona natural este concepto puede ser renta de trabajo del art. 383 E.T., que tiene su propia metodología.",
  naturalPersonWithholdingTreatment: "Si el proveedor aplica costos y deducciones, la retención va por el art. 392; si no los solicita, va a la tabla del art. 383 (Decreto 2231 de 2023, art. 9; Concepto DIAN 10656 de 2025).",
  declaranteSegunTarifa: "La tarifa cambia según si el proveedor está obligado a declarar renta.",
  declaranteExigido: "La matriz solo cubre este concepto cuando el beneficiario es declarante.",
} as const;
