// What the result card of a withholding snapshot says, line by line. A stored
// snapshot's nested records arrive unchecked, so every inner field is read as text.
import { isPlainObject, type TaxSnapshot } from "../../rules";
import { isoTimeMs, textOf } from "../../base/format";
import { referenciaFuente } from "../../sources/source_register";
import { etiquetaTributo, formatoTarifa } from "../../withholding/display_texts";
import { pesosTexto } from "./money_text";

export interface CardLine {
  etiqueta: string;
  valor: string;
}

const dateOf: Readonly<Record<string, string>> = {
  user: "escrita por ti",
  suggested_default: "sugerida (hoy) y no modificada",
  invoice_confirmed: "confirmada desde la factura",
};

export function cardHeader(s: TaxSnapshot): string {
  return `${etiquetaTributo(s.tributo)} · ${s.concepto}`;
}

/** The line under the amount, or none when the snapshot has no motivo. */
export function reasonLine(motivo: string | undefined): string | undefined {
  if (motivo === undefined || motivo === "") return undefined;
  if (motivo === "RETENCION_CALCULADA") return "Retención a practicar.";
  return `Retención de $ 0: ${motivo.replace(/_/g, " ").toLowerCase()}.`;
}

function moneyText(v: unknown): string {
  return isPlainObject(v) && typeof v.minor === "number" ? pesosTexto({ minor: v.minor, currency: "COP" }) : "";
}

export function cardRows(s: TaxSnapshot): CardLine[] {
  const filas: CardLine[] = [];
  const put = (etiqueta: string, valor: string) => {
    if (valor !== "") filas.push({ etiqueta, valor });
  };
  put("Fecha de operación", s.operationDate ?? "");
  put(s.baseTipo === "iva" ? "IVA de la operación" : "Base", moneyText(s.base));
  const declared = isPlainObject(s.exterior) && s.exterior.origenTarifa === "declarada_por_usuario";
  put(declared ? "Tarifa (declarada por ti)" : "Tarifa", formatoTarifa(s.tarifa));
  if (isPlainObject(s.umbral)) {
    put("Base mínima", `${textOf(s.umbral.etiqueta)} · ${moneyText(s.umbral.valor)}`);
  }
  if (isPlainObject(s.regla)) {
    const r = s.regla;
    const ref = textOf(r.ruleRef);
    put("Regla", textOf(r.ruleLabel) + (ref !== "" ? ` · ${ref}` : ""));
    const desde = textOf(r.vigenteDesde);
    put("RuleSet", `${textOf(r.ruleSet)} · v${textOf(r.ruleSetVersion)}${desde !== "" ? ` · vigente desde ${desde}` : ""}`);
  }
  if (isPlainObject(s.exterior)) put("Artículo del convenio", textOf(s.exterior.articuloConvenio));
  put("Cómo se obtuvo", s.baseComoSeObtuvo ?? "");
  for (const line of s.desglose as readonly unknown[]) {
    if (!isPlainObject(line)) continue;
    const valor = moneyText(line.valor);
    if (valor !== "") filas.push({ etiqueta: textOf(line.concepto), valor });
  }
  return filas;
}

export function groundsText(s: TaxSnapshot): string {
  return s.fundamentos.map((id) => referenciaFuente(textOf(id))).join(" · ");
}

/** "Calculado el <local date and time>", with how the operation date was set. */
export function calculatedLine(s: TaxSnapshot): string {
  const when = isoTimeMs(s.calculadoEl);
  const text = when === null ? s.calculadoEl : new Date(when).toLocaleString("es-CO");
  const fuente = s.operationDateSource !== undefined ? dateOf[s.operationDateSource] : undefined;
  return `Calculado el ${text}${fuente !== undefined ? ` · fecha ${fuente}` : ""}`;
}
