// The tax-history rows as the exports write them: 19 columns per saved
// calculation, read from the row and its frozen snapshot. A snapshot that does
// not read leaves its columns empty and says so; nothing is recalculated.
import { isPlainObject, nearestWholePeso, type TaxSnapshot } from "../rules";
import type { TaxHistoryRow } from "../base/replies";
import { textOf } from "../base/format";
import { referenciaFuente } from "../sources/source_register";
import { readHistorySnapshot } from "../withholding/history";
import { datosUsadosTexto, etiquetaEstado, etiquetaTributo, formatoTarifa } from "../withholding/display_texts";

export const historyExportColumns: readonly string[] = [
  "Fecha de operación", "Fecha de cálculo", "Tributo", "Concepto", "Perfil", "Proveedor", "Documento", "Base", "Tarifa",
  "Valor", "Estado", "Resultado", "RuleSet", "Versión", "Vigente desde", "Fundamentos", "Bloqueo o advertencias",
  "Procedencia de datos", "Nota",
];


export type HistoryCell = string | number | null;

/** Centavos to the nearest whole peso, halves toward positive infinity (-250 is -2); none stays none. */
export function pesosEnteros(minor: number | null | undefined): number | null {
  return minor === null || minor === undefined ? null : nearestWholePeso(minor);
}

/**
 * The calculation's stored instant as it is stored, in UTC: its first 19
 * characters with the "T" as a space, so 2026-03-01T15:04:05.123Z is
 * "2026-03-01 15:04:05" on any computer.
 */
export function calculationDateText(calculatedAt: string): string {
  return calculatedAt.slice(0, 19).replace("T", " ");
}

function blockAndWarnings(s: TaxSnapshot): string {
  const parts: string[] = [];
  if (isPlainObject(s.bloqueo)) parts.push(`${textOf(s.bloqueo.titulo)}: ${textOf(s.bloqueo.explicacion)}`);
  for (const a of s.advertencias) parts.push(textOf(a));
  return parts.filter((p) => p !== "").join(" | ");
}

export function historyExportRows(filas: readonly TaxHistoryRow[]): HistoryCell[][] {
  return filas.map((f) => {
    const s = readHistorySnapshot(f);
    return [
      f.operationDate ?? "",
      calculationDateText(f.calculatedAt),
      etiquetaTributo(f.tributo),
      f.concept,
      f.profileName ?? "",
      f.supplierName ?? "",
      f.supplierDocument ?? "",
      pesosEnteros(f.baseMinor),
      f.rate === null ? "" : formatoTarifa(f.rate),
      pesosEnteros(f.amountMinor),
      etiquetaEstado(f.state),
      f.blocked ? "Bloqueado: sin importe" : "Calculado",
      f.ruleset ?? "",
      f.rulesetVersion ?? "",
      s && isPlainObject(s.regla) ? textOf(s.regla.vigenteDesde) : "",
      s ? s.fundamentos.map((id) => referenciaFuente(textOf(id))).join("; ") : "",
      s ? blockAndWarnings(s) : "",
      s ? datosUsadosTexto(s) : "Snapshot ilegible",
      f.note ?? "",
    ];
  });
}

