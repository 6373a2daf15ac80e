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
import { Campo, CampoDecimal, CampoMeses, CampoMonto, HerrFrame, PanelFinanciero, ResultadoVacio, Selector } from "./tool_frame";

function TipoTasa({ value, onChange }: { value: RateType; onChange: (t: RateType) => void }): VNode {
  return <Campo etiqueta="Tipo de tasa"><Selector value={value} opciones={rateTypes} onChange={onChange} /></Campo>;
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
      <Campo etiqueta="Valor del préstamo"><CampoMonto value={monto} onChange={setMonto} /></Campo>
      <TipoTasa value={tipoTasa} onChange={setTipoTasa} />
      <Campo etiqueta="Tasa (%)"><CampoDecimal value={tasa} onChange={setTasa} placeholder="Ej.: 24,5" /></Campo>
      <Campo etiqueta="Plazo en meses"><CampoMeses value={meses} onChange={setMeses} /></Campo>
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
      <Campo etiqueta="Tasa (%)"><CampoDecimal value={tasa} onChange={setTasa} placeholder="Ej.: 28" /></Campo>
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
      <Campo etiqueta="¿Qué quieres calcular?"><Selector value={modo} opciones={modosAhorro} onChange={setModo} /></Campo>
      <Campo etiqueta="Capital inicial"><CampoMonto value={inicial} onChange={setInicial} /></Campo>
      {modo === "saldo"
        ? <Campo etiqueta="Aporte mensual"><CampoMonto value={aporte} onChange={setAporte} /></Campo>
        : <Campo etiqueta="Meta de ahorro"><CampoMonto value={meta} onChange={setMeta} /></Campo>}
      <TipoTasa value={tipoTasa} onChange={setTipoTasa} />
      <Campo etiqueta="Tasa (%)"><CampoDecimal value={tasa} onChange={setTasa} /></Campo>
      <Campo etiqueta="Plazo en meses"><CampoMeses value={meses} onChange={setMeses} /></Campo>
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
