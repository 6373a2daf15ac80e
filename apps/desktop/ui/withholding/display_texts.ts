// The display formats the withholding, calendar and history screens and their
// exports share: tax and state labels, the rate as a percentage, and the text
// of the data a result used with where each answer came from.
import { isPlainObject, percentEsCo, ratePercent, type TaxSnapshot } from "../rules";
import { labelOrCode } from "../base/labels";
import { textOf } from "../base/format";

export const tributoLabels: Readonly<Record<string, string>> = {
  retefuente: "ReteFuente",
  reteiva: "ReteIVA",
  pago_exterior: "Pago al exterior",
  reteica: "ReteICA",
  autorretencion: "Autorretención",
};

export const stateLabels: Readonly<Record<string, string>> = {
  PRODUCTIVE_VERIFIED: "Verificado",
  DEMO_ONLY: "Solo demostración",
  NOT_SUPPORTED: "No soportado",
  PENDING_REVIEW: "Pendiente de revisión",
};

const sourceWords: Readonly<Record<string, string>> = {
  user: "tú",
  profile: "perfil",
  supplier_memory: "historial del proveedor",
  suggested_default: "sugerido",
  calculation_confirmed: "confirmado en este cálculo",
  qr: "QR",
  pdf: "PDF",
  engine: "regla",
};

export function etiquetaTributo(tributo: string): string {
  return labelOrCode(tributoLabels, tributo);
}

/** Where an answer came from, in the words the screens use ("user" is "tú"). */
export function factSourceLabel(fuente: string): string {
  return labelOrCode(sourceWords, fuente);
}

export function etiquetaEstado(estado: string): string {
  return labelOrCode(stateLabels, estado);
}

/**
 * The rate in the texts of a payment abroad (its grounds, its breakdown and the
 * declared rate's answer): a whole percentage as it is, any other with exactly two
 * decimals, so 0.2 is "20 %" and 0.125 "12,50 %". Stored snapshots hold these
 * texts, which is why they do not share the screens' shorter form below.
 */
export function formatoPorcentaje(tarifa: number): string {
  const porCien = ratePercent(tarifa);
  const texto = Number.isInteger(porCien) ? String(porCien) : porCien.toFixed(2);
  return `${texto.replace(".", ",")} %`;
}

/** 0.025 is "2,5 %", 0.11 "11 %", 0 "0 %"; no rate is the empty text. */
export function formatoTarifa(tarifa: number | null | undefined): string {
  if (tarifa === null || tarifa === undefined || !Number.isFinite(tarifa)) return "";
  return percentEsCo(tarifa, 2);
}

/** "<etiqueta>: <valorLegible> (<source>)" per answer, joined with "; ". */
export function datosUsadosTexto(snapshot: Pick<TaxSnapshot, "respuestas">): string {
  // A stored snapshot's answers are passed on unchecked: one that is no object
  // is skipped, and each field is read as text.
  return snapshot.respuestas
    .filter((r) => isPlainObject(r))
    .map((r) => {
      const fuente = textOf(r?.fuente);
      return `${textOf(r?.etiqueta)}: ${textOf(r?.valorLegible)} (${factSourceLabel(fuente)})`;
    })
    .join("; ");
}
