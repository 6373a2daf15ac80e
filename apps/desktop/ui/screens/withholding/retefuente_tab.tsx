// The ReteFuente tab: the form on the left, the result on the right, the
// result recomputed on every edit. The supplier memory of a typed document
// feeds its remembered answers into the runner.
import type { VNode } from "preact";
import { useMemo, useState } from "preact/hooks";
import { textOf } from "../../base/format";
import type { SectionRecord } from "../../base/records_model";
import type { TaxHistoryRow } from "../../base/replies";
import { ejecutarRetefuente } from "../../withholding/run";
import { memoriaProveedor } from "../../withholding/supplier_memory";
import type { TaxProfileView } from "../../withholding/profiles";
import { provenanceLabels, preguntasDelResultado, type QuestionItem } from "../../withholding/answers";
import { retefuenteConcepts, crearSeleccion, preguntaSubtipo, tieneSubtipo, findConcept, type ConceptCode } from "../../withholding/retefuente_concepts";
import { SelectField, SuggestField, TextField } from "../../base/fields/form_kit";
import { AmountField, wholePesosHint } from "../../base/fields/amount_field";
import { PaymentDateField, ControlGuardar, Calculator, PendingResult, ProfileSelector, TarjetaResultado, suggestedPaymentDate, type PaymentDate } from "./tab_parts";

const conceptOptions = retefuenteConcepts.map((c) => ({ value: c.codigo, label: c.label }));

const initialSubtype: Readonly<Partial<Record<ConceptCode, string>>> = { bienes: "ordinario", servicios: "general", arrendamiento: "inmueble" };

function questionHint(q: QuestionItem): string {
  const origen = q.procedencia === undefined
    ? "Sin responder"
    : provenanceLabels[q.procedencia] + (q.procedencia === "suggested_default" ? " · confírmalo o corrígelo" : "");
  return q.ayuda !== undefined ? `${origen} · ${q.ayuda}` : origen;
}

function QuestionSet({ titulo, preguntas, responder }: { titulo: string; preguntas: QuestionItem[]; responder: (id: string, v: string) => void }): VNode | null {
  if (preguntas.length === 0) return null;
  return (
    <fieldset>
      <legend>{titulo}</legend>
      {preguntas.map((q) => (
        <SelectField key={q.id} label={q.pregunta} hint={questionHint(q)} pending={q.pendiente}
          value={q.valor} onChange={(v) => responder(q.id, v)} options={q.opciones.some((o) => o.value === q.valor)
            ? q.opciones : [{ value: q.valor, label: q.valorLegible, hidden: true }, ...q.opciones]} />
      ))}
    </fieldset>
  );
}

export function RetefuenteTab({ perfiles, proveedores, historial }: {
  perfiles: readonly TaxProfileView[]; proveedores: readonly SectionRecord[]; historial: readonly TaxHistoryRow[];
}): VNode {
  const [perfilId, setPerfilId] = useState("");
  const [proveedor, setProveedor] = useState("");
  const [documento, setDocumento] = useState("");
  const [concepto, setConcepto] = useState<ConceptCode>("servicios");
  const [subtype, setSubtype] = useState("general");
  const [fecha, setFecha] = useState<PaymentDate>(suggestedPaymentDate);
  const [baseTexto, setBaseTexto] = useState("");
  const [respuestas, setRespuestas] = useState<Record<string, string>>({});

  const perfil = perfiles.find((p) => p.id === perfilId);
  const memory = useMemo(() => memoriaProveedor(historial, documento), [historial, documento]);
  const selection = crearSeleccion(concepto, subtype);
  const r = useMemo(
    () => ejecutarRetefuente({ ...fecha, baseTexto, respuestas, seleccion: selection }, { perfil, memoria: memory, ahora: new Date() }),
    [fecha, baseTexto, respuestas, concepto, subtype, perfil, memory],
  );
  const names = useMemo(() => proveedores.map((p) => ({ nombre: textOf(p.d.legalName), documento: textOf(p.d.documentNumber) }))
    .filter((p) => p.nombre !== ""), [proveedores]);
  const supplierNames = useMemo(() => names.map((p) => p.nombre), [names]);
  const saveKey = JSON.stringify([perfilId, documento, concepto, subtype, fecha, baseTexto, respuestas]);
  const answer = (id: string, v: string) => setRespuestas({ ...respuestas, [id]: v });

  return (
    <Calculator titulo="ReteFuente"
      texto="Retención en la fuente a título de renta en operaciones domésticas. Reglas, bases mínimas y UVT vienen del motor de RUREV Aze: el mismo del celular."
      formulario={<>
        <ProfileSelector perfiles={perfiles} valor={perfilId} onChange={setPerfilId} />
        <SuggestField label="Proveedor" placeholder="Nombre o razón social" value={proveedor} suggestions={supplierNames}
          onChange={(text) => {
            setProveedor(text);
            const known = names.find((p) => p.nombre === text);
            if (known) setDocumento(known.documento);
          }} />
        <TextField label="NIT o documento del proveedor" inputMode="numeric" value={documento} onChange={setDocumento}
          hint={Object.keys(memory).length > 0
            ? "Usé lo que confirmaste antes con este proveedor; corrígelo si cambió."
            : "Con el NIT, ZUNDA recuerda lo que confirmes de este proveedor."} />
        <PaymentDateField valor={fecha} onChange={setFecha} />
        <SelectField label="Concepto" value={concepto} options={conceptOptions} onChange={(c) => {
          setConcepto(c);
          setSubtype(initialSubtype[c] ?? "");
        }} />
        {tieneSubtipo(concepto) ? (
          <SelectField label={preguntaSubtipo(concepto) ?? ""} value={subtype}
            options={(findConcept(concepto)?.subtipos ?? []).map((s) => ({ value: s.codigo, label: s.label }))} onChange={setSubtype} />
        ) : null}
        <AmountField label="Base (antes de IVA)" value={baseTexto} onChange={setBaseTexto} error={r.errorBase}
          decimalRefusal={wholePesosHint("la base")} />
        <QuestionSet titulo="Calidades del pagador" preguntas={preguntasDelResultado(r.resultado, r.valores, "perfil")} responder={answer} />
        <QuestionSet titulo="Datos del proveedor que usó el cálculo" preguntas={preguntasDelResultado(r.resultado, r.valores, "proveedor")} responder={answer} />
      </>}
      resultado={<>
        {baseTexto !== "" || r.snapshot.bloqueo !== undefined
          ? <TarjetaResultado snapshot={r.snapshot} />
          : <PendingResult texto="Escribe la base para calcular" />}
        {baseTexto !== "" && !fecha.ilegible
          ? <ControlGuardar snapshot={r.snapshot} clave={saveKey}
            meta={{ ...(perfil ? { perfilId: perfil.id, perfilNombre: perfil.nombre } : {}), proveedor, documento }} />
          : null}
      </>} />
  );
}
