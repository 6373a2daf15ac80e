// The screen of a tool defined as data: one field per definition field, the
// result of its calcular on every change, with copy and save buttons.
import type { VNode } from "preact";
import { useEffect, useRef, useState } from "preact/hooks";
import { Icon } from "../../base/icons";
import type { ToolDefinition, ToolField, ToolResult } from "../../rules/tool_definitions";
import { SelectField } from "../../base/fields/form_kit";
import { AmountField, wholePesosHint } from "../../base/fields/amount_field";
import { DecimalField, ToolFrame, SaveButton, TooLargePanel } from "./tool_frame";
import { exactRun, isTooLarge } from "./too_large";
import { pesos } from "../../base/format";
import { decimalEsCo } from "../../rules";

const COPIED_MS = 2500;

function initialValues(def: ToolDefinition): Record<string, string> {
  return Object.fromEntries(def.campos.map((c) => [c.id, c.valorInicial ?? ""]));
}

/** The value as the panel shows it: a plain number with up to 3 decimals, or pesos. */
export function shownValue(r: ToolResult): string {
  return r.formato === "numero" ? decimalEsCo(r.valor, 3) : pesos(r.valor);
}

function ToolInput({ campo, value, onChange }: { campo: ToolField; value: string; onChange: (v: string) => void }): VNode {
  // A refused amount hands on no amount, so that no result is made of it.
  if (campo.tipo === "moneda") {
    return <AmountField label={campo.etiqueta} hint={campo.ayuda} value={value} onChange={onChange} decimalRefusal={wholePesosHint("el valor")} />;
  }
  if (campo.tipo === "numero") return <DecimalField label={campo.etiqueta} hint={campo.ayuda} value={value} onChange={onChange} />;
  return <SelectField label={campo.etiqueta} hint={campo.ayuda} value={value} options={campo.opciones ?? []} onChange={onChange} />;
}

function CopyButton({ texto }: { texto: string }): VNode {
  const [copied, setCopied] = useState(false);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  useEffect(() => () => clearTimeout(timer.current), []);
  // Outside a secure context there is no clipboard at all: that counts as a failure too.
  const copy = () => {
    const write = navigator.clipboard?.writeText(texto) ?? Promise.reject(new Error("sin portapapeles"));
    write.then(() => {
      setCopied(true);
      clearTimeout(timer.current);
      timer.current = setTimeout(() => setCopied(false), COPIED_MS);
    }, () => {});
  };
  return (
    <button type="button" class="btn sec claro" onClick={copy}>
      <Icon name="copiar" size={17} />
      {copied ? "Copiado" : "Copiar resultado"}
    </button>
  );
}

function ToolResultView({ def, r, valores }: { def: ToolDefinition; r: ToolResult; valores: Record<string, string> }): VNode {
  const shown = shownValue(r);
  return (
    <div class="res">
      <div class="res-et">{r.etiqueta}</div>
      <div class="res-valor">{shown}</div>
      <p class="res-exp">{r.explicacion}</p>
      <div class="res-botones">
        <CopyButton texto={`${r.etiqueta}: ${shown}\n${r.explicacion}`} />
        <SaveButton guardado={{
          // A figure that is not pesos has no amount field: the label carries it, or it is lost.
          kind: def.kind, etiqueta: r.formato === "numero" ? `${r.etiqueta}: ${shown}` : r.etiqueta,
          monto: r.formato === "numero" ? undefined : r.valor,
          explicacion: r.explicacion, inputs: valores,
        }} />
      </div>
    </div>
  );
}

export function GenericTool({ def }: { def: ToolDefinition }): VNode {
  const [values, setValues] = useState(() => initialValues(def));
  const r = exactRun(() => def.calcular(values));
  const form = def.campos.map((c) => (
    <ToolInput key={c.id} campo={c} value={values[c.id] ?? ""} onChange={(v) => setValues((old) => ({ ...old, [c.id]: v }))} />
  ));
  return (
    <ToolFrame titulo={def.titulo} descripcion={def.descripcion} form={form}>
      {isTooLarge(r) ? (
        <TooLargePanel r={r} />
      ) : r.problema !== undefined ? (
        <div class="res problema">
          <p class="res-titulo">Falta información</p>
          <p class="res-linea">{r.problema}</p>
        </div>
      ) : (
        <ToolResultView def={def} r={r} valores={values} />
      )}
    </ToolFrame>
  );
}
