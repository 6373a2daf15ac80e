// What the user is paying for: the seven concepts of income-tax withholding and
// the subtypes of the three concepts whose rate depends on them.

export type ConceptCode = "bienes" | "servicios" | "honorarios" | "comision" | "arrendamiento" | "software" | "otro_no_se";

export interface SelectOption {
  codigo: string;
  label: string;
}

export interface RetefuenteConcept {
  codigo: ConceptCode;
  label: string;
  /** Present only for the concepts that have subtypes. */
  preguntaSubtipo?: string;
  subtipos?: readonly SelectOption[];
}

/** {concepto, subtipo} for the three concepts with subtypes, {concepto} alone for the others. */
export interface ConceptSelection {
  concepto: ConceptCode;
  subtipo?: string;
}

export const retefuenteConcepts: readonly RetefuenteConcept[] = [
  {
    codigo: "bienes", label: "Bienes", preguntaSubtipo: "¿Qué tipo de bien es?",
    subtipos: [
      { codigo: "ordinario", label: "Bien ordinario" },
      { codigo: "raiz", label: "Bien raíz" },
      { codigo: "vehiculo", label: "Vehículo" },
      { codigo: "agricola_pecuario_cafe", label: "Agrícola / pecuario / café" },
      { codigo: "oro", label: "Oro" },
      { codigo: "otro_especial", label: "Otro especial" },
      { codigo: "no_se", label: "No sé" },
    ],
  },
  {
    codigo: "servicios", label: "Servicios", preguntaSubtipo: "¿Qué tipo de servicio es?",
    subtipos: [
      { codigo: "general", label: "General no calificado" },
      { codigo: "aseo_vigilancia", label: "Aseo / vigilancia" },
      { codigo: "temporal", label: "Empresa de servicios temporales" },
      { codigo: "restaurante_hotel", label: "Restaurante / hotel / hospedaje" },
      { codigo: "otro_especial", label: "Otro servicio especial" },
      { codigo: "no_se", label: "No sé" },
    ],
  },
  { codigo: "honorarios", label: "Honorarios / servicio calificado" },
  { codigo: "comision", label: "Comisión" },
  {
    codigo: "arrendamiento", label: "Arrendamiento", preguntaSubtipo: "¿Qué se está arrendando?",
    subtipos: [
      { codigo: "inmueble", label: "Inmueble" },
      { codigo: "mueble", label: "Bien mueble" },
      { codigo: "no_se", label: "No sé" },
    ],
  },
  { codigo: "software", label: "Software / licencia" },
  { codigo: "otro_no_se", label: "Otro / no sé" },
];

export function findConcept(codigo: string): RetefuenteConcept | undefined {
  return retefuenteConcepts.find((c) => c.codigo === codigo);
}

export function tieneSubtipo(codigo: string): boolean {
  return findConcept(codigo)?.subtipos !== undefined;
}

export function preguntaSubtipo(codigo: string): string | undefined {
  return findConcept(codigo)?.preguntaSubtipo;
}

export function crearSeleccion(concepto: ConceptCode, subtype: string): ConceptSelection {
  const subtypes = findConcept(concepto)?.subtipos;
  if (!subtypes) return { concepto };
  return { concepto, subtipo: subtypes.some((s) => s.codigo === subtype) ? subtype : "no_se" };
}

export function etiquetaSeleccion(selection: ConceptSelection): string {
  const concepto = findConcept(selection.concepto);
  if (!concepto) return selection.concepto;
  if (!concepto.subtipos) return concepto.label;
  const subtype = concepto.subtipos.find((s) => s.codigo === selection.subtipo);
  return `${concepto.label} · ${subtype?.label ?? selection.subtipo ?? ""}`;
}

export function subtypeLabel(selection: ConceptSelection): string {
  const subtype = findConcept(selection.concepto)?.subtipos?.find((s) => s.codigo === selection.subtipo);
  return subtype?.label ?? selection.subtipo ?? "";
}
