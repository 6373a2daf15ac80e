// The payments-abroad tab: article 408 without a treaty; with one, the rate
// and the article are the user's, never proposed here.
import type { VNode } from "preact";
import { useMemo, useState } from "preact/hooks";
import type { TriState } from "../../rules";
import { ejecutarPagoExterior } from "../../withholding/run";
import { buscarCategoria408, findCountry, categories408, convenioInvocable, treatyLabels, treatyCountries } from "../../withholding/exterior_rules";
import type { TaxProfileView } from "../../withholding/profiles";
import { SelectField, TextField } from "../../base/fields/form_kit";
import { AmountField, wholePesosHint } from "../../base/fields/amount_field";
import { PaymentDateField, ControlGuardar, Calculator, TriQuestion, ProfileSelector, TarjetaResultado, suggestedPaymentDate, type PaymentDate } from "./tab_parts";

const treatmentOptions = [
  { value: "sin_convenio", label: "Sin convenio (art. 408)" },
  { value: "con_convenio", label: "Con convenio" },
];
const categoryOptions = [{ value: "", label: "Elige uno" }, ...categories408.map((c) => ({ value: c.id, label: c.label }))];
const countryOptions = [
  { value: "", label: "Elige un país" },
  ...treatyCountries.map((p) => ({ value: p.code, label: `${p.pais} — ${treatyLabels[p.tipo]}` })),
];

export function ExteriorTab({ perfiles }: { perfiles: readonly TaxProfileView[] }): VNode {
  const [perfilId, setPerfilId] = useState("");
  const [beneficiary, setBeneficiary] = useState("");
  const [fecha, setFecha] = useState<PaymentDate>(suggestedPaymentDate);
  const [tratamiento, setTratamiento] = useState("sin_convenio");
  const [concepto, setConcepto] = useState("");
  const [paisCode, setPaisCode] = useState("");
  const [tarifaPorcentaje, setTarifaPorcentaje] = useState("");
  const [articulo, setArticulo] = useState("");
  const [noCooperante, setNoCooperante] = useState<TriState>("unknown");
  const [baseTexto, setBaseTexto] = useState("");
  const perfil = perfiles.find((p) => p.id === perfilId);
  const form = { ...fecha, tratamiento, concepto, paisCode, tarifaPorcentaje, articulo, noCooperante, baseTexto };
  const r = useMemo(() => ejecutarPagoExterior(form, new Date()), [JSON.stringify(form)]);
  const country = findCountry(paisCode);
  const category = buscarCategoria408(concepto);
  const saveKey = JSON.stringify([perfilId, form]);
  return (
    <Calculator titulo="Pagos al exterior"
      texto="Sin convenio, ZUNDA aplica el art. 408. Con convenio, la tarifa y el artículo los pones tú: ZUNDA no propone ninguna tarifa de convenio."
      formulario={<>
        <ProfileSelector perfiles={perfiles} valor={perfilId} onChange={setPerfilId} />
        <TextField label="Beneficiario del exterior" placeholder="Nombre" value={beneficiary} onChange={setBeneficiary} />
        <PaymentDateField valor={fecha} onChange={setFecha} />
        <SelectField label="Tratamiento" value={tratamiento} options={treatmentOptions} onChange={setTratamiento} />
        {tratamiento === "sin_convenio" ? (
          <>
            <SelectField label="Concepto del pago" hint={category?.ayuda} value={concepto} options={categoryOptions} onChange={setConcepto} />
            <TriQuestion etiqueta="¿El beneficiario está en jurisdicción no cooperante, de baja o nula imposición o régimen preferencial?"
              valor={noCooperante} onChange={setNoCooperante} orden={["unknown", "no", "yes"]} />
          </>
        ) : (
          <>
            <SelectField label="País del beneficiario" value={paisCode} options={countryOptions} onChange={setPaisCode} extra={<>
              {country && !convenioInvocable(country) ? <span class="nota ret-pendiente">Este acuerdo no se puede invocar para reducir la retención.</span> : null}
              {country?.nota !== undefined ? <span class="nota">{country.nota}</span> : null}
              </>} />
              <TextField label="Tarifa que fija el convenio (%) — la pones tú" inputMode="decimal" placeholder="Ej.: 10"
                value={tarifaPorcentaje} onChange={setTarifaPorcentaje} extra={<>
                  {r.errorTarifa !== undefined ? <span class="nota ret-pendiente">{r.errorTarifa}</span> : null}
                  <span class="nota">Queda guardada como «declarada por el usuario».</span>
                </>} />
              <TextField label="Artículo del convenio que invocas" placeholder="Ej.: art. 12 (regalías)" value={articulo} onChange={setArticulo} />
            </>
          )}
          <AmountField label="Valor del pago o abono en cuenta" value={baseTexto} onChange={setBaseTexto} error={r.errorBase}
            decimalRefusal={wholePesosHint("el valor")} />
      </>}
      resultado={<>
        <TarjetaResultado snapshot={r.snapshot} />
        {!fecha.ilegible && <ControlGuardar snapshot={r.snapshot} clave={saveKey}
          meta={{ ...(perfil ? { perfilId: perfil.id, perfilNombre: perfil.nombre } : {}), proveedor: beneficiary }} />}
      </>} />
  );
}
