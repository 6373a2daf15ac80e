// The ten facts about payer and supplier that decide an income-tax withholding,
// as questions for the user. Their order is the order of every question list,
// merged answer and snapshot answer.
import { labelOrCode } from "../base/labels";
import { normalizeTriState, triStateLabels, type TriState } from "../rules";

export type FactId =
  | "payerIsIncomeWithholdingAgent"
  | "payerIsSimple"
  | "supplierResidence"
  | "supplierPersonType"
  | "supplierIsSimple"
  | "supplierIncomeTaxDeclarant"
  | "supplierIsRTE"
  | "supplierAuthorizedGeneralSelfWithholder"
  | "supplierSubjectToSpecialSelfWithholding365"
  | "naturalPersonWithholdingTreatment";

export type Residence = "colombia" | "foreign" | "unknown";
export type PersonKind = "legal_or_entity" | "natural" | "unknown";
export type NaturalPersonTreatment = "ordinary_with_costs" | "article383_no_costs" | "unknown";

export interface Facts {
  payerIsIncomeWithholdingAgent: TriState;
  payerIsSimple: TriState;
  supplierResidence: Residence;
  supplierPersonType: PersonKind;
  supplierIsSimple: TriState;
  supplierIncomeTaxDeclarant: TriState;
  supplierIsRTE: TriState;
  supplierAuthorizedGeneralSelfWithholder: TriState;
  supplierSubjectToSpecialSelfWithholding365: TriState;
  naturalPersonWithholdingTreatment: NaturalPersonTreatment;
}

export interface FactOption {
  value: string;
  label: string;
}

export type FactOrigin = "perfil" | "proveedor";

export interface FactDefinition {
  id: FactId;
  etiqueta: string;
  pregunta: string;
  tipo: "tri" | "choice";
  opciones?: readonly FactOption[];
  origen: FactOrigin;
  ayuda?: string;
}

export interface MissingFact {
  id: FactId;
  pregunta: string;
  tipo: "tri" | "choice";
  opciones?: readonly FactOption[];
  origen: FactOrigin;
  ayuda?: string;
  porQue: string;
}

const triOptions: readonly FactOption[] = (["yes", "no", "unknown"] as const).map((value) => ({
  value,
  label: triStateLabels[value],
}));

export const factCatalogue: readonly FactDefinition[] = [
  {
    id: "payerIsIncomeWithholdingAgent", etiqueta: "Pagador agente de retención",
    pregunta: "¿El perfil que paga es agente de retención en la fuente a título de renta?", tipo: "tri", origen: "perfil",
    ayuda: "Se configura una vez en el perfil tributario, no en cada factura",
  },
  {
    id: "payerIsSimple", etiqueta: "Pagador en SIMPLE",
    pregunta: "¿El perfil que paga está en el régimen SIMPLE de tributación?", tipo: "tri", origen: "perfil",
    ayuda: "Art. 911 E.T.: el contribuyente del SIMPLE no practica retención de renta",
  },
  {
    id: "supplierResidence", etiqueta: "Residencia del proveedor",
    pregunta: "¿Dónde está domiciliado el proveedor?", tipo: "choice",
    opciones: [
      { value: "colombia", label: "Colombia" },
      { value: "foreign", label: "Exterior" },
      { value: "unknown", label: "No sé" },
    ],
    origen: "proveedor",
    ayuda: "Los pagos al exterior se calculan en la pestaña Pagos al exterior",
  },
  {
    id: "supplierPersonType", etiqueta: "Tipo de persona del proveedor",
    pregunta: "¿El proveedor es persona natural o jurídica?", tipo: "choice",
    opciones: [
      { value: "legal_or_entity", label: "Persona jurídica o entidad" },
      { value: "natural", label: "Persona natural" },
      { value: "unknown", label: "No sé" },
    ],
    origen: "proveedor",
  },
  {
    id: "supplierIsSimple", etiqueta: "Proveedor en SIMPLE",
    pregunta: "¿El proveedor está en el régimen SIMPLE de tributación?", tipo: "tri", origen: "proveedor",
    ayuda: "Suele indicarse en la factura o en el RUT del proveedor",
  },
  {
    id: "supplierIncomeTaxDeclarant", etiqueta: "Proveedor declarante de renta",
    pregunta: "¿El proveedor está obligado a declarar renta?", tipo: "tri", origen: "proveedor",
    ayuda: "Cambia la tarifa; ZUNDA no lo deduce del NIT",
  },
  {
    id: "supplierIsRTE", etiqueta: "Proveedor del Régimen Tributario Especial",
    pregunta: "¿El proveedor pertenece al Régimen Tributario Especial (RTE)?", tipo: "tri", origen: "proveedor",
    ayuda: "Fundaciones, corporaciones y asociaciones calificadas en el RTE",
  },
  {
    id: "supplierAuthorizedGeneralSelfWithholder", etiqueta: "Autorretenedor general autorizado",
    pregunta: "¿El proveedor está autorizado por la DIAN como autorretenedor general?", tipo: "tri", origen: "proveedor",
    ayuda: "Es una autorización expresa. No es lo mismo que la autorretención especial del art. 365",
  },
  {
    id: "supplierSubjectToSpecialSelfWithholding365", etiqueta: "Autorretención especial art. 365",
    pregunta: "¿El proveedor está sujeto a la autorretención especial del art. 365 E.T.?", tipo: "tri", origen: "proveedor",
    ayuda: "Es complementaria: no elimina la retención que debe practicar el pagador",
  },
  {
    id: "naturalPersonWithholdingTreatment", etiqueta: "Tratamiento PN",
    pregunta: "¿Qué tratamiento aplica el proveedor persona natural?", tipo: "choice",
    opciones: [
      { value: "ordinary_with_costs", label: "Art. 392 · costos/deducciones" },
      { value: "article383_no_costs", label: "Art. 383 · sin costos/deducciones" },
      { value: "unknown", label: "No sé" },
    ],
    origen: "proveedor",
    ayuda: "Lo manifiesta el beneficiario respecto de sus costos y deducciones (Decreto 2231 de 2023, art. 9; Concepto DIAN 10656 de 2025). No lo escoge quien paga.",
  },
];

const byId = new Map<string, FactDefinition>(factCatalogue.map((h) => [h.id, h]));

export function findFact(id: string): FactDefinition | undefined {
  return byId.get(id);
}

const valueLabels: Readonly<Record<string, string>> = {
  yes: "Sí",
  no: "No",
  unknown: "No sé",
  colombia: "Colombia",
  foreign: "Exterior",
  natural: "Persona natural",
  legal_or_entity: "Persona jurídica o entidad",
  ordinary_with_costs: "Art. 392 · costos/deducciones",
  article383_no_costs: "Art. 383 · sin costos/deducciones",
};

export function etiquetaDeValor(valor: string): string {
  return labelOrCode(valueLabels, valor);
}

export function opcionesDeHecho(id: string): readonly FactOption[] {
  const hecho = byId.get(id);
  return hecho?.tipo === "choice" && hecho.opciones ? hecho.opciones : triOptions;
}

export function preguntaFaltante(id: string, why: string): MissingFact {
  const hecho = byId.get(id);
  if (!hecho) throw new Error(`Hecho no catalogado: ${id}`);
  return {
    id: hecho.id,
    pregunta: hecho.pregunta,
    tipo: hecho.tipo,
    ...(hecho.opciones ? { opciones: hecho.opciones } : {}),
    origen: hecho.origen,
    ...(hecho.ayuda !== undefined ? { ayuda: hecho.ayuda } : {}),
    porQue: why,
  };
}

function residence(v: unknown): Residence {
  return v === "colombia" || v === "foreign" ? v : "unknown";
}

function personKind(v: unknown): PersonKind {
  if (v === "juridica") return "legal_or_entity";
  return v === "natural" || v === "legal_or_entity" ? v : "unknown";
}

function tratamiento(v: unknown): NaturalPersonTreatment {
  return v === "article383_no_costs" || v === "ordinary_with_costs" ? v : "unknown";
}

/** The ten facts with allowed values only; an absent fact takes its default ("unknown" unless given). */
export function normalizarHechos(entrada: Readonly<Record<string, unknown>>, defaults: Partial<Record<FactId, unknown>> = {}): Facts {
  const valor = (id: FactId): unknown => {
    const v = Object.hasOwn(entrada, id) ? entrada[id] : undefined;
    return v !== undefined ? v : defaults[id] ?? "unknown";
  };
  return {
    payerIsIncomeWithholdingAgent: normalizeTriState(valor("payerIsIncomeWithholdingAgent")),
    payerIsSimple: normalizeTriState(valor("payerIsSimple")),
    supplierResidence: residence(valor("supplierResidence")),
    supplierPersonType: personKind(valor("supplierPersonType")),
    supplierIsSimple: normalizeTriState(valor("supplierIsSimple")),
    supplierIncomeTaxDeclarant: normalizeTriState(valor("supplierIncomeTaxDeclarant")),
    supplierIsRTE: normalizeTriState(valor("supplierIsRTE")),
    supplierAuthorizedGeneralSelfWithholder: normalizeTriState(valor("supplierAuthorizedGeneralSelfWithholder")),
    supplierSubjectToSpecialSelfWithholding365: normalizeTriState(valor("supplierSubjectToSpecialSelfWithholding365")),
    naturalPersonWithholdingTreatment: tratamiento(valor("naturalPersonWithholdingTreatment")),
  };
}
