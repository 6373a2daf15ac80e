// The side-panel editors of agenda events, invoices and profiles. Each holds
// its form from the moment it opens; saving writes the whole new version of
// the record and closes the panel, and a failed save keeps the form as typed.
import { saveButtonRefusal, useSaveControl } from "../../base/save_control";
import type { ComponentChildren, VNode } from "preact";
import { useEffect, useRef, useState } from "preact/hooks";
import { saveLocalItem } from "../../base/commands";
import { todayLocal, type Loose } from "../../base/format";
import { Icon } from "../../base/icons";
import { newDeskId, nowIso } from "../../base/payloads";
import { recordKey, type SectionRecord } from "../../base/records_model";
import { agendaForm, agendaPayload, agendaProfileOptions, agendaTypeOptions, answerOptions, invoiceForm, invoicePayload, kindOptions, municipalitiesLine, personTypeOptions, priorityOptions, profileForm, profilePayload, roleOptions, totalPlaceholder, vatOptions, WITHHOLDING_ROLES, type SaveOutcome } from "./editor_forms";
import { DateField, SelectField, TextField, type Option } from "../../base/fields/form_kit";
import { closesOnEscape } from "../../base/keyboard/row_keys";
import "./records_browser.css";

/** An editor's close action: told the saved record's key (the rows' id) when it closes on a save. */
export type CloseEditor = (saved?: string) => void;

// Validates, saves and closes; the error line shows why not.
function useSave(tipo: string, push: boolean, onClose: CloseEditor) {
  const [invalid, setInvalid] = useState("");
  // The panel closes once saved, so its inputs never change under the control.
  const control = useSaveControl("");
  // A save that ends after the panel was closed (Escape meanwhile) closes nothing more.
  const open = useRef(true);
  useEffect(() => () => { open.current = false; }, []);
  const save = async (built: SaveOutcome) => {
    if (!built.ok) {
      setInvalid(built.error);
      return;
    }
    setInvalid("");
    if (await control.save(() => saveLocalItem(tipo, built.payload, push)) && open.current) onClose(recordKey(tipo, built.payload, ""));
  };
  return { error: invalid || control.failure, refusal: saveButtonRefusal(control), save };
}

function useFocus<T extends HTMLElement>() {
  const ref = useRef<T>(null);
  useEffect(() => ref.current?.focus(), []);
  return ref;
}

interface PanelProps {
  label: string;
  heading: string;
  onClose: CloseEditor;
  error: string;
  saveLabel: string;
  refusal: ReturnType<typeof saveButtonRefusal>;
  onSave: () => void;
  hint: string;
  children: ComponentChildren;
}

function Panel(p: PanelProps): VNode {
  return (
    <aside class="panel-lateral" aria-label={p.label} onKeyDown={closesOnEscape(() => p.onClose())}>
      <div class="panel-cabeza">
        <h3>{p.heading}</h3>
        <button type="button" class="icono" aria-label="Cerrar" title="Cerrar" onClick={() => p.onClose()}><Icon name="cerrar" /></button>
      </div>
      <form class="panel-campos" onSubmit={(e) => { e.preventDefault(); p.onSave(); }}>
        {p.children}
        {p.error !== "" && <p class="nota error" role="alert">{p.error}</p>}
        <button type="submit" class="btn" {...p.refusal}>{p.saveLabel}</button>
        <p class="tenue">{p.hint}</p>
      </form>
    </aside>
  );
}

export interface AgendaEventEditorProps {
  duenio: string;
  perfiles: readonly SectionRecord[];
  record: Loose | null;
  onClose: CloseEditor;
}

export function AgendaEventEditor({ duenio, perfiles, record, onClose }: AgendaEventEditorProps): VNode {
  const [form, setForm] = useState(() => agendaForm(record, todayLocal()));
  const set = (k: keyof typeof form) => (v: string) => setForm((f) => ({ ...f, [k]: v }));
  const { error, refusal, save } = useSave("organizer_item", true, onClose);
  const focus = useFocus<HTMLInputElement>();
  const editing = record !== null;
  const profileOptions = agendaProfileOptions(perfiles);
  return (
    <Panel label="Evento" heading={editing ? "Editar evento" : "Nuevo evento"} onClose={onClose} error={error} refusal={refusal}
      saveLabel={editing ? "Guardar cambios" : "Guardar evento"}
      hint="Llegará a tu celular la próxima vez que lo sincronices con este computador."
      onSave={() => void save(agendaPayload(form, record, duenio, nowIso(), newDeskId()))}>
      <TextField label="Título" value={form.titulo} onChange={set("titulo")} inputRef={focus} />
      <SelectField label="Tipo" value={form.tipo} options={agendaTypeOptions} onChange={set("tipo")} />
      <DateField label="Fecha" value={form.fecha} onChange={set("fecha")} />
      <SelectField label="Prioridad" value={form.prioridad} options={priorityOptions} onChange={set("prioridad")} />
      {perfiles.length > 0 && (
        <SelectField label="Perfil" value={form.perfil} options={[{ value: "", label: "Sin perfil" }, ...profileOptions]} onChange={set("perfil")} />
      )}
      <TextField label="Notas" value={form.notas} onChange={set("notas")} />
    </Panel>
  );
}

export interface InvoiceEditorProps {
  record: Loose | null;
  onClose: CloseEditor;
}

export function InvoiceEditor({ record, onClose }: InvoiceEditorProps): VNode {
  const [form, setForm] = useState(() => invoiceForm(record, todayLocal()));
  const set = (k: keyof typeof form) => (v: string) => setForm((f) => ({ ...f, [k]: v }));
  const { error, refusal, save } = useSave("invoice_capture", false, onClose);
  const focus = useFocus<HTMLInputElement>();
  const editing = record !== null;
  return (
    <Panel label="Factura" heading={editing ? "Editar factura" : "Nueva factura"} onClose={onClose} error={error} refusal={refusal}
      saveLabel={editing ? "Guardar cambios" : "Guardar factura"}
      hint="Las facturas del redirazora se quedan en este computador; el total se suma solo si lo dejas vacío."
      onSave={() => void save(invoicePayload(form, record, nowIso(), newDeskId()))}>
      <DateField label="Fecha" value={form.fecha} onChange={set("fecha")} />
      <TextField label="N.º de factura" value={form.numero} onChange={set("numero")} />
      <TextField label="Emisor" value={form.emisor} onChange={set("emisor")} inputRef={focus} />
      <TextField label="NIT del emisor" value={form.nit} onChange={set("nit")} />
      <TextField label="Subtotal" inputMode="decimal" value={form.subtotal} onChange={set("subtotal")} />
      <TextField label="IVA" inputMode="decimal" value={form.iva} onChange={set("iva")} />
      <TextField label="Total" inputMode="decimal" value={form.total} onChange={set("total")} placeholder={totalPlaceholder(form)} />
      <TextField label="Nota" value={form.nota} onChange={set("nota")} />
    </Panel>
  );
}

export interface ProfileEditorProps {
  tipo: string; // tax_profile or workspace_profile
  record: Loose;
  onClose: CloseEditor;
}

const ARCHIVED_OPTIONS: readonly Option[] = [{ value: "no", label: "No" }, { value: "si", label: "Sí" }];

export function ProfileEditor({ tipo, record, onClose }: ProfileEditorProps): VNode {
  const [form, setForm] = useState(() => profileForm(tipo, record));
  const set = (k: "nombre" | "rol" | "clase" | "documento" | "dv" | "persona" | "iva" | "notas") =>
    (v: string) => setForm((f) => ({ ...f, [k]: v }));
  const { error, refusal, save } = useSave(tipo, true, onClose);
  const focus = useFocus<HTMLInputElement>();
  const tax = tipo === "tax_profile";
  const municipios = tax ? municipalitiesLine(record) : "";
  return (
    <Panel label="Perfil" heading="Editar perfil" onClose={onClose} error={error} refusal={refusal} saveLabel="Guardar cambios"
      hint="El cambio llega a tu celular en la próxima sincronización. Si el mismo perfil se edita en los dos lados, se queda la edición más reciente."
      onSave={() => void save(profilePayload(tipo, form, record, nowIso()))}>
      <TextField label={tax ? "Razón social o nombre" : "Nombre del perfil"} value={form.nombre} onChange={set("nombre")} inputRef={focus} />
      {!tax && <>
        <SelectField label="Rol" value={form.rol} options={roleOptions} onChange={set("rol")} />
        <SelectField label="Tipo" value={form.clase} options={kindOptions} onChange={set("clase")} />
        <SelectField label="Archivado" value={form.archivado} options={ARCHIVED_OPTIONS}
          onChange={(v) => setForm((f) => ({ ...f, archivado: v === "si" ? "si" : "no" }))} />
      </>}
      {tax && <>
        <TextField label="Documento o NIT (sin puntos)" inputMode="numeric" value={form.documento} onChange={set("documento")} />
        <TextField label="Dígito de verificación" inputMode="numeric" maxLength={1} value={form.dv} onChange={set("dv")} />
        <SelectField label="Tipo de persona" value={form.persona} options={personTypeOptions} onChange={set("persona")} />
        <SelectField label="IVA" value={form.iva} options={vatOptions} onChange={set("iva")} />
        {WITHHOLDING_ROLES.map((r) => (
          <SelectField key={r.key} label={r.label} value={form.roles[r.key]} options={answerOptions}
            onChange={(v) => setForm((f) => ({ ...f, roles: { ...f.roles, [r.key]: v } }))} />
        ))}
        {municipios !== "" && <p class="tenue">{municipios}</p>}
        <TextField label="Notas" value={form.notas} onChange={set("notas")} />
      </>}
    </Panel>
  );
}
