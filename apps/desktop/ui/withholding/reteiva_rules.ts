// VAT withholding (ReteIVA): the cases of arts. 437-1 to 437-5 of the tax
// statute, each with the share of the VAT that is withheld, and the two cases
// that cannot be calculated without facts ZUNDA does not hold.
import { statuteArticleSource, type LegalSource } from "../rules";
import type { DataBlock, RuleSetHeader } from "./rule_set";

export const reteIvaRuleSet: RuleSetHeader = {
  id: "RETEIVA_NACIONAL",
  version: "2026.08.1",
  efectivoDesde: "2020-01-01",
  revisadoPor: "ZUNDA",
  revisadoEl: "2026-08-22",
};

export const reteIvaSources: readonly LegalSource[] = [
  statuteArticleSource("437-1", "Retención en la fuente en el impuesto sobre las ventas", "2026-08-22"),
  statuteArticleSource("437-2", "Agentes de retención en el impuesto sobre las ventas", "2026-08-22"),
  statuteArticleSource("437-4", "Retención de IVA para venta de chatarra y otros bienes", "2026-08-22"),
  statuteArticleSource("437-5", "Retención de IVA para venta de tabaco en rama o sin elaborar", "2026-08-22"),
];

// The ids the cases and the engine cite, by name and in the catalogue's order.
export const reteIvaSourceIds = {
  art437_1: "et-art-437-1",
  art437_2: "et-art-437-2",
  art437_4: "et-art-437-4",
  art437_5: "et-art-437-5",
} as const;

export type ReteIvaSourceId = (typeof reteIvaSourceIds)[keyof typeof reteIvaSourceIds];

/** A case has its rate, a fraction of the VAT, or the blocking data of why it has none: never both, never neither. */
export type ReteivaCase = {
  id: string;
  label: string;
  ayuda: string;
  referencia?: string;
  fuentes: readonly ReteIvaSourceId[];
} & ({ tarifa: number; bloqueo?: undefined } | { tarifa?: undefined; bloqueo: DataBlock });

export const reteIvaCases: readonly ReteivaCase[] = [
  {
    id: "general", label: "Caso general",
    ayuda: "Compra de bienes o servicios gravados a un responsable de IVA en Colombia.",
    tarifa: 0.15, referencia: "Art. 437-1 E.T.", fuentes: [reteIvaSourceIds.art437_1],
  },
  {
    id: "servicios_desde_el_exterior", label: "Servicios gravados prestados desde el exterior por no residentes",
    ayuda: "El responsable que contrata con una persona o entidad sin residencia ni domicilio en Colombia retiene el IVA completo.",
    tarifa: 1, referencia: "Art. 437-2 num. 8 E.T.", fuentes: [reteIvaSourceIds.art437_2, reteIvaSourceIds.art437_1],
  },
  {
    id: "chatarra_siderurgicas", label: "Venta de chatarra a siderúrgicas",
    ayuda: "Chatarra de las partidas arancelarias 72.04, 74.04 y 76.02 vendida a siderúrgicas.",
    tarifa: 1, referencia: "Art. 437-4 E.T.", fuentes: [reteIvaSourceIds.art437_4],
  },
  {
    id: "tabaco_en_rama", label: "Venta de tabaco en rama o sin elaborar a empresas tabacaleras",
    ayuda: "Tabaco en rama o sin elaborar y desperdicios de tabaco de la partida 24.01.",
    tarifa: 1, referencia: "Art. 437-5 E.T.", fuentes: [reteIvaSourceIds.art437_5],
  },
  {
    id: "desperdicios_plomo", label: "Venta de desperdicios de plomo a fabricantes de baterías",
    ayuda: "Desperdicios y desechos de plomo de la partida 78.02.",
    tarifa: 1, referencia: "Art. 437-4 E.T. y normas concordantes", fuentes: [reteIvaSourceIds.art437_4],
  },
  {
    id: "tarifa_reducida_autorizada", label: "Tarifa reducida autorizada por la DIAN",
    ayuda: "Responsables con saldo a favor originado en retenciones de IVA durante seis períodos consecutivos, cuando la DIAN lo autorizó expresamente.",
    referencia: "Art. 437-1 par. E.T.", fuentes: [reteIvaSourceIds.art437_1],
    bloqueo: {
      codigo: "PENDING_REVIEW_TARIFA_REDUCIDA", titulo: "La tarifa reducida depende de una autorización individual",
      explicacion: "El parágrafo del art. 437-1 permite una retención menor a los responsables con saldo a favor originado en retenciones de IVA en seis períodos consecutivos, pero solo cuando la DIAN lo autoriza. ZUNDA no conoce esa autorización y no la presume.",
      alternativa: "Aplica la tarifa que indique el acto administrativo que te la concedió.",
    },
  },
  {
    id: "otro_no_se", label: "Otro / no sé",
    ayuda: "ZUNDA solo calcula los supuestos que tiene parametrizados.",
    fuentes: [],
    bloqueo: {
      codigo: "NOT_SUPPORTED_SUPUESTO_RETEIVA", titulo: "ZUNDA no puede clasificar esta operación para ReteIVA",
      explicacion: "Sin saber en qué supuesto encaja la operación no hay tarifa que aplicar. No se supone el 15 % general: hay supuestos de retención del 100 % que darían una cifra siete veces menor a la que corresponde.",
    },
  },
];

export function buscarSupuesto(id: string): ReteivaCase | undefined {
  return reteIvaCases.find((s) => s.id === id);
}
