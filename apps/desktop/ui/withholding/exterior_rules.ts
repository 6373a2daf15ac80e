// Payments to beneficiaries abroad: the rates of art. 408 of the tax statute by
// payment concept, and the countries with which Colombia has an agreement on
// income tax, with the kind of agreement and the day it entered into force
// (DIAN's list of international tax agreements).
import { statuteArticleSource, type LegalSource } from "../rules";
import type { DataBlock, RuleSetHeader } from "./rule_set";
import { links } from "./links";

export const exteriorRuleSet: RuleSetHeader = {
  id: "RETENCION_PAGOS_EXTERIOR",
  version: "2026.08.1",
  revisadoPor: "ZUNDA",
  revisadoEl: "2026-08-22",
};

export const exteriorSources: readonly LegalSource[] = [
  statuteArticleSource("408", "Tarifas para rentas de capital y de trabajo — pagos al exterior", "2026-08-22"),
  statuteArticleSource("124", "Los pagos a la casa matriz son deducibles — administración o dirección", "2026-08-22"),
  statuteArticleSource("240", "Tarifa general del impuesto sobre la renta para personas jurídicas", "2026-08-22"),
  statuteArticleSource("245", "Tarifa especial para dividendos o participaciones recibidos por no residentes", "2026-08-22"),
  {
    id: "can-decision-578-2004", tipo: "NORMA", referencia: "Decisión 578 de 2004 de la Comunidad Andina",
    titulo: "Régimen para evitar la doble tributación y prevenir la evasión fiscal en la CAN",
    autoridad: "Comunidad Andina — Comisión", url: links.normativaAndina, vigenciaDesde: "2005-01-01",
    estado: "PRODUCTIVE_VERIFIED", revisadoPor: "ZUNDA", revisadoEl: "2026-08-22",
  },
  {
    id: "dian-convenios-internacionales", tipo: "DOCTRINA", referencia: "DIAN — Convenios Tributarios Internacionales",
    titulo: "Relación oficial de convenios vigentes, suscritos no vigentes y de transporte",
    autoridad: "DIAN", url: links.conveniosDian,
    estado: "PRODUCTIVE_VERIFIED", revisadoPor: "ZUNDA", revisadoEl: "2026-08-22",
  },
];

// The ids the concepts and the engine cite, by name and in the catalogue's order.
export const exteriorSourceIds = {
  art408: "et-art-408",
  art124: "et-art-124",
  art240: "et-art-240",
  art245: "et-art-245",
  decisionCan578: "can-decision-578-2004",
  conveniosDian: "dian-convenios-internacionales",
} as const;

export type ExteriorSourceId = (typeof exteriorSourceIds)[keyof typeof exteriorSourceIds];

export type TreatyKind = "cdi_vigente" | "can_decision_578" | "suscrito_no_vigente" | "solo_transporte";

export const treatyLabels: Readonly<Record<TreatyKind, string>> = {
  cdi_vigente: "CDI vigente",
  can_decision_578: "CAN · Decisión 578",
  suscrito_no_vigente: "Suscrito, NO vigente",
  solo_transporte: "Solo transporte aéreo/marítimo",
};

export interface TreatyCountry {
  code: string;
  pais: string;
  tipo: TreatyKind;
  enVigorDesde?: string;
  nota?: string;
}

const CAN_NOTE = "Régimen multilateral de la CAN, no un CDI bilateral.";

export const treatyCountries: readonly TreatyCountry[] = [
  { code: "ES", pais: "España", tipo: "cdi_vigente", enVigorDesde: "2008-10-23" },
  { code: "CL", pais: "Chile", tipo: "cdi_vigente", enVigorDesde: "2009-12-22" },
  { code: "CH", pais: "Suiza", tipo: "cdi_vigente", enVigorDesde: "2012-01-01" },
  { code: "CA", pais: "Canadá", tipo: "cdi_vigente", enVigorDesde: "2012-06-12" },
  { code: "MX", pais: "México", tipo: "cdi_vigente", enVigorDesde: "2013-07-11" },
  { code: "KR", pais: "Corea del Sur", tipo: "cdi_vigente", enVigorDesde: "2014-07-03" },
  { code: "IN", pais: "India", tipo: "cdi_vigente", enVigorDesde: "2014-07-07" },
  { code: "PT", pais: "Portugal", tipo: "cdi_vigente", enVigorDesde: "2015-01-30" },
  { code: "CZ", pais: "República Checa", tipo: "cdi_vigente", enVigorDesde: "2015-05-06" },
  { code: "GB", pais: "Reino Unido", tipo: "cdi_vigente", enVigorDesde: "2019-12-13" },
  { code: "IT", pais: "Italia", tipo: "cdi_vigente", enVigorDesde: "2021-10-07" },
  { code: "FR", pais: "Francia", tipo: "cdi_vigente", enVigorDesde: "2022-01-01" },
  { code: "JP", pais: "Japón", tipo: "cdi_vigente", enVigorDesde: "2022-09-04" },
  { code: "BO", pais: "Bolivia", tipo: "can_decision_578", enVigorDesde: "2005-01-01", nota: CAN_NOTE },
  { code: "EC", pais: "Ecuador", tipo: "can_decision_578", enVigorDesde: "2005-01-01", nota: CAN_NOTE },
  { code: "PE", pais: "Perú", tipo: "can_decision_578", enVigorDesde: "2005-01-01", nota: CAN_NOTE },
  { code: "AE", pais: "Emiratos Árabes Unidos", tipo: "suscrito_no_vigente" },
  { code: "UY", pais: "Uruguay", tipo: "suscrito_no_vigente" },
  { code: "NL", pais: "Países Bajos", tipo: "suscrito_no_vigente" },
  { code: "BR", pais: "Brasil", tipo: "suscrito_no_vigente" },
  { code: "LU", pais: "Luxemburgo", tipo: "suscrito_no_vigente" },
  { code: "US", pais: "Estados Unidos", tipo: "solo_transporte" },
  { code: "DE", pais: "Alemania", tipo: "solo_transporte" },
  { code: "AR", pais: "Argentina", tipo: "solo_transporte" },
  { code: "PA", pais: "Panamá", tipo: "solo_transporte" },
  { code: "VE", pais: "Venezuela", tipo: "solo_transporte" },
];

export function findCountry(code: string): TreatyCountry | undefined {
  return treatyCountries.find((p) => p.code === code);
}

export function convenioInvocable(country: TreatyCountry): boolean {
  return country.tipo === "cdi_vigente" || country.tipo === "can_decision_578";
}

/** A concept has its rate or the blocking data of why it has none: never both, never neither. */
export type Art408Category = {
  id: string;
  label: string;
  ayuda: string;
  inciso?: string;
  fuentes: readonly ExteriorSourceId[];
} & ({ tarifa: number; bloqueo?: undefined } | { tarifa?: undefined; bloqueo: DataBlock });

export const categories408: readonly Art408Category[] = [
  {
    id: "general_408", label: "Intereses, honorarios, regalías, arrendamientos, servicios, software",
    ayuda: "Inciso 1: intereses, comisiones, honorarios, regalías, arrendamientos, compensaciones por servicios personales, propiedad industrial o know-how, prestación de servicios, propiedad literaria, artística y científica, películas y software.",
    tarifa: 0.2, inciso: "art. 408 inc. 1", fuentes: [exteriorSourceIds.art408],
  },
  {
    id: "consultoria_servicios_tecnicos", label: "Consultoría, servicios técnicos y asistencia técnica",
    ayuda: "Inciso 2: prestados por no residentes o no domiciliados, en el país o desde el exterior. Misma tarifa que el inciso 1, pero se identifica aparte porque es el concepto que más discusión genera y su fundamento es propio.",
    tarifa: 0.2, inciso: "art. 408 inc. 2", fuentes: [exteriorSourceIds.art408],
  },
  {
    id: "rendimientos_credito_mayor_un_anio", label: "Rendimientos financieros de crédito externo a más de un año",
    ayuda: "Inciso 3: créditos obtenidos en el exterior a plazo igual o superior a un año, y el costo financiero del canon de leasing con entidades extranjeras sin domicilio en el país.",
    tarifa: 0.15, inciso: "art. 408 inc. 3", fuentes: [exteriorSourceIds.art408],
  },
  {
    id: "leasing_naves_aerodinos", label: "Leasing de naves, helicópteros y aerodinos",
    ayuda: "Inciso 4: contratos de leasing sobre naves, helicópteros y/o aerodinos.",
    tarifa: 0.01, inciso: "art. 408 inc. 4", fuentes: [exteriorSourceIds.art408],
  },
  {
    id: "app_infraestructura", label: "Financiación de proyectos de infraestructura (APP) a 8 años o más",
    ayuda: "Inciso 5: rendimientos de créditos y títulos de contenido crediticio para proyectos de infraestructura bajo el esquema de Asociaciones Público Privadas (Ley 1508 de 2012), con plazo mínimo de ocho años.",
    tarifa: 0.05, inciso: "art. 408 inc. 5", fuentes: [exteriorSourceIds.art408],
  },
  {
    id: "prima_reaseguro", label: "Prima cedida por reaseguros",
    ayuda: "Inciso 6: prima cedida por concepto de reaseguros a favor de no residentes.",
    tarifa: 0.01, inciso: "art. 408 inc. 6", fuentes: [exteriorSourceIds.art408],
  },
  {
    id: "administracion_direccion", label: "Administración o dirección (casa matriz)",
    ayuda: "Inciso 7: pagos por administración o dirección de que trata el art. 124 E.T. a no residentes o no domiciliados.",
    tarifa: 0.33, inciso: "art. 408 inc. 7", fuentes: [exteriorSourceIds.art408, exteriorSourceIds.art124],
  },
  {
    id: "presencia_economica_significativa", label: "Presencia económica significativa (venta de bienes / servicios digitales)",
    ayuda: "Inciso 8: no residentes con presencia económica significativa en Colombia que venden bienes o prestan servicios a usuarios ubicados en el país.",
    inciso: "art. 408 inc. 8", fuentes: [exteriorSourceIds.art408],
    bloqueo: {
      codigo: "PENDING_REVIEW_PES", titulo: "Presencia económica significativa: ZUNDA no calcula este caso",
      explicacion: "La retención del 10 % del inciso 8 del art. 408 solo procede si el no residente con presencia económica significativa NO optó por declarar el impuesto de renta, y los agentes de retención son los que señala el parágrafo 2 (emisores de tarjetas, pasarelas de pago y demás). ZUNDA no puede establecer ninguno de esos dos hechos por ti y no va a suponerlos.",
    },
  },
  {
    id: "dividendos", label: "Dividendos o participaciones",
    ayuda: "Distribución de utilidades a socios o accionistas no residentes.",
    fuentes: [exteriorSourceIds.art245],
    bloqueo: {
      codigo: "NOT_SUPPORTED_DIVIDENDOS", titulo: "Los dividendos no se rigen por el art. 408",
      explicacion: "Los dividendos y participaciones pagados a no residentes tienen tarifa propia en el art. 245 E.T., y la parte proveniente de utilidades no gravadas en cabeza de la sociedad se somete además a la tarifa del art. 240. ZUNDA no tiene cargada esa matriz y no le aplica el 20 % del art. 408, que no le corresponde.",
    },
  },
  {
    id: "otro_no_se", label: "Otro / no sé",
    ayuda: "ZUNDA solo calcula los conceptos del art. 408 que tiene parametrizados.",
    fuentes: [],
    bloqueo: {
      codigo: "NOT_SUPPORTED_CONCEPTO_EXTERIOR", titulo: "ZUNDA no puede clasificar este pago al exterior",
      explicacion: "Sin saber por qué concepto se paga no hay tarifa que aplicar. Hay conceptos con régimen propio fuera del art. 408 —transporte internacional (art. 414-1), contratos llave en mano (art. 412), profesores extranjeros (art. 411), otros conceptos (art. 415)— y ZUNDA no los tiene cargados. No se supone el 20 % general.",
    },
  },
];

export function buscarCategoria408(id: string): Art408Category | undefined {
  return categories408.find((c) => c.id === id);
}


