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
import { etiquetasProcedencia, preguntasDelResultado, type QuestionItem } from "../../withholding/answers";
import { conceptosRetefuente, crearSeleccion, preguntaSubtipo, buscarConcepto, type ConceptoCode } from "../../withholding/retefuente_concepts";
import { AmountField, Field, Select } from "../../base/form_kit";
import { CampoFecha, ControlGuardar, Calculadora, ResultadoPendiente, SelectorPerfil, TarjetaResultado, enPesosEnteros, fechaSugerida, type Fecha } from "./tab_parts";

const opcionesConcepto = conceptosRetefuente.map((c) => ({ value: c.codigo, label: c.label }));

const subtipoInicial: Readonly<Partial<Record<ConceptoCode, string>>> = { bienes: "ordinario", servicios: "general", arrendamiento: "inmueble" };

function pistaPregunta(q: QuestionItem): string {
  const origen = q.procedencia === undefined
    ? "Sin responder"
    : etiquetasProcedencia[q.procedencia] + (q.procedencia === "suggested_default" ? " · confírmalo o corrígelo" : "");
  return q.ayuda !== undefined ? `${origen} · ${q.ayuda}` : origen;
}

function Preguntas({ titulo, preguntas, responder }: { titulo: string; preguntas: QuestionItem[]; responder: (id: string, v: string) => void }): VNode | null {
  if (preguntas.length === 0) return null;
  return (
    <fieldset>
      <legend>{titulo}</legend>
      {preguntas.map((q) => (
        <Field key={q.id} label={q.pregunta} hint={pistaPregunta(q)} pending={q.pendiente}>
          <Select value={q.valor} onChange={(v) => responder(q.id, v)} options={q.opciones.some((o) => o.value === q.valor)
            ? q.opciones : [{ value: q.valor, label: q.valorLegible, hidden: true }, ...q.opciones]} />
        </Field>
      ))}
    </fieldset>
  );
}

export function PestanaRetefuente({ perfiles, proveedores, historial }: {
  perfiles: readonly TaxProfileView[]; proveedores: readonly SectionRecord[]; historial: readonly TaxHistoryRow[];
}): VNode {
  const [perfilId, setPerfilId] = useState("");
  const [proveedor, setProveedor] = useState("");
  const [documento, setDocumento] = useState("");
  const [concepto, setConcepto] = useState<ConceptoCode>("servicios");
  const [subtipo, setSubtipo] = useState("general");
  const [fecha, setFecha] = useState<Fecha>(fechaSugerida);
  const [baseTexto, setBaseTexto] = useState("");
  const [respuestas, setRespuestas] = useState<Record<string, string>>({});

  const perfil = perfiles.find((p) => p.id === perfilId);
  const memoria = useMemo(() => memoriaProveedor(historial, documento), [historial, documento]);
  const seleccion = crearSeleccion(concepto, subtipo);
  const r = useMemo(
    () => ejecutarRetefuente({ ...fecha, baseTexto, respuestas, seleccion }, { perfil, memoria, ahora: new Date() }),
    [fecha, baseTexto, respuestas, concepto, subtipo, perfil, memoria],
  );
  const nombres = useMemo(() => proveedores.map((p) => ({ nombre: textOf(p.d.legalName), documento: textOf(p.d.documentNumber) }))
    .filter((p) => p.nombre !== ""), [proveedores]);
  const conceptoActual = buscarConcepto(concepto);
  const clave = JSON.stringify([perfilId, documento, concepto, subtipo, fecha, baseTexto, respuestas]);
  const responder = (id: string, v: string) => setRespuestas({ ...respuestas, [id]: v });

  return (
    <Calculadora titulo="ReteFuente"
      texto="Retención en la fuente a título de renta en operaciones domésticas. Reglas, bases mínimas y UVT vienen del motor de RUREV Aze: el mismo del celular."
      formulario={<>
        <SelectorPerfil perfiles={perfiles} valor={perfilId} cambiar={setPerfilId} />
        <Field label="Proveedor" extra={<datalist id="ret-proveedores">{nombres.map((p, i) => <option key={i} value={p.nombre} />)}</datalist>}>
          <input type="text" list="ret-proveedores" placeholder="Nombre o razón social" value={proveedor}
            onInput={(e) => {
              const texto = e.currentTarget.value;
              setProveedor(texto);
              const conocido = nombres.find((p) => p.nombre === texto);
              if (conocido) setDocumento(conocido.documento);
            }} />
        </Field>
        <Field label="NIT o documento del proveedor"
          hint={Object.keys(memoria).length > 0
            ? "Usé lo que confirmaste antes con este proveedor; corrígelo si cambió."
            : "Con el NIT, ZUNDA recuerda lo que confirmes de este proveedor."}>
          <input type="text" inputMode="numeric" value={documento} onInput={(e) => setDocumento(e.currentTarget.value)} />
        </Field>
        <CampoFecha valor={fecha} cambiar={setFecha} />
        <Field label="Concepto">
          <Select value={concepto} options={opcionesConcepto} onChange={(c) => {
            setConcepto(c);
            setSubtipo(subtipoInicial[c] ?? "");
          }} />
        </Field>
        {conceptoActual?.subtipos ? (
          <Field label={preguntaSubtipo(concepto) ?? ""}>
            <Select value={subtipo} options={conceptoActual.subtipos.map((s) => ({ value: s.codigo, label: s.label }))} onChange={setSubtipo} />
          </Field>
        ) : null}
        <AmountField label="Base (antes de IVA)" value={baseTexto} onChange={setBaseTexto} error={r.errorBase}
          decimalRefusal={enPesosEnteros("la base")} />
        <Preguntas titulo="Calidades del pagador" preguntas={preguntasDelResultado(r.resultado, r.valores, "perfil")} responder={responder} />
        <Preguntas titulo="Datos del proveedor que usó el cálculo" preguntas={preguntasDelResultado(r.resultado, r.valores, "proveedor")} responder={responder} />
      </>}
      resultado={<>
        {baseTexto !== ""
          ? <TarjetaResultado snapshot={r.snapshot} />
          : <ResultadoPendiente texto="Escribe la base para calcular" />}
        {baseTexto !== ""
          ? <ControlGuardar snapshot={r.snapshot} clave={clave}
            meta={{ ...(perfil ? { perfilId: perfil.id, perfilNombre: perfil.nombre } : {}), proveedor, documento }} />
          : null}
      </>} />
  );
}
