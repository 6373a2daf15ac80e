// The payments-abroad tab: article 408 without a treaty; with one, the rate
// and the article are the user's, never proposed here.
import type { VNode } from "preact";
import { useMemo, useState } from "preact/hooks";
import type { TriState } from "../../rules";
import { ejecutarPagoExterior } from "../../withholding/run";
import { buscarCategoria408, buscarPais, categorias408, convenioInvocable, etiquetasConvenio, paisesConvenio } from "../../withholding/exterior_rules";
import type { TaxProfileView } from "../../withholding/profiles";
import { Campo, CampoFecha, CampoImporte, ControlGuardar, Calculadora, PreguntaTri, ResultadoPendiente, SelectorPerfil, TarjetaResultado, fechaSugerida, type Fecha } from "./tab_parts";

export function PestanaExterior({ perfiles }: { perfiles: readonly TaxProfileView[] }): VNode {
  const [perfilId, setPerfilId] = useState("");
  const [beneficiario, setBeneficiario] = useState("");
  const [fecha, setFecha] = useState<Fecha>(fechaSugerida);
  const [tratamiento, setTratamiento] = useState("sin_convenio");
  const [concepto, setConcepto] = useState("");
  const [paisCode, setPaisCode] = useState("");
  const [tarifaPorcentaje, setTarifa] = useState("");
  const [articulo, setArticulo] = useState("");
  const [noCooperante, setNoCooperante] = useState<TriState>("unknown");
  const [baseTexto, setBaseTexto] = useState("");
  const perfil = perfiles.find((p) => p.id === perfilId);
  const form = { ...fecha, tratamiento, concepto, paisCode, tarifaPorcentaje, articulo, noCooperante, baseTexto };
  const r = useMemo(() => ejecutarPagoExterior(form, new Date()), [JSON.stringify(form)]);
  const pais = buscarPais(paisCode);
  const categoria = buscarCategoria408(concepto);
  const clave = JSON.stringify([perfilId, form]);
  return (
    <Calculadora titulo="Pagos al exterior"
      texto="Sin convenio, ZUNDA aplica el art. 408. Con convenio, la tarifa y el artículo los pones tú: ZUNDA no propone ninguna tarifa de convenio."
      formulario={<>
        <SelectorPerfil perfiles={perfiles} valor={perfilId} cambiar={setPerfilId} />
        <Campo etiqueta="Beneficiario del exterior">
          <input type="text" placeholder="Nombre" value={beneficiario} onInput={(e) => setBeneficiario(e.currentTarget.value)} />
        </Campo>
        <CampoFecha valor={fecha} cambiar={setFecha} />
        <Campo etiqueta="Tratamiento">
          <select value={tratamiento} onChange={(e) => setTratamiento(e.currentTarget.value)}>
            <option value="sin_convenio">Sin convenio (art. 408)</option>
            <option value="con_convenio">Con convenio</option>
          </select>
        </Campo>
        {tratamiento === "sin_convenio" ? (
          <>
            <Campo etiqueta="Concepto del pago" pista={categoria?.ayuda}>
              <select value={concepto} onChange={(e) => setConcepto(e.currentTarget.value)}>
                <option value="">Elige uno</option>
                {categorias408.map((c) => <option key={c.id} value={c.id}>{c.label}</option>)}
              </select>
            </Campo>
            <PreguntaTri etiqueta="¿El beneficiario está en jurisdicción no cooperante, de baja o nula imposición o régimen preferencial?"
              valor={noCooperante} cambiar={setNoCooperante} orden={["unknown", "no", "yes"]} />
          </>
        ) : (
          <>
            <Campo etiqueta="País del beneficiario" extra={<>
              {pais && !convenioInvocable(pais) ? <span class="nota ret-pendiente">Este acuerdo no se puede invocar para reducir la retención.</span> : null}
              {pais?.nota !== undefined ? <span class="nota">{pais.nota}</span> : null}
              </>}>
                <select value={paisCode} onChange={(e) => setPaisCode(e.currentTarget.value)}>
                  <option value="">Elige un país</option>
                  {paisesConvenio.map((p) => <option key={p.code} value={p.code}>{p.pais} — {etiquetasConvenio[p.tipo]}</option>)}
                </select>
              </Campo>
              <Campo etiqueta="Tarifa que fija el convenio (%) — la pones tú" extra={<>
                {r.errorTarifa !== undefined ? <span class="nota ret-pendiente">{r.errorTarifa}</span> : null}
                <span class="nota">Queda guardada como «declarada por el usuario».</span>
              </>}>
                <input type="text" inputMode="decimal" placeholder="Ej.: 10" value={tarifaPorcentaje}
                  onInput={(e) => setTarifa(e.currentTarget.value)} />
              </Campo>
              <Campo etiqueta="Artículo del convenio que invocas">
                <input type="text" placeholder="Ej.: art. 12 (regalías)" value={articulo} onInput={(e) => setArticulo(e.currentTarget.value)} />
              </Campo>
            </>
          )}
          <CampoImporte etiqueta="Valor del pago o abono en cuenta" valor={baseTexto} cambiar={setBaseTexto} error={r.errorBase} />
      </>}
      resultado={<>
        {baseTexto !== "" ? <>
          <TarjetaResultado snapshot={r.snapshot} />
          <ControlGuardar snapshot={r.snapshot} clave={clave}
            meta={{ ...(perfil ? { perfilId: perfil.id, perfilNombre: perfil.nombre } : {}), proveedor: beneficiario }} />
        </> : <ResultadoPendiente texto="Escribe el valor del pago para calcular" />}
      </>} />
  );
}
