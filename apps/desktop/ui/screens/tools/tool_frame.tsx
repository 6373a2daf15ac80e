// The pieces every tool screen is made of: the frame with its header, form card
// and result column; the whole-peso, months and rate inputs (fields come from the form kit);
// the empty, too-large and financial result panels; and the save-to-history button.
import { SAVE_FAILED, saveButtonRefusal, useSaveControl } from "../../base/save_control";
import type { ComponentChildren, VNode } from "preact";
import { saveLocalItem } from "../../base/commands";
import { nowIso, newDeskId } from "../../base/payloads";
import { calculationRecord, type CalculationToSave } from "./calculation_record";
import { rowsExplanation, FINANCIAL_GROUNDS, type FinancialResult } from "./financial_view";
import { monthsFieldText } from "./readings";
import { TextField } from "../../base/fields/form_kit";
import { ScrollBox } from "../../base/keyboard/scroll_area";
import { AmountField, wholePesosHint } from "../../base/fields/amount_field";
import { isTooLarge, type TooLarge } from "./too_large";
import "./tools.css";

export interface ToolFrameProps {
  titulo: string;
  descripcion: string;
  form: ComponentChildren;
  children: ComponentChildren;
}

export function ToolFrame({ titulo, descripcion, form, children }: ToolFrameProps): VNode {
  return (
    <div class="herr">
      <div class="herr-cab">
        <h2>{titulo}</h2>
        <p>{descripcion}</p>
      </div>
      <div class="herr-cuerpo">
        <div class="form">{form}</div>
        <ScrollBox class="herr-res" axis="y" controls>{children}</ScrollBox>
      </div>
    </div>
  );
}

type Change = (text: string) => void;

// The tools' amounts are whole pesos: text with centavos stays as typed, marked, and
// reads as no amount, so that no result and no save is made of it.
const WHOLE_PESOS = wholePesosHint("el valor");

export function PesosField({ label, value, onChange, placeholder }: {
  label: string; value: string; onChange: Change; placeholder?: string;
}): VNode {
  return <AmountField label={label} value={value} onChange={onChange} placeholder={placeholder}
    decimalRefusal={WHOLE_PESOS} refusedAsText />;
}

// "Plazo en meses" drops every non-digit as it is typed.
export function MonthsField({ value, onChange }: { value: string; onChange: Change }): VNode {
  return <TextField label="Plazo en meses" inputMode="numeric" keep={monthsFieldText} value={value} onChange={onChange} />;
}

// A number typed freely, with the decimal keyboard; the tool reads it.
export function DecimalField({ label, hint, value, onChange, placeholder }: {
  label: string; hint?: string; value: string; onChange: Change; placeholder?: string;
}): VNode {
  return <TextField label={label} hint={hint} inputMode="decimal" value={value} onChange={onChange} placeholder={placeholder} />;
}

export function EmptyResult({ texto }: { texto: string }): VNode {
  return <div class="res vacio-res">{texto}</div>;
}

// Its saved state lives as long as the panel that holds it: a panel that gives way
// to the empty state or to a problem takes it along.
export function SaveButton({ guardado }: { guardado: CalculationToSave }): VNode {
  const control = useSaveControl("");
  const save = () => void control.save(() => saveLocalItem("calculation", calculationRecord(guardado, newDeskId(), nowIso()), false));
  return (
    <>
      <button type="button" class="btn sec claro" {...saveButtonRefusal(control)} onClick={save}>
        {control.saved ? "Guardado en el historial" : "Guardar en el historial"}
      </button>
      {control.failure !== "" && <p class="res-fallo" role="status">{SAVE_FAILED}</p>}
    </>
  );
}

export function FinancialPanel({ r }: { r: FinancialResult }): VNode {
  return (
    <div class="res">
      <div class="res-et">{r.etiqueta}</div>
      <div class="res-valor">{r.cifra}</div>
      <table class="desglose" aria-label={`Desglose: ${r.etiqueta}`}>
        <tbody>
          {r.filas.map((f) => (
            <tr key={f.concepto}><th scope="row">{f.concepto}</th><td>{f.valor}</td></tr>
          ))}
        </tbody>
      </table>
      <div class="res-botones">
        <SaveButton guardado={{
          kind: r.kind, etiqueta: r.etiqueta, monto: r.monto, explicacion: rowsExplanation(r.filas), inputs: r.inputs,
        }} />
      </div>
      <p class="fundamentos">{FINANCIAL_GROUNDS}</p>
    </div>
  );
}

/** The too-large block, as the sanction screens show it. */
export function TooLargePanel({ r }: { r: TooLarge }): VNode {
  return (
    <div class="res problema">
      <p class="res-titulo"><strong>{r.titulo}</strong></p>
      <p class="res-linea">{r.explicacion}</p>
    </div>
  );
}

/** A financial tool's result column: its invitation while inputs are missing, the too-large block, or the result. */
export function FinancialOutcome({ r, empty, children }: {
  r: FinancialResult | TooLarge | null; empty: string; children?: ComponentChildren;
}): VNode {
  if (r === null) return <EmptyResult texto={empty} />;
  if (isTooLarge(r)) return <TooLargePanel r={r} />;
  return <><FinancialPanel r={r} />{children}</>;
}
