// The ReteIVA tab: withholding on the VAT of an operation, not on its base.
import type { VNode } from "preact";
import { useMemo, useState } from "preact/hooks";
import type { TriState } from "../../rules";
import { ejecutarReteIva } from "../../withholding/run";
import type { TaxProfileView } from "../../withholding/profiles";
import { buscarSupuesto, supuestosReteIva } from "../../withholding/reteiva_rules";
import { AmountField, Field, Select } from "../../base/form_kit";
import { CampoFecha, ControlGuardar, Calculadora, PreguntaTri, ResultadoPendiente, RolDelPerfil, SelectorPerfil, TarjetaResultado, enPesosEnteros, fechaSugerida, type Fecha } from "./tab_parts";

const opcionesSupuesto = [{ value: "", label: "Elige uno" }, ...supuestosReteIva.map((s) => ({ value: s.id, label: s.label }))];

export function PestanaReteIva({ perfiles }: { perfiles: readonly TaxProfileView[] }): VNode {
  const [perfilId, setPerfilId] = useState("");
  const [fecha, setFecha] = useState<Fecha>(fechaSugerida);
  const [supuesto, setSupuesto] = useState("");
  const [ivaTexto, setIvaTexto] = useState("");
  const [agente, setAgente] = useState<TriState>("unknown");
  const perfil = perfiles.find((p) => p.id === perfilId);
  const r = useMemo(() => ejecutarReteIva({ ...fecha, supuesto, ivaTexto, agente }, perfil, new Date()), [fecha, supuesto, ivaTexto, agente, perfil]);
  const elegido = buscarSupuesto(supuesto);
  const clave = JSON.stringify([perfilId, fecha, supuesto, ivaTexto, agente]);
  return (
    <Calculadora titulo="ReteIVA"
      texto="Se calcula sobre el IVA de la operación, no sobre la base gravable. Escribe el IVA que figura en la factura."
      formulario={<>
        <SelectorPerfil perfiles={perfiles} valor={perfilId} cambiar={setPerfilId} />
        {perfil && perfil.agenteIva !== "unknown"
          ? <RolDelPerfil texto="Calidad de agente de ReteIVA tomada del perfil: " valor={perfil.agenteIva} />
          : <PreguntaTri etiqueta="¿El pagador es agente de retención de IVA?" valor={agente} cambiar={setAgente} />}
        <CampoFecha valor={fecha} cambiar={setFecha} />
        <Field label="Supuesto de la operación" hint={elegido?.ayuda}>
          <Select value={supuesto} options={opcionesSupuesto} onChange={setSupuesto} />
        </Field>
        <AmountField label="IVA de la operación" value={ivaTexto} onChange={setIvaTexto} error={r.errorIva}
          decimalRefusal={enPesosEnteros("el valor")} />
      </>}
      resultado={<>
        {ivaTexto !== "" ? <>
          <TarjetaResultado snapshot={r.snapshot} />
          {supuesto !== ""
            ? <ControlGuardar snapshot={r.snapshot} clave={clave} meta={perfil ? { perfilId: perfil.id, perfilNombre: perfil.nombre } : {}} />
            : null}
        </> : <ResultadoPendiente texto="Escribe el IVA de la operación para calcular" />}
      </>} />
  );
}
