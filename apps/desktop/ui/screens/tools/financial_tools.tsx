// The three financial tool screens: loan and instalments, rate conversion, and
// savings and goals. Each keeps its field texts while it is shown and recomputes
// on every change.
import type { VNode } from "preact";
import { useMemo, useState } from "preact/hooks";
import { rateTypes, type RateType } from "../../rules/financial";
import {
  calculateLoan, amortizationRows, readLoan, savingsModes, savingsResult, loanResult, ratesResult,
  type SavingsMode,
} from "./financial_view";
import { SelectField } from "../../base/fields/form_kit";
import { ScrollBox } from "../../base/keyboard/scroll_area";
import { DecimalField, MonthsField, PesosField, ToolFrame, FinancialOutcome } from "./tool_frame";

function RateTypeSelect({ value, onChange }: { value: RateType; onChange: (t: RateType) => void }): VNode {
  return <SelectField label="Tipo de tasa" value={value} options={rateTypes} onChange={onChange} />;
}

export function LoanTool(): VNode {
  const [amount, setAmount] = useState("");
  const [rateType, setRateType] = useState<RateType>("EA");
  const [tasa, setTasa] = useState("");
  const [months, setMonths] = useState("");
  const fields = { monto: amount, tipoTasa: rateType, tasa, meses: months };
  const datos = readLoan(fields);
  // The schedule (up to 600 rows) is rebuilt only when the loan itself changes.
  const schedule = useMemo(() => (datos ? calculateLoan(datos) : null), [datos?.principal, datos?.i, datos?.meses]);
  const form = (
    <>
      <PesosField label="Valor del préstamo" value={amount} onChange={setAmount} />
      <RateTypeSelect value={rateType} onChange={setRateType} />
      <DecimalField label="Tasa (%)" value={tasa} onChange={setTasa} placeholder="Ej.: 24,5" />
      <MonthsField value={months} onChange={setMonths} />
    </>
  );
  return (
    <ToolFrame titulo="Préstamo y cuotas" descripcion="Cuota fija con amortización a capital (sistema francés) y tabla mes a mes."
      form={form}>
      <FinancialOutcome r={datos && schedule ? loanResult(fields, datos.i, schedule) : null}
        empty="Escribe el valor, la tasa y el plazo para ver la cuota y la tabla de amortización.">
        {schedule && <AmortizationTable filas={amortizationRows(schedule)} />}
      </FinancialOutcome>
    </ToolFrame>
  );
}

function AmortizationTable({ filas }: { filas: string[][] }): VNode {
  return (
    <ScrollBox class="amortizacion" axis="both" pinned="thead" label="Tabla de amortización">
      <table class="tabla" aria-label="Amortización mes a mes">
        <thead><tr><th>Mes</th><th>Interés</th><th>Abono a capital</th><th>Saldo</th></tr></thead>
        <tbody>
          {filas.map((f) => <tr key={f[0]}>{f.map((c, k) => <td key={k}>{c}</td>)}</tr>)}
        </tbody>
      </table>
    </ScrollBox>
  );
}

export function RatesTool(): VNode {
  const [rateType, setRateType] = useState<RateType>("EA");
  const [tasa, setTasa] = useState("");
  const r = ratesResult({ tipoTasa: rateType, tasa });
  const form = (
    <>
      <RateTypeSelect value={rateType} onChange={setRateType} />
      <DecimalField label="Tasa (%)" value={tasa} onChange={setTasa} placeholder="Ej.: 28" />
    </>
  );
  return (
    <ToolFrame titulo="Conversión de tasas"
      descripcion="Equivalencias entre tasa efectiva anual, efectiva mensual y nominal mensual vencida." form={form}>
      <FinancialOutcome r={r} empty="Escribe una tasa para ver sus equivalencias." />
    </ToolFrame>
  );
}

export function SavingsTool(): VNode {
  const [modo, setModo] = useState<SavingsMode>("saldo");
  const [inicial, setInicial] = useState("");
  const [contribution, setContribution] = useState("");
  const [goal, setGoal] = useState("");
  const [rateType, setRateType] = useState<RateType>("EA");
  const [tasa, setTasa] = useState("");
  const [months, setMonths] = useState("");
  const r = savingsResult({ modo, inicial, aporte: contribution, meta: goal, tipoTasa: rateType, tasa, meses: months });
  const form = (
    <>
      <SelectField label="¿Qué quieres calcular?" value={modo} options={savingsModes} onChange={setModo} />
      <PesosField label="Capital inicial" value={inicial} onChange={setInicial} />
      {modo === "saldo"
        ? <PesosField label="Aporte mensual" value={contribution} onChange={setContribution} />
        : <PesosField label="Meta de ahorro" value={goal} onChange={setGoal} />}
      <RateTypeSelect value={rateType} onChange={setRateType} />
      <DecimalField label="Tasa (%)" value={tasa} onChange={setTasa} />
      <MonthsField value={months} onChange={setMonths} />
    </>
  );
  return (
    <ToolFrame titulo="Ahorro y metas"
      descripcion="Proyecta tu ahorro con aportes mensuales vencidos, o calcula cuánto aportar para llegar a una meta."
      form={form}>
      <FinancialOutcome r={r} empty="Completa los datos para ver la proyección." />
    </ToolFrame>
  );
}
