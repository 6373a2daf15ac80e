// The ReteIVA tab: withholding on the VAT of an operation, not on its base.
import type { VNode } from "preact";
import { useMemo, useState } from "preact/hooks";
import type { TriState } from "../../rules";
import { ejecutarReteIva } from "../../withholding/run";
import type { TaxProfileView } from "../../withholding/profiles";
import { buscarSupuesto, supuestosReteIva } from "../../withholding/reteiva_rules";
import { Campo, CampoFecha, CampoImporte, ControlGuardar, Calculadora, PreguntaTri, ResultadoPendiente, RolDelPerfil, SelectorPerfil, TarjetaResultado, fechaSugerida, type Fecha } from "./tab_parts";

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
        <Campo etiqueta="Supuesto de la operación" pista={elegido?.ayuda}>
          <select value={supuesto} onChange={(e) => setSupuesto(e.currentTarget.value)}>
            <option value="">Elige uno</option>
            {supuestosReteIva.map((s) => <option key={s.id} value={s.id}>{s.label}</option>)}
          </select>
        </Campo>
        <CampoImporte etiqueta="IVA de la operación" valor={ivaTexto} cambiar={setIvaTexto} error={r.errorIva} />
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
