// The ReteIVA tab: withholding on the VAT of an operation, not on its base.
import type { VNode } from "preact";
import { useMemo, useState } from "preact/hooks";
import type { TriState } from "../../rules";
import { ejecutarReteIva } from "../../withholding/run";
import type { TaxProfileView } from "../../withholding/profiles";
import { buscarSupuesto, reteIvaCases } from "../../withholding/reteiva_rules";
import { SelectField } from "../../base/fields/form_kit";
import { AmountField, wholePesosHint } from "../../base/fields/amount_field";
import { PaymentDateField, ControlGuardar, Calculator, TriQuestion, ProfileRole, ProfileSelector, TarjetaResultado, suggestedPaymentDate, type PaymentDate } from "./tab_parts";

const caseOptions = [{ value: "", label: "Elige uno" }, ...reteIvaCases.map((s) => ({ value: s.id, label: s.label }))];

export function ReteIvaTab({ perfiles }: { perfiles: readonly TaxProfileView[] }): VNode {
  const [perfilId, setPerfilId] = useState("");
  const [fecha, setFecha] = useState<PaymentDate>(suggestedPaymentDate);
  const [supuesto, setSupuesto] = useState("");
  const [ivaTexto, setIvaTexto] = useState("");
  const [agente, setAgente] = useState<TriState>("unknown");
  const perfil = perfiles.find((p) => p.id === perfilId);
  const r = useMemo(() => ejecutarReteIva({ ...fecha, supuesto, ivaTexto, agente }, perfil, new Date()), [fecha, supuesto, ivaTexto, agente, perfil]);
  const chosen = buscarSupuesto(supuesto);
  const saveKey = JSON.stringify([perfilId, fecha, supuesto, ivaTexto, agente]);
  return (
    <Calculator titulo="ReteIVA"
      texto="Se calcula sobre el IVA de la operación, no sobre la base gravable. Escribe el IVA que figura en la factura."
      formulario={<>
        <ProfileSelector perfiles={perfiles} valor={perfilId} onChange={setPerfilId} />
        {perfil && perfil.agenteIva !== "unknown"
          ? <ProfileRole texto="Calidad de agente de ReteIVA tomada del perfil: " valor={perfil.agenteIva} />
          : <TriQuestion etiqueta="¿El pagador es agente de retención de IVA?" valor={agente} onChange={setAgente} />}
        <PaymentDateField valor={fecha} onChange={setFecha} />
        <SelectField label="Supuesto de la operación" hint={chosen?.ayuda} value={supuesto} options={caseOptions} onChange={setSupuesto} />
        <AmountField label="IVA de la operación" value={ivaTexto} onChange={setIvaTexto} error={r.errorIva}
          decimalRefusal={wholePesosHint("el valor")} />
      </>}
      resultado={<>
        <TarjetaResultado snapshot={r.snapshot} />
        {supuesto !== "" && !fecha.ilegible
          ? <ControlGuardar snapshot={r.snapshot} clave={saveKey} meta={perfil ? { perfilId: perfil.id, perfilNombre: perfil.nombre } : {}} />
          : null}
      </>} />
  );
}
