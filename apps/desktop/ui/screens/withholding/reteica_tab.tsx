// The ReteICA tab: the municipality decides everything, and a result without
// a verified rule set ends with what is pending. Only a result with an amount
// can be saved.
import type { VNode } from "preact";
import { useMemo, useState } from "preact/hooks";
import type { TriState } from "../../rules";
import { buscarFuente } from "../../sources/source_register";
import type { TaxProfileView } from "../../withholding/profiles";
import { BotonCopiarEnlace } from "./copy_link_button";
import { ScrollBox } from "../../base/keyboard/scroll_area";
import { ejecutarReteIca, type ReteIcaForm } from "../../municipal/ica_run";
import type { IcaResult } from "../../municipal/ica_engine";
import { icaQuestionText } from "../../municipal/ica_types";
import { SelectField, TextField, type Option } from "../../base/fields/form_kit";
import { AmountField, wholePesosHint } from "../../base/fields/amount_field";
import { PaymentDateField, ControlGuardar, Calculator, TriQuestion, ProfileRole, ProfileSelector, TarjetaResultado, suggestedPaymentDate } from "./tab_parts";
import { municipalityForProfile, icaMunicipalityOptions, municipalityHint, municipalityOptionText } from "./reteica_view";

// Said once, above everything the register holds for the municipality.
export const PENDING_RESEARCH_NOTICE =
  "La investigación de las normas municipales de ICA está pendiente. " +
  "Lo que sigue es lo que debes revisar en el documento oficial del municipio; no es información verificada.";

export function DetalleReteIca({ resultado }: { resultado: IcaResult }): VNode | null {
  const { jurisdiccion, pendientes, hechosVerificados } = resultado;
  // When room is short the panel scrolls inside itself: its lines between the summaries are reached from the keyboard too.
  if (!jurisdiccion || (pendientes.length === 0 && hechosVerificados.length === 0)) return null;
  return (
    <ScrollBox class="ret-ica" axis="y" label={`Detalle de ReteICA de ${jurisdiccion.municipio}`}>
      <p class="nota">{PENDING_RESEARCH_NOTICE}</p>
      {pendientes.length > 0 ? (
        <details open={resultado.valor === undefined}>
          <summary>Qué falta ({pendientes.length})</summary>
          <ul>{pendientes.map((p, i) => <li key={i}>{p}</li>)}</ul>
        </details>
      ) : null}
      {hechosVerificados.length > 0 ? (
        <details>
          <summary>Lo que ZUNDA encontró de {jurisdiccion.municipio} ({hechosVerificados.length})</summary>
          <p class="nota">Se muestra para que lo consultes. Ningún dato de esta lista interviene en un cálculo hasta que una persona lo contraste con el documento oficial.</p>
          {hechosVerificados.map((h, i) => {
            const fuente = buscarFuente(h.fuente);
            return (
              <div key={i} class="ret-hallazgo">
                <strong>{h.dato}</strong>{" "}
                <span class="pastilla">{h.verificacion === "texto_oficial" ? "Leído en el documento oficial" : "Resumen por contrastar"}</span>
                <div>{h.valor}</div>
                {fuente ? (
                  <div class="nota">
                    {fuente.referencia}{fuente.autoridad !== "" ? ` · ${fuente.autoridad}` : ""}
                    {fuente.url !== "" ? <>{" "}<BotonCopiarEnlace url={fuente.url} /></> : null}
                  </div>
                ) : null}
              </div>
            );
          })}
        </details>
      ) : null}
    </ScrollBox>
  );
}

const municipalityOptions = [
  { value: "", label: "Elige el municipio" },
  ...icaMunicipalityOptions.map((m) => ({ value: m.daneCode, label: municipalityOptionText(m) })),
];
const conceptOptions: readonly Option<ReteIcaForm["concepto"]>[] = [
  { value: "", label: "Elige uno" }, { value: "compra", label: "Compra" }, { value: "servicio", label: "Servicio" },
];

// A CIIU code is four digits: anything else typed is dropped.
const ciiuText = (text: string): string => text.replace(/\D/g, "").slice(0, 4);

const initialForm = (): ReteIcaForm => ({
  ...suggestedPaymentDate(), municipio: "", concepto: "", baseTexto: "", ciiu: "", agente: "unknown", proveedor: {},
});

export function ReteIcaTab({ perfiles }: { perfiles: readonly TaxProfileView[] }): VNode {
  const [perfilId, setPerfilId] = useState("");
  const [form, setForm] = useState<ReteIcaForm>(initialForm);
  const perfil = perfiles.find((p) => p.id === perfilId);
  const r = useMemo(() => ejecutarReteIca(form, perfil, new Date()), [form, perfil]);
  const changeForm = (part: Partial<ReteIcaForm>) => setForm({ ...form, ...part });
  const saveKey = JSON.stringify([perfilId, form]);
  return (
    <Calculator titulo="ReteICA"
      texto="La ReteICA la fija cada municipio: norma, base mínima, tarifa por actividad y vigencia. ZUNDA calcula solo con una parametrización verificada; si falta, dice «No determinada» y muestra qué encontró y qué falta."
      formulario={<>
        <ProfileSelector perfiles={perfiles} valor={perfilId} onChange={(id) => {
          setPerfilId(id);
          changeForm({ municipio: municipalityForProfile(perfiles.find((p) => p.id === id), form.municipio) });
        }} />
        <SelectField label="Municipio donde se causa el impuesto" hint={municipalityHint(perfil, form.municipio)}
          value={form.municipio} options={municipalityOptions} onChange={(municipio) => changeForm({ municipio })} />
        {perfil && perfil.agenteIca !== "unknown"
          ? <ProfileRole texto="Calidad de agente de ReteICA tomada del perfil: " valor={perfil.agenteIca} />
          : <TriQuestion etiqueta="¿El pagador es agente de retención de ICA en ese municipio?" valor={form.agente}
            onChange={(agente) => changeForm({ agente })} />}
        <PaymentDateField valor={{ fecha: form.fecha, fechaProcedencia: form.fechaProcedencia === "user" ? "user" : "suggested_default" }}
          onChange={(f) => changeForm(f)} />
        <SelectField label="Compra o servicio" value={form.concepto} options={conceptOptions} onChange={(concepto) => changeForm({ concepto })} />
        <TextField label="Actividad del proveedor (código CIIU)" hint="La retención suele seguir la tarifa de la actividad del proveedor. Está en su RUT."
          inputMode="numeric" maxLength={4} placeholder="Ej. 6920" keep={ciiuText} value={form.ciiu} onChange={(ciiu) => changeForm({ ciiu })} />
        <AmountField label="Base del pago (antes de IVA)" value={form.baseTexto} onChange={(baseTexto) => changeForm({ baseTexto })}
          error={r.errorBase} decimalRefusal={wholePesosHint("la base")} />
        {(r.resultado.preguntasProveedor ?? []).map((id) => (
          <TriQuestion key={id} etiqueta={icaQuestionText(id) ?? id} valor={form.proveedor[id] ?? "unknown"}
            onChange={(v: TriState) => changeForm({ proveedor: { ...form.proveedor, [id]: v } })} />
        ))}
      </>}
      resultado={<>
        <TarjetaResultado snapshot={r.snapshot} />
        <DetalleReteIca resultado={r.resultado} />
        {r.snapshot.valor !== undefined
          ? <ControlGuardar snapshot={r.snapshot} clave={saveKey} meta={perfil ? { perfilId: perfil.id, perfilNombre: perfil.nombre } : {}} />
          : <p class="nota">Esta pantalla solo guarda en el historial los cálculos que llegan a un importe.</p>}
      </>} />
  );
}
