// The pieces every withholding tab is made of: the result card, the date field,
// the profile picker, the yes/no questions and the save control; fields come
// from the form kit. The history detail reuses the card with the row's note.
import { SAVE_FAILED, useSaveControl } from "../../base/save_control";
import type { ComponentChildren, VNode } from "preact";
import { useState } from "preact/hooks";
import { triStateLabels, type TaxSnapshot, type TriState } from "../../rules";
import { DateField, Field, Select } from "../../base/form_kit";
import { saveTaxSnapshot } from "../../base/commands";
import { objectOrEmpty, textOf, todayLocal } from "../../base/format";
import { filaHistorial, type MetaHistorial } from "../../withholding/history";
import type { TaxProfileView } from "../../withholding/profiles";
import { datosUsadosTexto } from "../../withholding/display_texts";
import { pesosTexto } from "./amount_input";
import { encabezadoTarjeta, filasTarjeta, fundamentosTexto, lineaCalculado, lineaMotivo } from "./result_card";
import "./withholding.css";

export function Encabezado({ titulo, texto }: { titulo: string; texto: string }): VNode {
  return (
    <header class="ret-cabeza">
      <h2>{titulo}</h2>
      <p class="tenue">{texto}</p>
    </header>
  );
}

/** A calculator tab: its heading, the form on the left and the result column on the right. */
export function Calculadora({ titulo, texto, formulario, resultado }: {
  titulo: string; texto: string; formulario: ComponentChildren; resultado: ComponentChildren;
}): VNode {
  return (
    <div>
      <Encabezado titulo={titulo} texto={texto} />
      <div class="ret-calc">
        <div class="ret-form">{formulario}</div>
        <div class="ret-resultado">{resultado}</div>
      </div>
    </div>
  );
}

export function TarjetaResultado({ snapshot, nota }: { snapshot: TaxSnapshot; nota?: string | null }): VNode {
  const s = snapshot;
  const motivo = s.valor !== undefined ? lineaMotivo(s.motivo) : undefined;
  const datos = s.respuestas.length > 0 ? datosUsadosTexto(s) : "";
  const fundamento = fundamentosTexto(s);
  // A stored block is passed on unchecked: each of its fields is read as text.
  const b = objectOrEmpty(s.bloqueo);
  const bloqueo = { titulo: textOf(b.titulo), explicacion: textOf(b.explicacion), alternativa: textOf(b.alternativa) };
  return (
    <article class={`ret-tarjeta${s.valor === undefined ? " problema" : ""}`}>
      <h3>{encabezadoTarjeta(s)}</h3>
      {s.valor === undefined ? (
        <>
          <p class="ret-grande">{bloqueo.titulo || "Sin resultado"}</p>
          <p>{bloqueo.explicacion || "Falta información para calcular."}</p>
          {bloqueo.alternativa !== "" ? <p>Qué hacer: {bloqueo.alternativa}</p> : null}
          <p class="tenue">ZUNDA no muestra un valor cuando falta algo que cambia el resultado.</p>
        </>
      ) : (
        <>
          <p class="ret-grande">{pesosTexto(s.valor)}</p>
          {motivo !== undefined ? <p>{motivo}</p> : null}
        </>
      )}
      <table class="ret-datos">
        <tbody>
          {filasTarjeta(s).map((f, i) => <tr key={i}><th>{f.etiqueta}</th><td>{f.valor}</td></tr>)}
        </tbody>
      </table>
      {s.advertencias.map((a, i) => <p key={i} class="advertencia">{String(a)}</p>)}
      {datos !== "" ? <p class="nota">Datos usados: {datos}</p> : null}
      {fundamento !== "" ? <p class="nota">Fundamento: {fundamento}</p> : null}
      <p class="nota">{lineaCalculado(s)}</p>
      {nota ? <p class="nota">Nota: {nota}</p> : null}
    </article>
  );
}

export interface Fecha {
  fecha: string;
  fechaProcedencia: "user" | "suggested_default";
}

/** Today, as a suggestion the user has not changed yet. */
export function fechaSugerida(): Fecha {
  return { fecha: todayLocal(), fechaProcedencia: "suggested_default" };
}

export function CampoFecha({ valor, cambiar }: { valor: Fecha; cambiar: (f: Fecha) => void }): VNode {
  const pista = valor.fechaProcedencia === "suggested_default"
    ? "Hoy, sugerida. Cámbiala si el pago fue otro día: la fecha decide la regla y la UVT."
    : "Escrita por ti.";
  return <DateField label="Fecha del pago o abono en cuenta" hint={pista} value={valor.fecha}
    onChange={(fecha) => cambiar({ fecha, fechaProcedencia: "user" })} />;
}

export function SelectorPerfil({ perfiles, valor, cambiar }: {
  perfiles: readonly TaxProfileView[]; valor: string; cambiar: (id: string) => void;
}): VNode {
  const pista = perfiles.length === 0
    ? "Vincula tu teléfono para traer tus perfiles tributarios."
    : "Las calidades del pagador salen del perfil, no se vuelven a preguntar.";
  const opciones = [
    { value: "", label: "Sin perfil · respondo aquí" },
    ...perfiles.map((p) => ({ value: p.id, label: p.nombre + (p.documento !== "" ? ` · ${p.documento}` : "") })),
  ];
  return <Field label="Perfil que paga" hint={pista}><Select value={valor} options={opciones} onChange={cambiar} /></Field>;
}

/** What a whole-peso field says while its text carries centavos; `nombre` is "la base" or "el valor". */
export function enPesosEnteros(nombre: string): string {
  return `Escribe ${nombre} en pesos enteros, sin centavos.`;
}

/** The result column before the amount is typed: a neutral hint, not a problem. */
export function ResultadoPendiente({ texto }: { texto: string }): VNode {
  return <article class="ret-tarjeta"><p class="tenue">{texto}</p></article>;
}

export function PreguntaTri({ etiqueta, valor, cambiar, orden = ["unknown", "yes", "no"] }: {
  etiqueta: string; valor: TriState; cambiar: (v: TriState) => void; orden?: readonly TriState[];
}): VNode {
  return (
    <Field label={etiqueta}>
      <Select value={valor} options={orden.map((v) => ({ value: v, label: triStateLabels[v] }))} onChange={cambiar} />
    </Field>
  );
}

export function RolDelPerfil({ texto, valor }: { texto: string; valor: "yes" | "no" }): VNode {
  return <p class="ret-rol">{texto}<strong>{valor === "yes" ? "Sí" : "No"}</strong>.</p>;
}

export function ControlGuardar({ snapshot, meta, clave }: { snapshot: TaxSnapshot; meta: MetaHistorial; clave: string }): VNode {
  const [nota, setNota] = useState("");
  const control = useSaveControl(clave);
  const guardar = () => void control.save(() => saveTaxSnapshot(filaHistorial(snapshot, { ...meta, nota })));
  const guardado = control.saved;
  return (
    <div class="ret-guardar">
      <input type="text" placeholder="Nota (opcional)" aria-label="Nota para el historial" value={nota}
        onInput={(e) => setNota(e.currentTarget.value)} />
      <button type="button" class="btn" disabled={guardado || control.busy} onClick={guardar}>
        {guardado ? "Guardado en el historial" : "Guardar en el historial"}
      </button>
      {control.failure !== "" ? <p class="ret-pendiente">{SAVE_FAILED}</p> : null}
      <p class="nota">El historial guarda una fotografía: no se recalcula con reglas nuevas.</p>
    </div>
  );
}
