// The four rule sets written by hand from each city's own norms: Bogotá D.C.,
// Medellín, Santiago de Cali and Yumbo. All are still pending review, so none
// carries a rate or a minimum base. A finding says what is known of its source;
// where nothing is, it reads as pending. A source links only to its own document
// (a city's home page is not one); its title is left empty until someone has read it.
import type { IcaFinding, IcaMunicipality, IcaResearchSource } from "./ica_types";
import { ICA_DATA_VERSION } from "./ica_types";

const BOGOTA_REGIME = "https://www.alcaldiabogota.gov.co/sisjur/";
const BOGOTA_TREASURY = "https://www.haciendabogota.gov.co/";
const MEDELLIN = "https://www.medellin.gov.co/";

export const detailedSources: readonly IcaResearchSource[] = [
  { id: "ica-bog-ac-65-2002", referencia: "Acuerdo 65 de 2002", titulo: "", autoridad: "Concejo de Bogotá D.C.", url: BOGOTA_REGIME },
  { id: "ica-bog-dec-639-2025", referencia: "Decreto 639 de 2025", titulo: "", autoridad: "Alcaldía Mayor de Bogotá D.C.", url: BOGOTA_REGIME },
  { id: "ica-bog-res-sdh-265-2021", referencia: "Resolución SDH 265 de 2021", titulo: "", autoridad: "Secretaría Distrital de Hacienda de Bogotá", url: BOGOTA_TREASURY },
  { id: "ica-cal-ac-493-2020", referencia: "Acuerdo 0493 de 2020 (Cali)", titulo: "", autoridad: "Concejo de Santiago de Cali" },
  { id: "ica-cal-ac-321-2011", referencia: "Acuerdo 0321 de 2011 (Cali)", titulo: "", autoridad: "Concejo de Santiago de Cali" },
  { id: "ica-yum-ac-031-2024", referencia: "Acuerdo 031 de 2024 (Yumbo)", titulo: "", autoridad: "Concejo Municipal de Yumbo" },
  { id: "ica-med-ac-093-2023", referencia: "Acuerdo 093 de 2023 (Medellín)", titulo: "", autoridad: "Concejo de Medellín", url: MEDELLIN },
  { id: "ica-med-res-202550100042-2025", referencia: "Resolución 202550100042 de 2025 (Medellín)", titulo: "", autoridad: "Secretaría de Hacienda de Medellín", url: MEDELLIN },
  { id: "ica-bog-sdh-pagina-ica", referencia: "Página de la SDH: ICA y ReteICA", titulo: "", autoridad: "Secretaría Distrital de Hacienda de Bogotá", url: BOGOTA_TREASURY },
  { id: "ica-bog-sdh-concepto-2025", referencia: "Concepto SDH del 2025-06-10", titulo: "", autoridad: "Subdirección Jurídico Tributaria SDH (copia no oficial)" },
  { id: "ica-med-res-202550100057-2025", referencia: "Resolución 202550100057 de 2025 (Medellín)", titulo: "", autoridad: "Secretaría de Hacienda de Medellín", url: MEDELLIN },
  { id: "ica-cal-ac-643-2026", referencia: "Acuerdo 0643 de 2026 (Cali)", titulo: "", autoridad: "Concejo de Santiago de Cali (vía fuente no oficial)" },
  { id: "ica-cal-dec-716-2019", referencia: "Decreto 4112.010.20.0716 de 2019 (Cali)", titulo: "", autoridad: "Alcaldía de Santiago de Cali" },
];

function resumen(dato: string, valor: string, fuente: string): IcaFinding {
  return { dato, valor, fuente, verificacion: "resumen_por_contrastar", usableEnCalculo: false };
}

/** A heading whose content nobody has read yet: it says so and claims nothing about its source. */
export function toResearchText(dato: string, municipio: string): string {
  return `Por investigar: ${dato} en ${municipio}.`;
}

function pending(dato: string, municipio: string, fuente: string): IcaFinding {
  return resumen(dato, toResearchText(dato, municipio), fuente);
}

const BOGOTA_NAME = "Bogotá D.C.";

const BOGOTA: IcaMunicipality = {
  daneCode: "11001", municipio: "Bogotá D.C.", departamento: "Bogotá D.C.",
  alias: ["bogota", "bogota d.c.", "bogota dc", "bogota, d.c."],
  ruleSets: [{
    id: "RETEICA_11001", version: ICA_DATA_VERSION,
    etiqueta: "ReteICA — Bogotá D.C. (Acuerdo 65 de 2002 y normas del Distrito)",
    estado: "PENDING_REVIEW", desde: "2002-07-01",
    fuentes: ["ica-bog-ac-65-2002", "ica-bog-dec-639-2025", "ica-bog-res-sdh-265-2021"],
    exclusiones: [
      { id: "bog-no-contribuyente", hecho: "proveedorNoSujetoOExento", descripcion: "Pagos a no contribuyentes o por operaciones no sujetas o exentas no se retienen.", fuente: "ica-bog-ac-65-2002" },
      { id: "bog-entidad-publica", hecho: "proveedorEntidadPublica", descripcion: "No se retiene cuando el beneficiario es una entidad de derecho público.", fuente: "ica-bog-ac-65-2002" },
      { id: "bog-gran-contribuyente", hecho: "proveedorGranContribuyenteDeclaranteLocal", descripcion: "No se retiene a gran contribuyente DIAN que declare ICA en Bogotá, salvo que el agente sea una entidad pública.", fuente: "ica-bog-ac-65-2002" },
    ],
    hechosVerificados: [
      resumen("Norma vigente del sistema de retención", "Un decreto distrital compila el sistema de retención de ICA; su número y su vigencia están por confirmar.", "ica-bog-dec-639-2025"),
      resumen("Tarifa de retención", "Es la tarifa de ICA de la actividad del proveedor (art. 11, Ac. 65/2002), no una tarifa fija. Si la actividad no se informa se aplica la tarifa máxima vigente.", "ica-bog-ac-65-2002"),
      resumen("Base de la retención", "Valor total de la operación, sin el IVA facturado (art. 17, Dec. 639/2025).", "ica-bog-dec-639-2025"),
      resumen("Base mínima de retención", "27 UVT para compras y 4 UVT para servicios, según la página de la Secretaría de Hacienda; los montos anteriores en pesos no se usan.", "ica-bog-sdh-pagina-ica"),
      pending("Concepto de la SDH sobre las bases", BOGOTA_NAME, "ica-bog-sdh-concepto-2025"),
      pending("Sistema separado de retención por pagos con tarjeta", BOGOTA_NAME, "ica-bog-sdh-pagina-ica"),
    ],
    pendientes: [
      "Contrastar contra el texto oficial que la base mínima vigente en 2026 es de 27 UVT (compras) y 4 UVT (servicios) y si el pago igual al mínimo se retiene: hoy solo hay un resumen de la página de la SDH.",
      "Confirmar el número, el texto y la vigencia del «Decreto 639 de 2025» en el documento oficial.",
      "Tabla completa de tarifas por mil por CIIU (art. 3 del Ac. 65/2002 mod. por el Ac. 780/2020 y Res. SDH 265/2021) y confirmación de que 2025 y 2026 repiten los valores de 2024.",
      "Texto íntegro del art. 11 del Decreto 639/2025 y de los decretos que compila (271/2002, 807/1993, 352/2002).",
      "Si el contribuyente del SIMPLE nacional está o no sujeto a retención en Bogotá.",
      "Estado del Acuerdo 724 de 2026 (ciudad inteligente), aprobado en segundo debate y con efectos desde 2027: confirmar sanción y alcance.",
    ],
  }],
};

const MEDELLIN_ICA: IcaMunicipality = {
  daneCode: "05001", municipio: "Medellín", departamento: "Antioquia", alias: ["medellin"],
  ruleSets: [{
    id: "RETEICA_05001", version: ICA_DATA_VERSION,
    etiqueta: "ReteICA — Medellín (Acuerdo 093 de 2023)",
    estado: "PENDING_REVIEW", desde: "2024-01-01",
    fuentes: ["ica-med-ac-093-2023", "ica-med-res-202550100042-2025", "ica-med-res-202550100057-2025"],
    exclusiones: [],
    hechosVerificados: [
      pending("Agentes de retención 2026", "Medellín", "ica-med-res-202550100042-2025"),
      pending("Norma sustantiva", "Medellín", "ica-med-ac-093-2023"),
      pending("Tarifas de ICA del art. 71 (parcial)", "Medellín", "ica-med-ac-093-2023"),
      pending("Calendario 2026", "Medellín", "ica-med-res-202550100057-2025"),
      pending("Autorretenedores", "Medellín", "ica-med-res-202550100057-2025"),
    ],
    pendientes: [
      "Texto de los arts. 72 a 95 del Acuerdo 093 de 2023 (base mínima, tarifa, exclusiones).",
      "Base mínima vigente bajo el Acuerdo 093. El único dato oficial hallado (15 UVT) es de un manual anterior que cita el Acuerdo 066 de 2017: no se usa.",
      "Tarifa de retención 2026: un comunicado habla de pasar «del 2 al 1,8» sin artículo ni unidad, y no se toma como tarifa.",
      "Tabla de tarifas de ICA por actividad (art. 71 del Acuerdo 093) verificada fila por fila.",
      "Fecha de entrada en vigencia del Acuerdo 093 y si el Decreto 350 de 2018 sigue reglamentando la retención.",
      "Aclarar si «Acuerdo 093» y «Acuerdo 148» de 2023 son el mismo estatuto.",
    ],
  }],
};

const CALI_ICA: IcaMunicipality = {
  daneCode: "76001", municipio: "Santiago de Cali", departamento: "Valle del Cauca", alias: ["cali", "santiago de cali"],
  ruleSets: [{
    id: "RETEICA_76001", version: ICA_DATA_VERSION,
    etiqueta: "ReteICA — Santiago de Cali (Acuerdo 0321 de 2011 y modificaciones; nuevo estatuto por confirmar)",
    estado: "PENDING_REVIEW", desde: "2011-01-01",
    fuentes: ["ica-cal-ac-321-2011", "ica-cal-ac-493-2020", "ica-cal-ac-643-2026", "ica-cal-dec-716-2019"],
    exclusiones: [
      { id: "cal-simple", hecho: "proveedorSimple", descripcion: "Los integrantes del SIMPLE no están sujetos a retención de ICA consolidado (art. 20, Acuerdo 0493 de 2020).", fuente: "ica-cal-ac-493-2020" },
    ],
    hechosVerificados: [
      { dato: "Integrantes del SIMPLE", valor: "Los integrantes del SIMPLE no están sujetos a retención de ICA consolidado (art. 20, Acuerdo 0493 de 2020).", fuente: "ica-cal-ac-493-2020", verificacion: "texto_oficial", usableEnCalculo: false },
      resumen("Nuevo estatuto tributario", "Un resumen no oficial informa un nuevo estatuto distrital de 2026; mientras no se confirme, ninguna regla de Cali se toma como vigente.", "ica-cal-ac-643-2026"),
      pending("Sistema de retención anterior", "Santiago de Cali", "ica-cal-dec-716-2019"),
    ],
    pendientes: [
      "Quiénes son agentes de retención de ICA en Cali y desde cuándo.",
      "Base mínima de retención para compras y servicios.",
      "Tarifas de ICA por actividad, según la tabla oficial de Cali.",
      "Resto de exclusiones de retención.",
      "Texto oficial del Acuerdo 0643 de 2026 (capítulo de retención: agentes, base mínima, tarifa, exclusiones) y si mantiene la exclusión del SIMPLE del Acuerdo 0493 de 2020.",
      "Texto del Acuerdo 0321 de 2011 y de sus modificaciones.",
    ],
  }],
};

const YUMBO: IcaMunicipality = {
  daneCode: "76892", municipio: "Yumbo", departamento: "Valle del Cauca", alias: ["yumbo"],
  ruleSets: [{
    id: "RETEICA_76892", version: ICA_DATA_VERSION,
    etiqueta: "ReteICA — Yumbo (Acuerdo 031 de 2024)",
    estado: "PENDING_REVIEW", desde: "2025-01-01",
    fuentes: ["ica-yum-ac-031-2024"],
    exclusiones: [],
    hechosVerificados: [
      pending("Estatuto de rentas vigente", "Yumbo", "ica-yum-ac-031-2024"),
    ],
    pendientes: [
      "Texto aprobado del Acuerdo 031 de 2024, no su proyecto de noviembre de 2024.",
      "Si existe retención de ICA a terceros, quiénes son los agentes y si alcanza a contribuyentes temporales.",
      "Base mínima, tarifas por actividad y exclusiones.",
      "Fecha de entrada en vigencia del Acuerdo 031 y qué regulan los acuerdos 006 de 2025 y 2026.",
      "Que el documento que el Concejo publica como «Acuerdo 031/2024» sea el acuerdo aprobado.",
      "Calendario tributario 2026 de Yumbo.",
    ],
  }],
};

export const detailedMunicipalities: readonly IcaMunicipality[] = [BOGOTA, MEDELLIN_ICA, CALI_ICA, YUMBO];
