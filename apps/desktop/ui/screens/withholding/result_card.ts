// What the result card of a withholding snapshot says, line by line. A stored
// snapshot's nested records arrive unchecked, so every inner field is read as text.
import { isPlainObject, type TaxSnapshot } from "../../rules";
import { textOf } from "../../base/format";
import { referenciaFuente } from "../../municipal/source_register";
import { etiquetaConjunto, etiquetaTributo, formatoTarifa } from "../../withholding/display_texts";
import { pesosTexto } from "./amount_input";

export interface LineaTarjeta {
  etiqueta: string;
  valor: string;
}

const fechaDe: Readonly<Record<string, string>> = {
  user: "escrita por ti",
  suggested_default: "sugerida (hoy) y no modificada",
  invoice_confirmed: "confirmada desde la factura",
};

const ID_DE_REGLA = /^[A-Z][A-Z0-9_]*_v\d+$/;

export function encabezadoTarjeta(s: TaxSnapshot): string {
  return `${etiquetaTributo(s.tributo)} · ${s.concepto}`;
}

/** The line under the amount, or none when the snapshot has no motivo. */
export function lineaMotivo(motivo: string | undefined): string | undefined {
  if (motivo === undefined || motivo === "") return undefined;
  if (motivo === "RETENCION_CALCULADA") return "Retención a practicar.";
  return `Retención de $ 0: ${motivo.replace(/_/g, " ").toLowerCase()}.`;
}

function dinero(v: unknown): string {
  return isPlainObject(v) && typeof v.minor === "number" ? pesosTexto({ minor: v.minor, currency: "COP" }) : "";
}

export function filasTarjeta(s: TaxSnapshot): LineaTarjeta[] {
  const filas: LineaTarjeta[] = [];
  const poner = (etiqueta: string, valor: string) => {
    if (valor !== "") filas.push({ etiqueta, valor });
  };
  poner("Fecha de operación", s.operationDate ?? "");
  poner(s.baseTipo === "iva" ? "IVA de la operación" : "Base", dinero(s.base));
  const declarada = isPlainObject(s.exterior) && s.exterior.origenTarifa === "declarada_por_usuario";
  poner(declarada ? "Tarifa (declarada por ti)" : "Tarifa", formatoTarifa(s.tarifa));
  if (isPlainObject(s.umbral)) {
    poner("Base mínima", `${textOf(s.umbral.etiqueta)} · ${dinero(s.umbral.valor)}`);
  }
  if (isPlainObject(s.regla)) {
    const r = s.regla;
    // A rule's own id ("RF_..._v1") means nothing to the user; a legal reference does.
    const ref = textOf(r.ruleRef);
    const legible = ref !== "" && !ID_DE_REGLA.test(ref);
    poner("Regla", textOf(r.ruleLabel) + (legible ? ` · ${ref}` : ""));
    const desde = textOf(r.vigenteDesde);
    const version = textOf(r.ruleSetVersion);
    poner("Reglas", `${etiquetaConjunto(textOf(r.ruleSet))}${version !== "" ? ` · versión ${version}` : ""}${desde !== "" ? ` · vigentes desde ${desde}` : ""}`);
  }
  if (isPlainObject(s.exterior)) poner("Artículo del convenio", textOf(s.exterior.articuloConvenio));
  poner("Cómo se obtuvo", s.baseComoSeObtuvo ?? "");
  for (const linea of s.desglose as readonly unknown[]) {
    if (!isPlainObject(linea)) continue;
    const valor = dinero(linea.valor);
    if (valor !== "") filas.push({ etiqueta: textOf(linea.concepto), valor });
  }
  return filas;
}

export function fundamentosTexto(s: TaxSnapshot): string {
  return s.fundamentos.map((id) => referenciaFuente(textOf(id))).join(" · ");
}

/** "Calculado el <local date and time>", with how the operation date was set. */
export function lineaCalculado(s: TaxSnapshot): string {
  const cuando = new Date(s.calculadoEl);
  const texto = Number.isNaN(cuando.getTime()) ? s.calculadoEl : cuando.toLocaleString("es-CO");
  const fuente = s.operationDateSource !== undefined ? fechaDe[s.operationDateSource] : undefined;
  return `Calculado el ${texto}${fuente !== undefined ? ` · fecha ${fuente}` : ""}`;
}
