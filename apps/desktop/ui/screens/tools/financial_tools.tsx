// The three financial tool screens: loan and instalments, rate conversion, and
// savings and goals. Each keeps its field texts while it is shown and recomputes
// on every change.
import type { VNode } from "preact";
import { useMemo, useState } from "preact/hooks";
import { rateTypes, type RateType } from "../../rules/financial";
import {
  calcularPrestamo, filasAmortizacion, leerPrestamo, modosAhorro, resultadoAhorro, resultadoPrestamo, resultadoTasas,
  type ModoAhorro,
} from "./financial_view";
import { AmountField, Field, Select } from "../../base/form_kit";
import { CampoDecimal, CampoMeses, HerrFrame, PanelFinanciero, ResultadoVacio } from "./tool_frame";

function TipoTasa({ value, onChange }: { value: RateType; onChange: (t: RateType) => void }): VNode {
  return <Field label="Tipo de tasa"><Select value={value} options={rateTypes} onChange={onChange} /></Field>;
}

export function Prestamo(): VNode {
  const [monto, setMonto] = useState("");
  const [tipoTasa, setTipoTasa] = useState<RateType>("EA");
  const [tasa, setTasa] = useState("");
  const [meses, setMeses] = useState("");
  const campos = { monto, tipoTasa, tasa, meses };
  const datos = leerPrestamo(campos);
  // The schedule (up to 600 rows) is rebuilt only when the loan itself changes.
  const prestamo = useMemo(() => (datos ? calcularPrestamo(datos) : null), [datos?.principal, datos?.i, datos?.meses]);
  const form = (
    <>
      <AmountField label="Valor del préstamo" value={monto} onChange={setMonto} />
      <TipoTasa value={tipoTasa} onChange={setTipoTasa} />
      <Field label="Tasa (%)"><CampoDecimal value={tasa} onChange={setTasa} placeholder="Ej.: 24,5" /></Field>
      <Field label="Plazo en meses"><CampoMeses value={meses} onChange={setMeses} /></Field>
    </>
  );
  return (
    <HerrFrame titulo="Préstamo y cuotas" descripcion="Cuota fija con amortización a capital (sistema francés) y tabla mes a mes."
      form={form}>
      {datos && prestamo ? (
        <>
          <PanelFinanciero r={resultadoPrestamo(campos, datos.i, prestamo)} />
          <TablaAmortizacion filas={filasAmortizacion(prestamo)} />
        </>
      ) : (
        <ResultadoVacio texto="Escribe el valor, la tasa y el plazo para ver la cuota y la tabla de amortización." />
      )}
    </HerrFrame>
  );
}

function TablaAmortizacion({ filas }: { filas: string[][] }): VNode {
  return (
    <div class="amortizacion">
      <table class="tabla">
        <thead><tr><th>Mes</th><th>Interés</th><th>Abono a capital</th><th>Saldo</th></tr></thead>
        <tbody>
          {filas.map((f) => <tr key={f[0]}>{f.map((c, k) => <td key={k}>{c}</td>)}</tr>)}
        </tbody>
      </table>
    </div>
  );
}

export function Tasas(): VNode {
  const [tipoTasa, setTipoTasa] = useState<RateType>("EA");
  const [tasa, setTasa] = useState("");
  const r = resultadoTasas({ tipoTasa, tasa });
  const form = (
    <>
      <TipoTasa value={tipoTasa} onChange={setTipoTasa} />
      <Field label="Tasa (%)"><CampoDecimal value={tasa} onChange={setTasa} placeholder="Ej.: 28" /></Field>
    </>
  );
  return (
    <HerrFrame titulo="Conversión de tasas"
      descripcion="Equivalencias entre tasa efectiva anual, efectiva mensual y nominal mensual vencida." form={form}>
      {r ? <PanelFinanciero r={r} /> : <ResultadoVacio texto="Escribe una tasa para ver sus equivalencias." />}
    </HerrFrame>
  );
}

export function Ahorro(): VNode {
  const [modo, setModo] = useState<ModoAhorro>("saldo");
  const [inicial, setInicial] = useState("");
  const [aporte, setAporte] = useState("");
  const [meta, setMeta] = useState("");
  const [tipoTasa, setTipoTasa] = useState<RateType>("EA");
  const [tasa, setTasa] = useState("");
  const [meses, setMeses] = useState("");
  const r = resultadoAhorro({ modo, inicial, aporte, meta, tipoTasa, tasa, meses });
  const form = (
    <>
      <Field label="¿Qué quieres calcular?"><Select value={modo} options={modosAhorro} onChange={setModo} /></Field>
      <AmountField label="Capital inicial" value={inicial} onChange={setInicial} />
      {modo === "saldo"
        ? <AmountField label="Aporte mensual" value={aporte} onChange={setAporte} />
        : <AmountField label="Meta de ahorro" value={meta} onChange={setMeta} />}
      <TipoTasa value={tipoTasa} onChange={setTipoTasa} />
      <Field label="Tasa (%)"><CampoDecimal value={tasa} onChange={setTasa} /></Field>
      <Field label="Plazo en meses"><CampoMeses value={meses} onChange={setMeses} /></Field>
    </>
  );
  return (
    <HerrFrame titulo="Ahorro y metas"
      descripcion="Proyecta tu ahorro con aportes mensuales vencidos, o calcula cuánto aportar para llegar a una meta."
      form={form}>
      {r ? <PanelFinanciero r={r} /> : <ResultadoVacio texto="Completa los datos para ver la proyección." />}
    </HerrFrame>
  );
}
