// The sanction and interest screens: a form of facts, the engine run on every
// change once the required facts are there, and one result panel for whatever
// the engine answers.
import type { VNode } from "preact";
import { useState } from "preact/hooks";
import { todayLocal } from "../../base/format";
import { correctionSanction } from "../../rules/correction";
import { moratoriumInterest } from "../../rules/interest";
import { lateFilingSanction } from "../../rules/late_filing";
import type { CorrectionActuacion, LateFilingActuacion, Reduction } from "../../rules/sanction_rules";
import { CheckField, DateField, SelectField } from "../../base/fields/form_kit";
import { PesosField, SaveButton, ToolFrame, EmptyResult } from "./tool_frame";
import {
  effectWithValue, runEngine, correctionInput, lateFilingInput, interestInput, amountLabel,
  panelSave, correctionInputs, lateFilingInputs, interestInputs, correctionActuacionOptions,
  lateFilingActuacionOptions, baseOptions, declarationOptions, effectOptions, reductionOptions,
  type ResultPanel, type LateFilingBaseKind, type EffectKind,
} from "./sanction_view";

interface PanelProps {
  panel: ResultPanel;
  titulo: string;
  kind: string;
  inputs: Record<string, string>;
}

// A table of its own in the accessibility tree, named by what it breaks down.
function Breakdown({ panel, titulo }: { panel: ResultPanel; titulo: string }): VNode | null {
  if (panel.desglose.length === 0) return null;
  return (
    <table class="desglose" aria-label={`Desglose: ${titulo}`}>
      <tbody>
        {panel.desglose.map((f, k) => (
          <tr key={k}><th scope="row">{f.concepto}</th><td class="detalle">{f.detalle}</td><td>{f.valor}</td></tr>
        ))}
      </tbody>
    </table>
  );
}

function PanelBody({ panel, titulo }: { panel: ResultPanel; titulo: string }): VNode {
  return (
    <>
      {panel.bloqueo && (
        <>
          <p class="res-titulo"><strong>{panel.bloqueo.titulo}</strong></p>
          <p class="res-linea">{panel.bloqueo.explicacion}</p>
          {panel.bloqueo.alternativa && <p class="res-linea">{panel.bloqueo.alternativa}</p>}
        </>
      )}
      <Breakdown panel={panel} titulo={titulo} />
      {panel.advertencias.map((a, k) => <p key={k} class="advertencia">{a}</p>)}
    </>
  );
}

// Two components, so that the save button's state ends when a problem replaces the amount.
function AmountPanel({ panel, titulo, kind, inputs }: PanelProps): VNode {
  return (
    <div class="res">
      <div class="res-et">{titulo}</div>
      <div class="res-valor">{panel.cifra}</div>
      <PanelBody panel={panel} titulo={titulo} />
      <div class="res-botones"><SaveButton guardado={panelSave(kind, titulo, panel, inputs)} /></div>
      {panel.fundamento && <p class="fundamentos">{panel.fundamento}</p>}
    </div>
  );
}

function ProblemPanel({ panel, titulo }: { panel: ResultPanel; titulo: string }): VNode {
  return (
    <div class="res problema">
      <PanelBody panel={panel} titulo={titulo} />
      {panel.fundamento && <p class="fundamentos">{panel.fundamento}</p>}
    </div>
  );
}

function EnginePanel(props: PanelProps): VNode {
  return props.panel.monto === undefined ? <ProblemPanel panel={props.panel} titulo={props.titulo} /> : <AmountPanel {...props} />;
}

const REDUCTION = "Reducción del art. 640";

// A form's fields as one record, with a setter per field.
function useFields<T extends object>(initial: T | (() => T)) {
  const [c, setC] = useState<T>(initial);
  const set = <K extends keyof T>(k: K) => (v: T[K]) => setC((old) => ({ ...old, [k]: v }));
  return [c, set] as const;
}

export function LateFilingTool(): VNode {
  const [c, set] = useFields({
    declaracion: declarationOptions[0].value, vencimiento: "", presentacion: "",
    actuacion: "sin_emplazamiento" as LateFilingActuacion, base: "con_impuesto" as LateFilingBaseKind, monto: "", saldoAFavor: "",
    reduccion: "ninguna" as Reduction,
  });
  const entrada = lateFilingInput(c);
  const form = (
    <>
      <SelectField label="Declaración" value={c.declaracion} options={declarationOptions} onChange={set("declaracion")} />
      <DateField label="Fecha de vencimiento" value={c.vencimiento} onChange={set("vencimiento")} />
      <DateField label="Fecha de presentación" value={c.presentacion} onChange={set("presentacion")} />
      <SelectField label="Actuación de la DIAN" value={c.actuacion} options={lateFilingActuacionOptions} onChange={set("actuacion")} />
      <SelectField label="Base de la sanción" value={c.base} options={baseOptions} onChange={set("base")} />
      <PesosField label={amountLabel[c.base]} value={c.monto} onChange={set("monto")} />
      {c.base !== "con_impuesto" && (
        <PesosField label="Saldo a favor (opcional)" value={c.saldoAFavor} onChange={set("saldoAFavor")} />
      )}
      <SelectField label={REDUCTION} hint="Elige la que corresponde según tu criterio profesional."
        value={c.reduccion} options={reductionOptions} onChange={set("reduccion")} />
    </>
  );
  return (
    <ToolFrame titulo="Sanción por extemporaneidad"
      descripcion="Artículos 641 y 642 del Estatuto Tributario, con sanción mínima (art. 639) y reducción (art. 640)." form={form}>
      {entrada
        ? <EnginePanel panel={runEngine(lateFilingSanction, entrada)} titulo="Sanción por extemporaneidad"
            kind="extemporaneidad" inputs={lateFilingInputs(c)} />
        : <EmptyResult texto="Completa las fechas y la base para ver la sanción con su desglose." />}
    </ToolFrame>
  );
}

export function CorrectionTool(): VNode {
  const [c, set] = useFields({
    declaracion: declarationOptions[0].value, vencimiento: "", inicial: "", correccion: "",
    actuacion: "antes_emplazamiento" as CorrectionActuacion, efecto: "mayor_valor_a_pagar" as EffectKind, diferencia: "",
    reduccion: "ninguna" as Reduction,
  });
  const entrada = correctionInput(c);
  const form = (
    <>
      <SelectField label="Declaración" value={c.declaracion} options={declarationOptions} onChange={set("declaracion")} />
      <DateField label="Fecha de vencimiento" value={c.vencimiento} onChange={set("vencimiento")} />
      <DateField label="Presentación de la declaración inicial" value={c.inicial} onChange={set("inicial")} />
      <DateField label="Fecha de la corrección" value={c.correccion} onChange={set("correccion")} />
      <SelectField label="Actuación de la DIAN" value={c.actuacion} options={correctionActuacionOptions} onChange={set("actuacion")} />
      <SelectField label="Efecto de la corrección" value={c.efecto} options={effectOptions} onChange={set("efecto")} />
      {effectWithValue(c.efecto) && (
        <PesosField label="Valor de la diferencia" value={c.diferencia} onChange={set("diferencia")} />
      )}
      <SelectField label={REDUCTION} value={c.reduccion} options={reductionOptions} onChange={set("reduccion")} />
    </>
  );
  return (
    <ToolFrame titulo="Sanción por corrección"
      descripcion="Artículo 644 del Estatuto Tributario, con el incremento por inicial extemporánea y reducción del art. 640."
      form={form}>
      {entrada
        ? <EnginePanel panel={runEngine(correctionSanction, entrada)} titulo="Sanción por corrección" kind="correccion"
            inputs={correctionInputs(c)} />
        : <EmptyResult texto="Completa las fechas y el efecto para ver la sanción con su desglose." />}
    </ToolFrame>
  );
}

export function InterestTool(): VNode {
  const [c, set] = useFields(() => ({ saldo: "", vence: "", paga: todayLocal(), abonosParciales: false }));
  const entrada = interestInput(c);
  const form = (
    <>
      <PesosField label="Saldo insoluto" value={c.saldo} onChange={set("saldo")} placeholder="Valor del impuesto o sanción" />
      <DateField label="Fecha de vencimiento" value={c.vence} onChange={set("vence")} />
      <DateField label="Fecha de pago" hint="Define la tasa que se usa: una sola, la vigente al pago." value={c.paga} onChange={set("paga")} />
      <CheckField label="Hubo abonos parciales" checked={c.abonosParciales} onChange={set("abonosParciales")} />
    </>
  );
  return (
    <ToolFrame titulo="Intereses de mora"
      descripcion="Artículos 634 y 635 del Estatuto Tributario, con la tasa verificada del período en que se paga." form={form}>
      {entrada
        ? <EnginePanel panel={runEngine(moratoriumInterest, entrada)} titulo="Intereses moratorios" kind="intereses"
            inputs={interestInputs(c)} />
        : <EmptyResult texto="Escribe el saldo y las fechas para ver el cálculo con su desglose." />}
    </ToolFrame>
  );
}
