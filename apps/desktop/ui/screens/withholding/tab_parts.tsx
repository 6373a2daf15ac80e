// The pieces every withholding tab is made of: the result card, the date field,
// the profile picker, the yes/no questions and the save control; fields come
// from the form kit. The history detail reuses the card with the row's note.
import { SAVE_FAILED, saveButtonRefusal, useSaveControl } from "../../base/save_control";
import type { ComponentChildren, VNode } from "preact";
import { useId, useState } from "preact/hooks";
import { triStateLabels, type TaxSnapshot, type TriState } from "../../rules";
import { DateField, SelectField, TextInput } from "../../base/fields/form_kit";
import { saveTaxSnapshot } from "../../base/commands";
import { ScrollBox } from "../../base/keyboard/scroll_area";
import { WithCodeBreaks } from "../../base/code_breaks";
import { objectOrEmpty, textOf, todayLocal } from "../../base/format";
import { filaHistorial, type HistoryMeta } from "../../withholding/history";
import type { TaxProfileView } from "../../withholding/profiles";
import { datosUsadosTexto } from "../../withholding/display_texts";
import { pesosTexto } from "./money_text";
import { cardHeader, cardRows, groundsText, calculatedLine, reasonLine } from "./result_card";
import "./withholding.css";

export function TabHeader({ titulo, texto }: { titulo: string; texto: string }): VNode {
  return (
    <header class="ret-cabeza">
      <h2>{titulo}</h2>
      <p class="tenue">{texto}</p>
    </header>
  );
}

/** A calculator tab: its heading, the form on the left and the result column on the right. */
export function Calculator({ titulo, texto, formulario, resultado }: {
  titulo: string; texto: string; formulario: ComponentChildren; resultado: ComponentChildren;
}): VNode {
  return (
    <div>
      <TabHeader titulo={titulo} texto={texto} />
      <div class="ret-calc">
        <div class="ret-form">{formulario}</div>
        <ScrollBox class="ret-resultado" axis="y" controls>{resultado}</ScrollBox>
      </div>
    </div>
  );
}

export function TarjetaResultado({ snapshot, nota }: { snapshot: TaxSnapshot; nota?: string | null }): VNode {
  const s = snapshot;
  const motivo = s.valor !== undefined ? reasonLine(s.motivo) : undefined;
  const datos = s.respuestas.length > 0 ? datosUsadosTexto(s) : "";
  const ground = groundsText(s);
  // A stored block is passed on unchecked: each of its fields is read as text.
  const b = objectOrEmpty(s.bloqueo);
  const bloqueo = { titulo: textOf(b.titulo), explicacion: textOf(b.explicacion), alternativa: textOf(b.alternativa) };
  const heading = useId();
  // Beside the form, the details scroll inside the card when room is short: the card is then a stop of the keyboard's.
  return (
    <ScrollBox as="article" class={`ret-tarjeta${s.valor === undefined ? " problema" : ""}`} axis="y" pinned=".ret-titular" labelledBy={heading}>
      <div class="ret-titular">
        <h3 id={heading}>{cardHeader(s)}</h3>
        {s.valor === undefined ? (
          <p class="ret-grande">{bloqueo.titulo || "Sin resultado"}</p>
        ) : (
          <>
            <p class="ret-grande">{pesosTexto(s.valor)}</p>
            {motivo !== undefined ? <p>{motivo}</p> : null}
          </>
        )}
      </div>
      <div class="ret-tarjeta-cuerpo">
        {s.valor === undefined ? (
          <>
            <p>{bloqueo.explicacion || "Falta información para calcular."}</p>
            {bloqueo.alternativa !== "" ? <p>Qué hacer: {bloqueo.alternativa}</p> : null}
            <p class="tenue">ZUNDA no muestra un valor cuando falta algo que cambia el resultado.</p>
          </>
        ) : null}
        <table class="ret-datos">
          <tbody>
            {cardRows(s).map((f, i) => <tr key={i}><th>{f.etiqueta}</th><td><WithCodeBreaks text={f.valor} /></td></tr>)}
          </tbody>
        </table>
        {s.advertencias.map((a, i) => <p key={i} class="advertencia">{String(a)}</p>)}
        {datos !== "" ? <p class="nota">Datos usados: {datos}</p> : null}
        {ground !== "" ? <p class="nota">Fundamento: {ground}</p> : null}
        <p class="nota">{calculatedLine(s)}</p>
        {nota ? <p class="nota">Nota: {nota}</p> : null}
      </div>
    </ScrollBox>
  );
}

export interface PaymentDate {
  fecha: string;
  fechaProcedencia: "user" | "suggested_default";
  // The field's text is no date: its message stands under it and nothing is saved.
  ilegible?: true;
}

/** Today, as a suggestion the user has not changed yet. */
export function suggestedPaymentDate(): PaymentDate {
  return { fecha: todayLocal(), fechaProcedencia: "suggested_default" };
}

export function PaymentDateField({ valor, onChange }: { valor: PaymentDate; onChange: (f: PaymentDate) => void }): VNode {
  const hint = valor.fechaProcedencia === "suggested_default"
    ? "Hoy, sugerida. Cámbiala si el pago fue otro día: la fecha decide la regla y la UVT."
    : "Escrita por ti.";
  return <DateField label="Fecha del pago o abono en cuenta" hint={hint} value={valor.fecha}
    onChange={(fecha, unread) => onChange(unread ? { fecha, fechaProcedencia: "user", ilegible: true } : { fecha, fechaProcedencia: "user" })} />;
}

export function ProfileSelector({ perfiles, valor, onChange }: {
  perfiles: readonly TaxProfileView[]; valor: string; onChange: (id: string) => void;
}): VNode {
  const hint = perfiles.length === 0
    ? "Vincula tu teléfono para traer tus perfiles tributarios."
    : "Las calidades del pagador salen del perfil, no se vuelven a preguntar.";
  const options = [
    { value: "", label: "Sin perfil · respondo aquí" },
    ...perfiles.map((p) => ({ value: p.id, label: p.nombre + (p.documento !== "" ? ` · ${p.documento}` : "") })),
  ];
  return <SelectField label="Perfil que paga" hint={hint} value={valor} options={options} onChange={onChange} />;
}

/** The result column before the amount is typed: a neutral hint, not a problem. */
export function PendingResult({ texto }: { texto: string }): VNode {
  return <article class="ret-tarjeta"><p class="tenue">{texto}</p></article>;
}

export function TriQuestion({ etiqueta, valor, onChange, orden = ["unknown", "yes", "no"] }: {
  etiqueta: string; valor: TriState; onChange: (v: TriState) => void; orden?: readonly TriState[];
}): VNode {
  return <SelectField label={etiqueta} value={valor} options={orden.map((v) => ({ value: v, label: triStateLabels[v] }))} onChange={onChange} />;
}

export function ProfileRole({ texto, valor }: { texto: string; valor: "yes" | "no" }): VNode {
  return <p class="ret-rol">{texto}<strong>{valor === "yes" ? "Sí" : "No"}</strong>.</p>;
}

export function ControlGuardar({ snapshot, meta, clave }: { snapshot: TaxSnapshot; meta: HistoryMeta; clave: string }): VNode {
  const [nota, setNota] = useState("");
  const control = useSaveControl(clave);
  const save = () => void control.save(() => saveTaxSnapshot(filaHistorial(snapshot, { ...meta, nota })));
  return (
    <div class="ret-guardar">
      <TextInput label="Nota para el historial" placeholder="Nota (opcional)" value={nota} onChange={setNota} />
      <button type="button" class="btn" {...saveButtonRefusal(control)} onClick={save}>
        {control.saved ? "Guardado en el historial" : "Guardar en el historial"}
      </button>
      {control.failure !== "" ? <p class="ret-pendiente">{SAVE_FAILED}</p> : null}
      <p class="nota">El historial guarda una fotografía: no se recalcula con reglas nuevas.</p>
    </div>
  );
}
