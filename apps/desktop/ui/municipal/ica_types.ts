// The shapes of the municipal ICA knowledge base: a municipality, its rule sets
// by period of validity, and what was read about it. A rule set only takes part
// in a calculation once a person has verified it and it carries its rate and
// minimum bases; until then it holds the findings and the points still open.
import type { EngineState } from "../rules";

export interface IcaMinimumBase {
  valor: number;
  /** "uvt": a count of UVT of the operation date; any other value: pesos. */
  unidad: string;
  /** "mayor_que": strictly above; any other value: equal or above. */
  comparador: string;
  fuente: string;
}

export interface IcaActivityRate {
  ciiu: string;
  porMil: number;
  fuente: string;
}

export interface IcaRate {
  /** "fija_por_concepto": one rate for purchases and one for services; any other value: by activity. */
  modo: string;
  compras?: number;
  servicios?: number;
  fuente?: string;
  actividadNoInformada?: { porMil: number; fuente: string };
  tabla?: { entradas: readonly IcaActivityRate[]; fuente: string };
}

export interface IcaExclusion {
  id: string;
  hecho: string;
  descripcion: string;
  fuente: string;
}

export type IcaVerification = "texto_oficial" | "resumen_por_contrastar";

export interface IcaFinding {
  dato: string;
  valor: string;
  fuente: string;
  verificacion: IcaVerification;
  usableEnCalculo: false;
}

export interface IcaRuleSet {
  id: string;
  version: string;
  etiqueta: string;
  estado: EngineState | string;
  desde: string;
  hasta?: string;
  fuentes: readonly string[];
  exclusiones: readonly IcaExclusion[];
  hechosVerificados: readonly IcaFinding[];
  pendientes: readonly string[];
  revisadoPor?: string;
  revisadoEl?: string;
  tarifa?: IcaRate;
  baseMinima?: { compras?: IcaMinimumBase; servicios?: IcaMinimumBase };
}

export interface IcaMunicipality {
  daneCode: string;
  municipio: string;
  departamento: string;
  alias: readonly string[];
  ruleSets: readonly IcaRuleSet[];
}

export interface IcaResearchSource {
  id: string;
  referencia: string;
  titulo: string;
  autoridad: string;
  /** The document's own address; absent while it is not known, and then no link is shown. */
  url?: string;
}

export interface IcaResearchRecord {
  dane: string;
  municipio: string;
  departamento: string;
  alias: readonly string[];
  desde: string;
  fuentes: readonly IcaResearchSource[];
  hechos: readonly { dato: string; valor: string; fuente: string; verif: IcaVerification }[];
  pendientes: readonly string[];
}

export const ICA_DATA_VERSION = "2026.10.0-pendiente";

export type IcaSupplierQuestion =
  | "proveedorSimple"
  | "proveedorEntidadPublica"
  | "proveedorGranContribuyenteDeclaranteLocal"
  | "proveedorNoSujetoOExento";

/** The supplier questions that decide an exclusion: the label of the question and the title of its block. */
export const preguntasProveedorIca: Readonly<Record<IcaSupplierQuestion, string>> = {
  proveedorSimple: "¿El proveedor es contribuyente del SIMPLE?",
  proveedorEntidadPublica: "¿El proveedor es una entidad de derecho público?",
  proveedorGranContribuyenteDeclaranteLocal: "¿El proveedor es gran contribuyente DIAN y declara ICA en este municipio?",
  proveedorNoSujetoOExento: "¿El pago es por una operación no sujeta o exenta de ICA, o a un no contribuyente?",
};

export function icaQuestionText(id: string): string | undefined {
  return Object.hasOwn(preguntasProveedorIca, id) ? preguntasProveedorIca[id as IcaSupplierQuestion] : undefined;
}
