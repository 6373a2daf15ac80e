import { describe, expect, it } from "vitest";
import { correctionSanction } from "../../rules/correction";
import { moratoriumInterest } from "../../rules/interest";
import { lateFilingSanction } from "../../rules/late_filing";
import { moneyFromPesos } from "../../rules/money";
import { amountFieldText } from "../../base/format";
import { TOO_LARGE } from "./too_large";
import {
  runEngine, correctionInput, lateFilingInput, interestInput, fundamentoTexto,
  panelSave, lateFilingInputs, interestInputs, declarationOptions, resultPanel,
  type CorrectionFields, type LateFilingFields, type InterestFields,
} from "./sanction_view";

const late: LateFilingFields = {
  declaracion: "renta", vencimiento: "2026-04-10", presentacion: "2026-06-15", actuacion: "sin_emplazamiento",
  base: "con_impuesto", monto: "10.000.000", saldoAFavor: "2.000.000", reduccion: "ninguna",
};

describe("late-filing form", () => {
  it("offers the general-regime declarations in their order", () => {
    expect(declarationOptions.map((o) => o.label)).toEqual([
      "Renta", "IVA", "Retención en la fuente", "Impuesto Nacional al Consumo", "Otra declaración general",
    ]);
  });

  it("never passes a hidden balance in favour with a tax base, yet records its text", () => {
    expect(lateFilingInput(late)!.base).toEqual({ tipo: "con_impuesto", impuestoORetencion: 10_000_000 });
    expect(lateFilingInputs(late)).toEqual({
      declaracion: "Renta", vencimiento: "2026-04-10", presentacion: "2026-06-15",
      actuacion: "Sin emplazamiento / inspección", base: "con_impuesto", monto: "10.000.000",
      saldoAFavor: "2.000.000", reduccion: "Sin reducción",
    });
  });

  it.each([
    ["con_ingresos", "2.000.000", { tipo: "con_ingresos", ingresosBrutos: 10_000_000, saldoAFavor: 2_000_000 }],
    ["con_ingresos", "", { tipo: "con_ingresos", ingresosBrutos: 10_000_000 }],
    ["con_patrimonio", "0", { tipo: "con_patrimonio", patrimonioLiquidoAnioAnterior: 10_000_000, saldoAFavor: 0 }],
    ["con_impuesto", "2.000.000,5", { tipo: "con_impuesto", impuestoORetencion: 10_000_000 }],
  ] as const)("with base %s and balance %j passes %j", (base, saldoAFavor, expected) => {
    expect(lateFilingInput({ ...late, base, saldoAFavor })!.base).toEqual(expected);
  });

  it.each([
    ["no due date", { vencimiento: "" }],
    ["no filing date", { presentacion: "" }],
    ["letters for an amount", { monto: amountFieldText("abc") }],
    ["centavos in the amount", { monto: "1.500.000,75" }],
    ["centavos in a balance the base takes", { base: "con_ingresos", saldoAFavor: "2.000.000,5" }],
  ] as const)("keeps the empty state with %s", (_n, change) => {
    expect(lateFilingInput({ ...late, ...change })).toBeNull();
  });

  it("shows the engine's amount, breakdown and grounds and saves them", () => {
    const panel = runEngine(lateFilingSanction, lateFilingInput(late)!);
    expect(panel.monto).toBe(1_500_000);
    expect(panel.cifra).toBe("$ 1.500.000");
    expect(panel.bloqueo).toBeUndefined();
    expect(panel.desglose.at(-1)).toEqual({ concepto: "Sanción final", detalle: "", valor: "$ 1.500.000" });
    expect(panel.fundamento).toBe("Fundamento: Art. 641 E.T. · Art. 639 E.T.");
    expect(panelSave("extemporaneidad", "Sanción por extemporaneidad", panel, {}).monto).toBe(1_500_000);
  });

  it("shows an unknown DIAN action as the engine's problem", () => {
    const panel = runEngine(lateFilingSanction, lateFilingInput({ ...late, actuacion: "no_se" })!);
    expect(panel.monto).toBeUndefined();
    expect(panel.bloqueo?.titulo).toBe("Falta saber si hubo emplazamiento o inspección");
    expect(panel.bloqueo?.alternativa).toBeDefined();
  });

  it("shows an amount beyond the exact range as too large instead of failing", () => {
    const panel = runEngine(lateFilingSanction, lateFilingInput({ ...late, monto: "9".repeat(30) })!);
    expect(panel.monto).toBeUndefined();
    expect(panel.bloqueo).toEqual(TOO_LARGE);
  });
});

describe("correction form", () => {
  const correction: CorrectionFields = {
    declaracion: "iva", vencimiento: "2026-03-10", inicial: "2026-03-10", correccion: "2026-05-20",
    actuacion: "antes_emplazamiento", efecto: "disminuye_valor_a_pagar", diferencia: "", reduccion: "ninguna",
  };

  it("runs a correction that lowers what is due as soon as the three dates are there", () => {
    expect(correctionInput(correction)!.efecto).toEqual({ tipo: "disminuye_valor_a_pagar" });
    expect(runEngine(correctionSanction, correctionInput(correction)!).bloqueo).toBeDefined();
  });

  it("waits for the difference when the effect carries one", () => {
    expect(correctionInput({ ...correction, efecto: "mayor_valor_a_pagar" })).toBeNull();
    expect(correctionInput({ ...correction, efecto: "mayor_valor_a_pagar", diferencia: "5.000.000" })!.efecto)
      .toEqual({ tipo: "mayor_valor_a_pagar", valor: 5_000_000 });
    expect(correctionInput({ ...correction, correccion: "" })).toBeNull();
    expect(correctionInput({ ...correction, efecto: "mayor_valor_a_pagar", diferencia: "5.000.000,10" })).toBeNull();
  });
});

describe("interest form", () => {
  const interest: InterestFields = { saldo: "1.000.000", vence: "2026-08-10", paga: "2026-08-10", abonosParciales: false };

  it("paid on the due date shows $ 0 with the engine's breakdown, and can be saved", () => {
    const panel = runEngine(moratoriumInterest, interestInput(interest)!);
    expect(panel.monto).toBe(0);
    expect(panel.cifra).toBe("$ 0");
    expect(panel.desglose.length).toBeGreaterThan(0);
  });

  it("with partial payments shows the problem variant", () => {
    const panel = runEngine(moratoriumInterest, interestInput({ ...interest, abonosParciales: true })!);
    expect(panel.monto).toBeUndefined();
    expect(panel.bloqueo?.titulo).toBe("ZUNDA todavía no calcula intereses con abonos parciales");
    expect(interestInputs({ ...interest, abonosParciales: true }).abonosParciales).toBe("sí");
  });

  it.each([["0"], [""], ["1.000.000,5"]])("waits for a whole balance above 0 (%j)", (balance) => {
    expect(interestInput({ ...interest, saldo: balance })).toBeNull();
  });
});

describe("result panel", () => {
  it("shows a source id that the national catalogue lacks as the id itself", () => {
    expect(fundamentoTexto(["et-art-635", "fuente-desconocida"])).toBe("Fundamento: Art. 635 E.T. · fuente-desconocida");
    // A withholding source is not a national one, whatever the source register holds.
    expect(fundamentoTexto(["res-dian-000238-2025", "et-art-392"])).toBe("Fundamento: Resolución DIAN 000238 de 2025 · et-art-392");
    expect(fundamentoTexto([])).toBe("");
  });

  it("writes detail and value cells only where the line has them", () => {
    const panel = resultPanel({
      estado: "PRODUCTIVE_VERIFIED", valor: moneyFromPesos(1500.5), fundamentos: [], advertencias: ["a", "b"],
      desglose: [{ concepto: "Retardo", detalle: "2 meses" }, { concepto: "Base", valor: moneyFromPesos(1000) }],
    });
    expect(panel.cifra).toBe("$ 1.501");
    expect(panel.desglose).toEqual([
      { concepto: "Retardo", detalle: "2 meses", valor: "" }, { concepto: "Base", detalle: "", valor: "$ 1.000" },
    ]);
    expect(panelSave("intereses", "Intereses moratorios", panel, {}).explicacion).toBe("a b");
  });
});
