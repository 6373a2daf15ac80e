// Decreto 572 de 2025 and the DIAN rulings read with it: the ten income-tax
// withholding rules with their rates, minimum bases in UVT and the special
// treatments that stop a calculation, and the choice of rule for a concept.
import type { ConceptSelection } from "./retefuente_concepts";
import { retefuenteSourceIds, type RetefuenteSourceId } from "./retefuente_sources";

export type RuleId =
  | "RF_PURCHASE_GENERAL_DOMESTIC"
  | "RF_SERVICE_GENERAL_DOMESTIC"
  | "RF_FEES_QUALIFIED_SERVICE"
  | "RF_COMMISSION_DOMESTIC"
  | "RF_SOFTWARE_DOMESTIC"
  | "RF_RENT_IMMOVABLE"
  | "RF_RENT_MOVABLE"
  | "RF_CLEANING_SECURITY"
  | "RF_TEMP_EMPLOYMENT"
  | "RF_RESTAURANT_HOTEL";

export type RuleRate =
  | { tipo: "fija"; rate: number }
  | { tipo: "segun_declarante"; declarante: number; noDeclarante: number };

export type ThresholdMode = "desde_inclusive" | "frontera_pendiente";

export interface WithholdingRule {
  id: RuleId;
  version: number;
  label: string;
  tarifa: RuleRate;
  umbral?: { uvt: number; modo: ThresholdMode };
  fuentes: readonly RetefuenteSourceId[];
  personaNaturalVaAlArt383: boolean;
  personaNaturalOrdinariaParametrizada?: boolean;
  exigeDeclarante?: boolean;
  notaBase?: string;
}

const TEN_UVT = { uvt: 10, modo: "desde_inclusive" } as const;
const TWO_UVT = { uvt: 2, modo: "frontera_pendiente" } as const;

const AIU_NOTE =
  "La base es el valor total del pago o abono en cuenta, no el AIU. El AIU del art. 462-1 E.T. es base especial de IVA, no de retención de renta (Conceptos DIAN 5224 y 10128 de 2026; art. 1.2.4.4.10 del Decreto 1625 de 2016).";

export const retefuenteRules: readonly WithholdingRule[] = [
  {
    id: "RF_PURCHASE_GENERAL_DOMESTIC", version: 1, label: "Compra de bienes ordinarios",
    tarifa: { tipo: "segun_declarante", declarante: 0.025, noDeclarante: 0.035 }, umbral: TEN_UVT,
    fuentes: [retefuenteSourceIds.art401, retefuenteSourceIds.decreto1625, retefuenteSourceIds.decreto572],
    personaNaturalVaAlArt383: false,
  },
  {
    id: "RF_SERVICE_GENERAL_DOMESTIC", version: 1, label: "Servicio general no calificado",
    tarifa: { tipo: "segun_declarante", declarante: 0.04, noDeclarante: 0.06 }, umbral: TWO_UVT,
    fuentes: [retefuenteSourceIds.art392, retefuenteSourceIds.decreto1625, retefuenteSourceIds.decreto572, retefuenteSourceIds.concepto12327],
    personaNaturalVaAlArt383: true, personaNaturalOrdinariaParametrizada: true,
  },
  {
    id: "RF_FEES_QUALIFIED_SERVICE", version: 1, label: "Honorarios / servicio calificado",
    tarifa: { tipo: "fija", rate: 0.11 },
    fuentes: [retefuenteSourceIds.art392, retefuenteSourceIds.decreto1625, retefuenteSourceIds.concepto730],
    personaNaturalVaAlArt383: true,
  },
  {
    id: "RF_COMMISSION_DOMESTIC", version: 1, label: "Comisión",
    tarifa: { tipo: "fija", rate: 0.11 },
    fuentes: [retefuenteSourceIds.art392, retefuenteSourceIds.decreto1625],
    personaNaturalVaAlArt383: true,
  },
  {
    id: "RF_SOFTWARE_DOMESTIC", version: 1, label: "Software / licenciamiento",
    tarifa: { tipo: "fija", rate: 0.035 },
    fuentes: [retefuenteSourceIds.decreto2499, retefuenteSourceIds.concepto4854],
    personaNaturalVaAlArt383: true, exigeDeclarante: true,
  },
  {
    id: "RF_RENT_IMMOVABLE", version: 1, label: "Arrendamiento de bienes inmuebles",
    tarifa: { tipo: "fija", rate: 0.035 }, umbral: TEN_UVT,
    fuentes: [retefuenteSourceIds.art392, retefuenteSourceIds.decreto1625, retefuenteSourceIds.concepto12329],
    personaNaturalVaAlArt383: false,
  },
  {
    id: "RF_RENT_MOVABLE", version: 1, label: "Arrendamiento de bienes muebles",
    tarifa: { tipo: "fija", rate: 0.04 }, umbral: TWO_UVT,
    fuentes: [retefuenteSourceIds.art392, retefuenteSourceIds.decreto1625, retefuenteSourceIds.concepto5224, retefuenteSourceIds.concepto10128],
    personaNaturalVaAlArt383: false, notaBase: AIU_NOTE,
  },
  {
    id: "RF_CLEANING_SECURITY", version: 1, label: "Servicios de aseo y vigilancia",
    tarifa: { tipo: "fija", rate: 0.02 }, umbral: TWO_UVT,
    fuentes: [retefuenteSourceIds.art392, retefuenteSourceIds.decreto1625, retefuenteSourceIds.concepto5224, retefuenteSourceIds.concepto10128],
    personaNaturalVaAlArt383: true, notaBase: AIU_NOTE,
  },
  {
    id: "RF_TEMP_EMPLOYMENT", version: 1, label: "Empresa de servicios temporales",
    tarifa: { tipo: "fija", rate: 0.01 }, umbral: TWO_UVT,
    fuentes: [retefuenteSourceIds.art392, retefuenteSourceIds.decreto1625, retefuenteSourceIds.concepto5224, retefuenteSourceIds.concepto10128],
    personaNaturalVaAlArt383: true, notaBase: AIU_NOTE,
  },
  {
    id: "RF_RESTAURANT_HOTEL", version: 1, label: "Restaurante, hotel y hospedaje",
    tarifa: { tipo: "fija", rate: 0.035 }, umbral: TWO_UVT,
    fuentes: [retefuenteSourceIds.art392, retefuenteSourceIds.decreto1625, retefuenteSourceIds.concepto12329],
    personaNaturalVaAlArt383: true,
  },
];

export type NoRuleCause = "subtipo_pendiente" | "bien_especial" | "servicio_especial" | "concepto_fuera_de_alcance";

export type RuleSelection = { regla: WithholdingRule } | { causa: NoRuleCause };

function regla(id: RuleId): RuleSelection {
  const found = retefuenteRules.find((r) => r.id === id);
  return found ? { regla: found } : { causa: "concepto_fuera_de_alcance" };
}

const serviceRule: Readonly<Record<string, RuleId>> = {
  general: "RF_SERVICE_GENERAL_DOMESTIC",
  aseo_vigilancia: "RF_CLEANING_SECURITY",
  temporal: "RF_TEMP_EMPLOYMENT",
  restaurante_hotel: "RF_RESTAURANT_HOTEL",
};

export function seleccionarRegla(selection: ConceptSelection): RuleSelection {
  const subtype = selection.subtipo;
  switch (selection.concepto) {
    case "bienes":
      if (subtype === "no_se") return { causa: "subtipo_pendiente" };
      if (subtype === "ordinario") return regla("RF_PURCHASE_GENERAL_DOMESTIC");
      return { causa: "bien_especial" };
    case "servicios":
      if (subtype !== undefined && Object.hasOwn(serviceRule, subtype)) return regla(serviceRule[subtype]);
      if (subtype === "otro_especial") return { causa: "servicio_especial" };
      return { causa: "subtipo_pendiente" };
    case "arrendamiento":
      if (subtype === "inmueble") return regla("RF_RENT_IMMOVABLE");
      if (subtype === "mueble") return regla("RF_RENT_MOVABLE");
      return { causa: "subtipo_pendiente" };
    case "honorarios":
      return regla("RF_FEES_QUALIFIED_SERVICE");
    case "comision":
      return regla("RF_COMMISSION_DOMESTIC");
    case "software":
      return regla("RF_SOFTWARE_DOMESTIC");
    default:
      // otro_no_se, and any code the screens never send: no rule is guessed.
      return { causa: "concepto_fuera_de_alcance" };
  }
}

export function referenciaRegla(r: WithholdingRule): string {
  return `${r.id}_v${r.version}`;
}
