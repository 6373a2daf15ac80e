// Income-tax withholding (retefuente): the rule set's identity and the legal
// sources its rules, windows and results cite, with the table of their ids by
// name. Decreto 572 de 2025 and the court order that suspended and restored it
// carry the dates they rule.
import { statuteArticleSource, type LegalSource } from "../rules";
import type { RuleSetHeader } from "./rule_set";
import { links } from "./links";

export const retefuenteRuleSet: RuleSetHeader = {
  id: "RETEFUENTE_NACIONAL_DOMESTICA",
  version: "2026.08.1",
  efectivoDesde: "2025-06-01",
  revisadoPor: "ZUNDA",
  revisadoEl: "2026-08-18",
};

const MINHACIENDA = "Ministerio de Hacienda y Crédito Público";

function articulo(numero: string, titulo: string): LegalSource {
  return statuteArticleSource(numero, titulo, "2026-08-18");
}

function dianConcept(id: string, referencia: string, titulo: string, pagina: string, revisadoEl = "2026-08-18"): LegalSource {
  return {
    id, tipo: "DOCTRINA", referencia, titulo, autoridad: "DIAN", url: links.documentoDian(pagina),
    estado: "PRODUCTIVE_VERIFIED", revisadoPor: "ZUNDA", revisadoEl,
  };
}

export const retefuenteSources: readonly LegalSource[] = [
  articulo("368", "Agentes de retención"),
  articulo("368-2", "Personas naturales como agentes de retención"),
  articulo("383", "Tarifa de retención sobre rentas de trabajo"),
  articulo("392", "Se efectúa sobre honorarios, comisiones, servicios y arrendamientos"),
  articulo("401", "Retención sobre otros ingresos tributarios"),
  articulo("911", "Retención en la fuente y régimen SIMPLE"),
  {
    id: "decreto-1625-2016", tipo: "NORMA", referencia: "Decreto 1625 de 2016 (DUR)",
    titulo: "Decreto Único Reglamentario en materia tributaria", autoridad: MINHACIENDA,
    url: links.documentoDian("decreto_1625_2016"),
    estado: "PRODUCTIVE_VERIFIED", revisadoPor: "ZUNDA", revisadoEl: "2026-08-18",
  },
  {
    id: "decreto-572-2025", tipo: "NORMA", referencia: "Decreto 572 de 2025",
    titulo: "Bases y tarifas de retención en la fuente a título de renta", autoridad: MINHACIENDA,
    url: links.documentoDian("decreto_0572_2025"), vigenciaDesde: "2025-06-01",
    estado: "PRODUCTIVE_VERIFIED", revisadoPor: "ZUNDA", revisadoEl: "2026-08-22",
  },
  {
    id: "ce-auto-30229-2026", tipo: "NORMA",
    referencia: "Consejo de Estado, Sección Cuarta, auto de 2 de junio de 2026, exp. 11001-03-27-000-2025-00055-00 (30229)",
    titulo: "Revoca la suspensión provisional de los artículos 2 a 8 del Decreto 572 de 2025 decretada el 7 de mayo de 2026 y restablece sus efectos desde el 1 de julio de 2026",
    autoridad: "Consejo de Estado — Sala de lo Contencioso Administrativo, Sección Cuarta",
    url: links.consejoDeEstado, vigenciaDesde: "2026-06-02",
    estado: "PRODUCTIVE_VERIFIED", revisadoPor: "ZUNDA", revisadoEl: "2026-08-22",
  },
  {
    id: "dian-comunicado-070-2026", tipo: "DOCTRINA", referencia: "DIAN, Comunicado de Prensa 070 del 8 de mayo de 2026",
    titulo: "Instruye aplicar las bases y tarifas del Decreto 1625 de 2016 anteriores al Decreto 572 de 2025 mientras dure la suspensión provisional",
    autoridad: "DIAN", url: links.comunicadosDian, vigenciaDesde: "2026-05-08", vigenciaHasta: "2026-06-30",
    estado: "PRODUCTIVE_VERIFIED", revisadoPor: "ZUNDA", revisadoEl: "2026-08-22",
  },
  {
    id: "decreto-2499-2012", tipo: "NORMA", referencia: "Decreto 2499 de 2012",
    titulo: "Retención en la fuente sobre actividades de software", autoridad: MINHACIENDA,
    url: links.documentoDian("decreto_2499_2012"),
    estado: "PRODUCTIVE_VERIFIED", revisadoPor: "ZUNDA", revisadoEl: "2026-08-18",
  },
  dianConcept("dian-oficio-12327-2025", "Concepto DIAN 12327 de 2025",
    "La base mínima de servicios se analiza por pago o abono en cuenta individual", "oficio_dian_12327_2025"),
  dianConcept("dian-oficio-12329-2025", "Concepto DIAN 12329 de 2025",
    "Restaurante, hotel y hospedaje al 3,5 %; arrendamiento de inmuebles al 3,5 % con base de 10 UVT", "oficio_dian_12329_2025"),
  dianConcept("dian-oficio-5224-2026", "Concepto DIAN 5224 de 2026",
    "Temporales 1 %, aseo/vigilancia 2 %, arrendamiento de muebles 4 %; base sobre el valor total, no sobre AIU", "oficio_dian_5224_2026"),
  dianConcept("dian-oficio-10128-2026", "Concepto DIAN 10128 de 2026",
    "Confirma el Concepto 5224 de 2026: la base gravable especial del AIU del art. 462-1 E.T. opera solo en IVA; en retención de renta la base es el valor total del pago o abono en cuenta (art. 1.2.4.4.10 del Decreto 1625 de 2016)",
    "oficio_dian_10128_2026", "2026-08-22"),
  dianConcept("dian-oficio-730-2026", "Concepto DIAN 730 de 2026",
    "Criterio para distinguir honorarios de servicio no calificado", "oficio_dian_730_2026"),
  dianConcept("dian-oficio-7654-2025", "Concepto DIAN 7654 de 2025",
    "El parágrafo 2 vigente del art. 383 aplica a rentas de trabajo sin relación laboral", "oficio_dian_7654_2025"),
  dianConcept("dian-oficio-4854-2019", "Concepto DIAN 4854 de 2019",
    "Actividades de software sujetas a la tarifa del 3,5 %", "oficio_dian_4854_2019"),
  dianConcept("dian-oficio-4198-2026", "Concepto DIAN 4198 de 2026",
    "El contribuyente del SIMPLE no está sujeto a retención de renta ni la practica", "oficio_dian_4198_2026"),
  dianConcept("dian-oficio-8536-2025", "Concepto DIAN 8536 de 2025",
    "La autorretención especial del art. 365 es complementaria y no sustituye la retención del pagador", "oficio_dian_8536_2025"),
  {
    id: "decreto-2231-2023", tipo: "NORMA", referencia: "Decreto 2231 de 2023, art. 9",
    titulo: "Modifica el art. 1.2.4.1.6 del DUR 1625 de 2016: manifestación de la persona natural sobre costos y deducciones de sus rentas de trabajo sin relación laboral",
    autoridad: MINHACIENDA, url: links.documentoDian("decreto_2231_2023"),
    estado: "PRODUCTIVE_VERIFIED", revisadoPor: "ZUNDA", revisadoEl: "2026-08-20",
  },
  dianConcept("dian-oficio-10656-2025", "Concepto DIAN 10656 de 2025",
    "Si la persona natural no solicita al agente retenedor la aplicación de costos y deducciones se aplica el art. 383; en caso contrario, las tarifas de los arts. 392 y 401",
    "oficio_dian_10656_2025", "2026-08-20"),
  dianConcept("dian-oficio-15492-2025", "Concepto DIAN 15492 de 2025",
    "La manifestación hecha para efectos de retención no es una elección irrevocable para la declaración de renta posterior",
    "oficio_dian_15492_2025", "2026-08-20"),
];

// The ids the rules, windows, stops and engine cite, by name and in the catalogue's
// order (a test holds the two alike); they write them through this table, so that a
// mistyped id fails the type check instead of showing bare on the card.
export const retefuenteSourceIds = {
  art368: "et-art-368",
  art368_2: "et-art-368-2",
  art383: "et-art-383",
  art392: "et-art-392",
  art401: "et-art-401",
  art911: "et-art-911",
  decreto1625: "decreto-1625-2016",
  decreto572: "decreto-572-2025",
  autoConsejoEstado30229: "ce-auto-30229-2026",
  comunicado070: "dian-comunicado-070-2026",
  decreto2499: "decreto-2499-2012",
  concepto12327: "dian-oficio-12327-2025",
  concepto12329: "dian-oficio-12329-2025",
  concepto5224: "dian-oficio-5224-2026",
  concepto10128: "dian-oficio-10128-2026",
  concepto730: "dian-oficio-730-2026",
  concepto7654: "dian-oficio-7654-2025",
  concepto4854: "dian-oficio-4854-2019",
  concepto4198: "dian-oficio-4198-2026",
  concepto8536: "dian-oficio-8536-2025",
  decreto2231: "decreto-2231-2023",
  concepto10656: "dian-oficio-10656-2025",
  concepto15492: "dian-oficio-15492-2025",
} as const;

export type RetefuenteSourceId = (typeof retefuenteSourceIds)[keyof typeof retefuenteSourceIds];
