// The legal sources that the sanction and interest engines cite. Results carry only the
// ids in their fundamentos; the screens show each id through this catalogue.

export type LegalSourceKind = "NORMA" | "PARAMETRO_OFICIAL" | "DOCTRINA";

export interface LegalSource {
  readonly id: string;
  readonly tipo: LegalSourceKind;
  /** Short citation shown to the user, for example "Art. 641 E.T.". */
  readonly referencia: string;
  /** The article number, for a statute article. */
  readonly articulo?: string;
  readonly titulo: string;
  readonly autoridad: string;
  readonly url: string;
  readonly vigenciaDesde?: string;
  readonly vigenciaHasta?: string;
  readonly estado: "PRODUCTIVE_VERIFIED" | "PENDING_REVIEW";
  readonly revisadoPor: string;
  readonly revisadoEl: string;
}

// Publication addresses: the page neither shows nor opens them.
const ESTATUTO_TRIBUTARIO_URL = "https://normograma.dian.gov.co/dian/compilacion/docs/estatuto_tributario.htm";
const NORMOGRAMA_DIAN = "https://normograma.dian.gov.co/dian/compilacion/docs/";
const SFC_CERTIFIED_INTEREST_URL =
  "https://www.superfinanciera.gov.co/publicaciones/10829/informes-y-cifrasinteres-y-tasas-de-cambiointeres-bancario-corriente-10829/";

export function statuteArticleSource(numero: string, titulo: string, revisadoEl: string): LegalSource {
  return {
    id: "et-art-" + numero,
    tipo: "NORMA",
    referencia: "Art. " + numero + " E.T.",
    articulo: numero,
    titulo,
    autoridad: "Estatuto Tributario — compilación DIAN",
    url: ESTATUTO_TRIBUTARIO_URL,
    estado: "PRODUCTIVE_VERIFIED",
    revisadoPor: "ZUNDA",
    revisadoEl,
  };
}

function officialAct(
  id: string,
  referencia: string,
  titulo: string,
  autoridad: string,
  url: string,
  vigenciaDesde: string,
  vigenciaHasta: string,
  revisadoEl: string,
): LegalSource {
  return { id, tipo: "PARAMETRO_OFICIAL", referencia, titulo, autoridad, url, vigenciaDesde, vigenciaHasta,
    estado: "PRODUCTIVE_VERIFIED", revisadoPor: "ZUNDA", revisadoEl };
}

function doctrine(id: string, referencia: string, titulo: string, url: string): LegalSource {
  return { id, tipo: "DOCTRINA", referencia, titulo, autoridad: "DIAN", url,
    estado: "PRODUCTIVE_VERIFIED", revisadoPor: "ZUNDA", revisadoEl: "2026-08-18" };
}

export const nationalSources: readonly LegalSource[] = [
  statuteArticleSource("634", "Intereses moratorios", "2026-08-18"),
  statuteArticleSource("635", "Determinación de la tasa de interés moratorio", "2026-08-18"),
  statuteArticleSource("639", "Sanción mínima", "2026-08-18"),
  statuteArticleSource("640", "Proporcionalidad, gradualidad y favorabilidad", "2026-08-18"),
  statuteArticleSource("641", "Extemporaneidad en la presentación", "2026-08-18"),
  statuteArticleSource("642", "Extemporaneidad posterior al emplazamiento", "2026-08-18"),
  statuteArticleSource("644", "Sanción por corrección de las declaraciones", "2026-08-18"),
  officialAct("res-dian-000187-2023", "Resolución DIAN 000187 de 2023", "Valor de la UVT para 2024", "DIAN",
    NORMOGRAMA_DIAN + "resolucion_dian_0187_2023.htm", "2024-01-01", "2024-12-31", "2026-08-22"),
  officialAct("res-dian-000193-2024", "Resolución DIAN 000193 de 2024", "Valor de la UVT para 2025", "DIAN",
    NORMOGRAMA_DIAN + "resolucion_dian_0193_2024.htm", "2025-01-01", "2025-12-31", "2026-08-22"),
  officialAct("res-dian-000238-2025", "Resolución DIAN 000238 de 2025", "Valor de la UVT para 2026", "DIAN",
    NORMOGRAMA_DIAN + "resolucion_dian_0238_2025.htm", "2026-01-01", "2026-12-31", "2026-08-18"),
  officialAct("sfc-ibc-2026-08", "Certificación SFC de 31/07/2026", "Interés bancario corriente y usura — agosto 2026",
    "Superintendencia Financiera de Colombia", SFC_CERTIFIED_INTEREST_URL, "2026-08-01", "2026-08-31", "2026-08-18"),
  doctrine("dian-concepto-7818-2026", "Concepto DIAN 7818 de 2026", "Fecha de comisión de la conducta en extemporaneidad",
    NORMOGRAMA_DIAN + "oficio_dian_7818_2026.htm"),
  doctrine("dian-concepto-unificado-14116-2017", "Concepto Unificado DIAN 14116 de 2017",
    "Alcance de «misma conducta» para el art. 640", NORMOGRAMA_DIAN + "concepto_tributario_dian_0014116_2017.htm"),
  doctrine("dian-concepto-13463-2023", "Concepto DIAN 13463 de 2023", "Interés simple y tasa vigente al momento del pago",
    NORMOGRAMA_DIAN + "oficio_dian_13463_2023.htm"),
];

// The ids the engines cite, by name; the rule files write them through this table.
export const nationalSourceIds = {
  art634: "et-art-634",
  art635: "et-art-635",
  art639: "et-art-639",
  art640: "et-art-640",
  art641: "et-art-641",
  art642: "et-art-642",
  art644: "et-art-644",
  uvt2024: "res-dian-000187-2023",
  uvt2025: "res-dian-000193-2024",
  uvt2026: "res-dian-000238-2025",
  sfcAgosto2026: "sfc-ibc-2026-08",
  conceptoComision: "dian-concepto-7818-2026",
  conceptoConducta: "dian-concepto-unificado-14116-2017",
  conceptoInteres: "dian-concepto-13463-2023",
} as const;

export function findNationalSource(id: string): LegalSource | undefined {
  return nationalSources.find((source) => source.id === id);
}
