import { describe, expect, it } from "vitest";
import type { TaxSnapshot } from "../../rules";
import type { TaxProfileView } from "../../withholding/profiles";
import { formatoTarifa } from "../../withholding/display_texts";
import { amountFieldText } from "../../base/format";
import { pesosTexto } from "./money_text";
import { municipalityForProfile, icaMunicipalityOptions, municipalityHint } from "./reteica_view";
import { calculatedLine, cardRows, groundsText, reasonLine } from "./result_card";
import { ejecutarPagoExterior, ejecutarRetefuente, ejecutarReteIva } from "../../withholding/run";
import { ejecutarReteIca } from "../../municipal/ica_run";
import { ICA_DATA_VERSION } from "../../municipal/ica_types";
import { crearSeleccion } from "../../withholding/retefuente_concepts";

describe("amount fields and money", () => {
  it.each([
    ["1.500.000,75", "150.000.075"],
    ["2500", "2.500"],
    ["abc", ""],
    ["007", "7"],
    ["0", "0"],
  ])("%s is rewritten as %s", (t, r) => expect(amountFieldText(t)).toBe(r));

  it("shows money half-up in whole pesos and rates as percentages", () => {
    expect(pesosTexto({ minor: 123456750, currency: "COP" })).toBe("$ 1.234.568");
    expect(pesosTexto(undefined)).toBe("");
    expect([0.035, 0.15, 0.025, 0].map(formatoTarifa)).toEqual(["3,5 %", "15 %", "2,5 %", "0 %"]);
  });
});

describe("result card", () => {
  const base: TaxSnapshot = {
    snapshotVersion: 2, tributo: "reteiva", estado: "PRODUCTIVE_VERIFIED", concepto: "Caso general", valor: { minor: 15000, currency: "COP" },
    base: { minor: 100000, currency: "COP" }, baseTipo: "iva", tarifa: 0.15,
    desglose: [{ concepto: "Solo detalle", detalle: "x" }, { concepto: "Retención", valor: { minor: 15000, currency: "COP" } }],
    fundamentos: [], advertencias: [], procedencia: [], respuestas: [], calculadoEl: "2026-03-01T15:04:05.123Z", operationDate: "2026-03-01",
  };

  it("lists only present rows, the VAT label, and no row for a breakdown line without value", () => {
    expect(cardRows(base)).toEqual([
      { etiqueta: "Fecha de operación", valor: "2026-03-01" },
      { etiqueta: "IVA de la operación", valor: "$ 1.000" },
      { etiqueta: "Tarifa", valor: "15 %" },
      { etiqueta: "Retención", valor: "$ 150" },
    ]);
    const exterior = cardRows({ ...base, baseTipo: undefined, exterior: { tratamiento: "con_convenio", origenTarifa: "declarada_por_usuario", articuloConvenio: "art. 12" } });
    expect(exterior.map((f) => f.etiqueta)).toEqual(["Fecha de operación", "Base", "Tarifa (declarada por ti)", "Artículo del convenio", "Retención"]);
  });

  it("reads the calculation time as an ISO instant, in local es-CO time, and any other text as it stands", () => {
    const local = new Date(Date.UTC(2026, 2, 1, 15, 4, 5, 123)).toLocaleString("es-CO");
    expect(calculatedLine({ ...base, operationDateSource: "user" })).toBe(`Calculado el ${local} · fecha escrita por ti`);
    // A form that Date reads in some engines and not in others is not a time here.
    expect(calculatedLine({ ...base, calculadoEl: "March 1, 2026 10:04" })).toBe("Calculado el March 1, 2026 10:04");
  });

  it.each([
    ["RETENCION_CALCULADA", "Retención a practicar."],
    ["BASE_BAJO_MINIMO", "Retención de $ 0: base bajo minimo."],
    [undefined, undefined],
  ])("motivo %s reads %s", (m, t) => expect(reasonLine(m)).toBe(t));
});

describe("ReteICA municipality hint", () => {
  const perfil = (municipios: string[]): TaxProfileView => ({
    id: "p", nombre: "P", documento: "", agenteRenta: "unknown", simple: "unknown", agenteIva: "unknown", agenteIca: "unknown", municipios, actividad: "",
  });

  it("suggests Medellín from a profile and names the place not loaded", () => {
    const p = perfil(["Medellín, Antioquia", "Leticia, Amazonas"]);
    const codigo = municipalityForProfile(p, "");
    expect(codigo).toBe("05001");
    expect(municipalityHint(p, codigo)).toBe(
      "Sugerido del perfil. El perfil declara Leticia, Amazonas: ZUNDA todavía no lo tiene cargado. Este municipio aún no se puede calcular.",
    );
    expect(municipalityForProfile(perfil(["Leticia, Amazonas"]), "11001")).toBe("11001");
    expect(municipalityHint(undefined, "")).toBe(`${icaMunicipalityOptions.length} municipios cargados.`);
  });
});

describe("result card rows", () => {
  const ahora = new Date("2026-08-20T15:00:00Z");
  const fecha = { fecha: "2026-08-20", fechaProcedencia: "user" };
  const exterior = { ...fecha, concepto: "", paisCode: "", tarifaPorcentaje: "", articulo: "", noCooperante: "no", baseTexto: "10.000.000" } as const;
  const retefuente = ejecutarRetefuente({
    ...fecha, baseTexto: "1.000.000",
    respuestas: {
      payerIsSimple: "no", payerIsIncomeWithholdingAgent: "yes", supplierSubjectToSpecialSelfWithholding365: "no", supplierIsRTE: "no",
      supplierPersonType: "juridica", supplierResidence: "colombia", supplierIsIncomeTaxDeclarant: "yes", supplierIsSimple: "no",
    },
    seleccion: crearSeleccion("servicios", "general"),
  }, { ahora }).snapshot;

  // The rule's reference follows its label unless it is empty; the rule set's date only when it has one.
  it.each([
    ["an income-tax rule", retefuente,
      "Servicio general no calificado · RF_SERVICE_GENERAL_DOMESTIC_v1", "RETEFUENTE_NACIONAL_DOMESTICA · v2026.08.1 · vigente desde 2026-07-01"],
    ["a VAT case", ejecutarReteIva({ ...fecha, supuesto: "general", ivaTexto: "100.000", agente: "yes" }, undefined, ahora).snapshot,
      "Caso general · Art. 437-1 E.T.", "RETEIVA_NACIONAL · v2026.08.1 · vigente desde 2020-01-01"],
    ["a VAT case with no reference", ejecutarReteIva({ ...fecha, supuesto: "otro_no_se", ivaTexto: "100.000", agente: "yes" }, undefined, ahora).snapshot,
      "Otro / no sé", "RETEIVA_NACIONAL · v2026.08.1 · vigente desde 2020-01-01"],
    ["an art. 408 concept", ejecutarPagoExterior({ ...exterior, tratamiento: "sin_convenio", concepto: "general_408" }, ahora).snapshot,
      "Intereses, honorarios, regalías, arrendamientos, servicios, software · art. 408 inc. 1", "RETENCION_PAGOS_EXTERIOR · v2026.08.1"],
    ["a treaty with no article", ejecutarPagoExterior({ ...exterior, tratamiento: "con_convenio", paisCode: "ES", tarifaPorcentaje: "10" }, ahora).snapshot,
      "Convenio — España", "RETENCION_PAGOS_EXTERIOR · v2026.08.1 · vigente desde 2008-10-23"],
    ["a municipal rule set", ejecutarReteIca({ ...fecha, municipio: "11001", concepto: "compra", baseTexto: "5.000.000", ciiu: "", agente: "yes", proveedor: {} }, undefined, ahora).snapshot,
      "ReteICA — Bogotá D.C. (Acuerdo 65 de 2002 y normas del Distrito) · Bogotá D.C.", `RETEICA_11001 · v${ICA_DATA_VERSION} · vigente desde 2002-07-01`],
  ] as const)("%s", (_, snapshot, regla, ruleSet) => {
    const filas = Object.fromEntries(cardRows(snapshot).map((f) => [f.etiqueta, f.valor]));
    expect(filas.Regla).toBe(regla);
    expect(filas.RuleSet).toBe(ruleSet);
    expect(filas.Reglas).toBeUndefined();
  });

  it("cites the UVT resolution by its bare id", () => {
    expect(groundsText(retefuente).split(" · ").at(-1)).toBe("res-dian-000238-2025");
  });
});
