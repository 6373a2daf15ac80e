// The tax-history rows as the exports write them: 19 columns per saved
// calculation, read from the row and its frozen snapshot. A snapshot that does
// not read leaves its columns empty and says so; nothing is recalculated.
import { divideRounded, isPlainObject, type TaxSnapshot } from "../rules";
import type { TaxHistoryRow } from "../base/replies";
import { textOf } from "../base/format";
import { referenciaFuente } from "../withholding/sources";
import { readHistorySnapshot } from "../withholding/history";
import { datosUsadosTexto, etiquetaEstado, etiquetaTributo, formatoTarifa } from "../withholding/display_texts";
// The municipal sources join the source register when the register loads; an
// export opened before any ReteICA screen must still show their citations.
import "../municipal/ica_register";

export const historyExportColumns: readonly string[] = [
  "Fecha de operación", "Fecha de cálculo", "Tributo", "Concepto", "Perfil", "Proveedor", "Documento", "Base", "Tarifa",
  "Valor", "Estado", "Resultado", "RuleSet", "Versión", "Vigente desde", "Fundamentos", "Bloqueo o advertencias",
  "Procedencia de datos", "Nota",
];


export type CeldaHistorial = string | number | null;

/** Centavos to whole pesos, half-up; none stays none. */
export function pesosEnteros(minor: number | null | undefined): number | null {
  return minor === null || minor === undefined ? null : divideRounded(minor, 100, "half_up");
}

function bloqueoYAdvertencias(s: TaxSnapshot): string {
  const partes: string[] = [];
  if (isPlainObject(s.bloqueo)) partes.push(`${textOf(s.bloqueo.titulo)}: ${textOf(s.bloqueo.explicacion)}`);
  for (const a of s.advertencias) partes.push(textOf(a));
  return partes.filter((p) => p !== "").join(" | ");
}

export function historyExportRows(filas: readonly TaxHistoryRow[]): CeldaHistorial[][] {
  return filas.map((f) => {
    const s = readHistorySnapshot(f);
    return [
      f.operationDate ?? "",
      f.calculatedAt.slice(0, 19).replace("T", " "),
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
      s ? bloqueoYAdvertencias(s) : "",
      s ? datosUsadosTexto(s) : "Snapshot ilegible",
      f.note ?? "",
    ];
  });
}

