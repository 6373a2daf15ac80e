import { describe, expect, it } from "vitest";
import { moneyFromPesos, readTaxSnapshot } from "../rules";
import { todayLocal } from "../base/format";
import { ejecutarPagoExterior, ejecutarReteIva, ejecutarRetefuente, leerImporte, type PagoExteriorRunInput, type RetefuenteRunInput } from "./run";
import type { TaxProfileView } from "./profiles";
import { combinarRespuestas, preguntasDelResultado } from "./answers";
import { crearSeleccion } from "./retefuente_concepts";

const now = new Date("2026-08-20T15:04:05.123Z");

const servicio = (extra: Partial<RetefuenteRunInput> = {}): RetefuenteRunInput => ({
  fecha: "2026-08-20", fechaProcedencia: "suggested_default", baseTexto: "1.000.000", respuestas: {},
  seleccion: crearSeleccion("servicios", "general"), ...extra,
});

const perfil = (extra: Partial<TaxProfileView> = {}): TaxProfileView => ({
  id: "p1", nombre: "Mi empresa", documento: "900123456", agenteRenta: "yes", simple: "no", agenteIva: "yes", agenteIca: "unknown",
  municipios: [], actividad: "", ...extra,
});

describe("answer merge", () => {
  it("lets the first usable source win, the user's «No sé» included", () => {
    const r = combinarRespuestas({
      usuario: { supplierIsSimple: "unknown", supplierIsRTE: "  " },
      memoria: { supplierIsSimple: "no", supplierIsRTE: "unknown", supplierPersonType: "natural" },
      perfil: { payerIsSimple: "no", payerIsIncomeWithholdingAgent: "unknown" },
      sugeridos: { supplierIsRTE: "no", supplierPersonType: "legal_or_entity" },
    });
    expect(r.supplierIsSimple).toEqual({ valor: "unknown", procedencia: "user_confirmed" });
    expect(r.supplierIsRTE).toEqual({ valor: "no", procedencia: "suggested_default" });
    expect(r.supplierPersonType).toEqual({ valor: "natural", procedencia: "supplier_memory" });
    expect(r.payerIsSimple).toEqual({ valor: "no", procedencia: "profile" });
    expect(r.payerIsIncomeWithholdingAgent).toBeUndefined();
    expect(Object.keys(r)).toEqual(["payerIsSimple", "supplierPersonType", "supplierIsSimple", "supplierIsRTE"]);
  });
});

describe("income-tax runner", () => {
  it("with no profile and no answers asks the two payer facts and proposes the supplier's", () => {
    const { resultado, valores, snapshot } = ejecutarRetefuente(servicio(), { ahora: now });
    expect(Object.keys(valores)).toEqual([
      "supplierResidence", "supplierPersonType", "supplierIsSimple", "supplierIncomeTaxDeclarant", "supplierIsRTE",
      "supplierAuthorizedGeneralSelfWithholder", "supplierSubjectToSpecialSelfWithholding365", "naturalPersonWithholdingTreatment",
    ]);
    expect(resultado.faltantes.map((f) => f.id)).toEqual(["payerIsSimple", "payerIsIncomeWithholdingAgent"]);
    const fromPayer = preguntasDelResultado(resultado, valores, "perfil");
    expect(fromPayer.map((p) => [p.id, p.pendiente, p.valor])).toEqual([
      ["payerIsIncomeWithholdingAgent", true, "unknown"], ["payerIsSimple", true, "unknown"],
    ]);
    const fromSupplier = preguntasDelResultado(resultado, valores);
    expect(fromSupplier.map((p) => p.id)).toEqual([
      "supplierResidence", "supplierPersonType", "supplierIsSimple", "supplierIncomeTaxDeclarant", "supplierIsRTE",
      "supplierAuthorizedGeneralSelfWithholder", "supplierSubjectToSpecialSelfWithholding365",
    ]);
    expect(new Set(fromSupplier.map((p) => p.procedencia))).toEqual(new Set(["suggested_default"]));
    expect(snapshot.calculadoEl).toBe("2026-08-20T15:04:05.123Z");
    expect(snapshot.operationDateSource).toBe("suggested_default");
    expect(snapshot.procedencia.find((p) => p.id === "payerIsSimple")?.fuente).toBe("profile");
  });

  it("takes the payer's roles from the profile and calculates", () => {
    const { resultado, snapshot } = ejecutarRetefuente(servicio({ fechaProcedencia: "user" }), { perfil: perfil(), ahora: now });
    expect(resultado.valor).toEqual(moneyFromPesos(40_000));
    expect(snapshot.operationDateSource).toBe("user");
    expect(snapshot.respuestas.map((r) => [r.id, r.fuente])).toEqual([
      ["payerIsIncomeWithholdingAgent", "profile"], ["payerIsSimple", "profile"], ["supplierResidence", "suggested_default"],
      ["supplierPersonType", "suggested_default"], ["supplierIsSimple", "suggested_default"], ["supplierIncomeTaxDeclarant", "suggested_default"],
      ["supplierIsRTE", "suggested_default"], ["supplierAuthorizedGeneralSelfWithholder", "suggested_default"],
      ["supplierSubjectToSpecialSelfWithholding365", "suggested_default"], ["naturalPersonWithholdingTreatment", "suggested_default"],
    ]);
    expect(snapshot.regla).toEqual({
      ruleId: "RF_SERVICE_GENERAL_DOMESTIC", ruleRef: "RF_SERVICE_GENERAL_DOMESTIC_v1", ruleLabel: "Servicio general no calificado",
      ruleSet: "RETEFUENTE_NACIONAL_DOMESTICA", ruleSetVersion: "2026.08.1", vigenteDesde: "2026-07-01", revisadoPor: "ZUNDA", revisadoEl: "2026-08-18",
    });
    expect(readTaxSnapshot(JSON.parse(JSON.stringify(snapshot)))).toEqual(snapshot);
  });

  it("asks a payer role the profile leaves open", () => {
    const { resultado } = ejecutarRetefuente(servicio(), { perfil: perfil({ agenteRenta: "unknown" }) });
    expect(resultado.faltantes.map((f) => f.id)).toEqual(["payerIsIncomeWithholdingAgent"]);
  });

  it("turns the user's «No sé» over a remembered answer into a missing fact", () => {
    const { resultado, valores } = ejecutarRetefuente(servicio({ respuestas: { supplierIsSimple: "unknown" } }), {
      perfil: perfil(), memoria: { supplierIsSimple: "no" },
    });
    expect(valores.supplierIsSimple).toEqual({ valor: "unknown", procedencia: "user_confirmed" });
    expect(resultado.faltantes.map((f) => f.id)).toEqual(["supplierIsSimple"]);
  });

  it("shows no supplier question once the payer is in SIMPLE", () => {
    const { resultado, valores } = ejecutarRetefuente(servicio({ respuestas: { payerIsSimple: "yes" } }));
    expect(resultado.motivo).toBe("NO_RETIENE_PAGADOR_SIMPLE");
    expect(preguntasDelResultado(resultado, valores)).toEqual([]);
    expect(preguntasDelResultado(undefined, valores, "perfil")).toEqual([]);
  });

  it("leaves out an unreadable base with the parser's message, and a blank one silently", () => {
    const bad = ejecutarRetefuente(servicio({ baseTexto: "abc" }), { perfil: perfil() });
    expect(bad.errorBase).toBe("Ese texto no es un importe. Escribe solo cifras, por ejemplo 1.500.000.");
    expect(bad.resultado.bloqueo?.codigo).toBe("MISSING_BASE");
    const vacio = ejecutarRetefuente(servicio({ baseTexto: "  " }), { perfil: perfil() });
    expect(vacio.errorBase).toBeUndefined();
    expect(vacio.resultado.bloqueo?.codigo).toBe("MISSING_BASE");
  });

  it("reads amounts through the amount parser", () => {
    expect(leerImporte("1.500.000,50")).toEqual({ ok: true, money: { minor: 150_000_050, currency: "COP" } });
    expect(leerImporte("1500,")).toEqual({ ok: false, error: "La coma no se entiende ni como decimal ni como separador de miles." });
  });

  it("suggests today's local date", () => {
    expect(todayLocal()).toMatch(/^\d{4}-\d{2}-\d{2}$/);
  });
});

describe("VAT runner", () => {
  const iva = { fecha: "2026-08-20", fechaProcedencia: "user", supuesto: "general", ivaTexto: "190.000", agente: "yes" } as const;

  it("lets the profile's role win over the screen's choice", () => {
    const r = ejecutarReteIva(iva, perfil({ agenteIva: "no" }), now);
    expect(r.fuenteAgente).toBe("profile");
    expect(r.resultado.bloqueo?.codigo).toBe("NOT_AGENT");
    expect(r.snapshot.respuestas[0]).toMatchObject({ valor: "no", fuente: "profile" });
  });

  it("uses the screen's choice when the profile leaves the role open", () => {
    const r = ejecutarReteIva(iva, perfil({ agenteIva: "unknown" }), now);
    expect(r.fuenteAgente).toBe("user");
    expect(r.resultado.valor).toEqual(moneyFromPesos(28_500));
  });

  it("reports an unreadable VAT and an empty case", () => {
    const r = ejecutarReteIva({ ...iva, ivaTexto: "1.5,50" }, undefined, now);
    expect(r.errorIva).toBe("No se entiende el formato del importe. Escríbelo como 1.500.000,50.");
    expect(r.resultado.bloqueo?.codigo).toBe("MISSING_VAT_AMOUNT");
    expect(ejecutarReteIva({ ...iva, supuesto: "" }, undefined, now).resultado.bloqueo?.codigo).toBe("MISSING_SUPUESTO");
  });
});

describe("payments-abroad runner", () => {
  const treaty = (extra: Partial<PagoExteriorRunInput> = {}): PagoExteriorRunInput => ({
    fecha: "2026-08-20", fechaProcedencia: "user", tratamiento: "con_convenio", concepto: "", paisCode: "ES",
    tarifaPorcentaje: "10", articulo: "art. 12", noCooperante: "unknown", baseTexto: "1.000.000", ...extra,
  });

  it.each([
    ["150", 1.5, undefined, "INVALID_TREATY_RATE"],
    ["12,5", 0.125, undefined, undefined],
    ["1e1", 0.1, undefined, undefined],
    ["diez", undefined, "Escribe la tarifa como número, por ejemplo 10.", "MISSING_TREATY_RATE"],
    ["", undefined, undefined, "MISSING_TREATY_RATE"],
  ])("rate text %j", (text, tarifa, error, codigo) => {
    const r = ejecutarPagoExterior(treaty({ tarifaPorcentaje: text }), now);
    expect(r.snapshot.respuestas.find((a) => a.id === "tarifaConvenio")?.valor).toBe(tarifa === undefined ? undefined : String(tarifa));
    expect(r.errorTarifa).toBe(error);
    expect(r.resultado.bloqueo?.codigo).toBe(codigo);
  });

  it("ignores a rate typed without a treaty", () => {
    const r = ejecutarPagoExterior(treaty({ tratamiento: "sin_convenio", concepto: "general_408", noCooperante: "no", tarifaPorcentaje: "diez" }), now);
    expect(r.errorTarifa).toBeUndefined();
    expect(r.resultado.valor).toEqual(moneyFromPesos(200_000));
    expect(r.snapshot.exterior).toMatchObject({ tratamiento: "sin_convenio", jurisdiccionNoCooperante: "no" });
    expect(r.snapshot.exterior?.paisCode).toBeUndefined();
  });

  it("passes the article as typed and records it trimmed", () => {
    const r = ejecutarPagoExterior(treaty({ articulo: " art. 12 " }), now);
    expect(r.resultado.fundamentoTexto).toBe("art. 12 — tarifa declarada por el usuario");
    expect(r.snapshot.exterior?.articuloConvenio).toBe("art. 12");
    expect(r.resultado.valor).toEqual(moneyFromPesos(100_000));
  });
});
