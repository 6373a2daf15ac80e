// The payments-abroad tab: article 408 without a treaty; with one, the rate
// and the article are the user's, never proposed here.
import type { VNode } from "preact";
import { useMemo, useState } from "preact/hooks";
import type { TriState } from "../../rules";
import { ejecutarPagoExterior } from "../../withholding/run";
import { buscarCategoria408, buscarPais, categorias408, convenioInvocable, etiquetasConvenio, paisesConvenio } from "../../withholding/exterior_rules";
import type { TaxProfileView } from "../../withholding/profiles";
import { AmountField, Field, Select } from "../../base/form_kit";
import { CampoFecha, ControlGuardar, Calculadora, PreguntaTri, ResultadoPendiente, SelectorPerfil, TarjetaResultado, enPesosEnteros, fechaSugerida, type Fecha } from "./tab_parts";

const opcionesTratamiento = [
  { value: "sin_convenio", label: "Sin convenio (art. 408)" },
  { value: "con_convenio", label: "Con convenio" },
];
const opcionesCategoria = [{ value: "", label: "Elige uno" }, ...categorias408.map((c) => ({ value: c.id, label: c.label }))];
const opcionesPais = [
  { value: "", label: "Elige un país" },
  ...paisesConvenio.map((p) => ({ value: p.code, label: `${p.pais} — ${etiquetasConvenio[p.tipo]}` })),
];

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
        <Field label="Beneficiario del exterior">
          <input type="text" placeholder="Nombre" value={beneficiario} onInput={(e) => setBeneficiario(e.currentTarget.value)} />
        </Field>
        <CampoFecha valor={fecha} cambiar={setFecha} />
        <Field label="Tratamiento">
          <Select value={tratamiento} options={opcionesTratamiento} onChange={setTratamiento} />
        </Field>
        {tratamiento === "sin_convenio" ? (
          <>
            <Field label="Concepto del pago" hint={categoria?.ayuda}>
              <Select value={concepto} options={opcionesCategoria} onChange={setConcepto} />
            </Field>
            <PreguntaTri etiqueta="¿El beneficiario está en jurisdicción no cooperante, de baja o nula imposición o régimen preferencial?"
              valor={noCooperante} cambiar={setNoCooperante} orden={["unknown", "no", "yes"]} />
          </>
        ) : (
          <>
            <Field label="País del beneficiario" extra={<>
              {pais && !convenioInvocable(pais) ? <span class="nota ret-pendiente">Este acuerdo no se puede invocar para reducir la retención.</span> : null}
              {pais?.nota !== undefined ? <span class="nota">{pais.nota}</span> : null}
              </>}>
                <Select value={paisCode} options={opcionesPais} onChange={setPaisCode} />
              </Field>
              <Field label="Tarifa que fija el convenio (%) — la pones tú" extra={<>
                {r.errorTarifa !== undefined ? <span class="nota ret-pendiente">{r.errorTarifa}</span> : null}
                <span class="nota">Queda guardada como «declarada por el usuario».</span>
              </>}>
                <input type="text" inputMode="decimal" placeholder="Ej.: 10" value={tarifaPorcentaje}
                  onInput={(e) => setTarifa(e.currentTarget.value)} />
              </Field>
              <Field label="Artículo del convenio que invocas">
                <input type="text" placeholder="Ej.: art. 12 (regalías)" value={articulo} onInput={(e) => setArticulo(e.currentTarget.value)} />
              </Field>
            </>
          )}
          <AmountField label="Valor del pago o abono en cuenta" value={baseTexto} onChange={setBaseTexto} error={r.errorBase}
            decimalRefusal={enPesosEnteros("el valor")} />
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
