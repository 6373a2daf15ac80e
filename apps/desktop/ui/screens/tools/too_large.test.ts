import { describe, expect, it } from "vitest";
import { lateFilingSanction } from "../../rules/late_filing";
import { moneyFromPesos } from "../../rules/money";
import { nationalParameters } from "../../rules/national_values";
import { uvtConverter } from "../../rules/tool_definitions";
import { exactRun, isTooLarge, TOO_LARGE, TOO_LARGE_RATE } from "./too_large";

describe("a run of the exact arithmetic", () => {
  it("gives the run's own figure while every amount stays in the exact range", () => {
    const figure = { valor: 523_740, etiqueta: "Equivalencia en pesos" };
    expect(exactRun(() => figure)).toBe(figure);
    const r = exactRun(() => uvtConverter.calcular({ cantidad: "10", direccion: "uvt_a_pesos", vigencia: "2026" }));
    expect(isTooLarge(r) ? null : r.valor).toBe(523_740);
  });

  it.each<[string, () => object]>([
    ["an amount past the exact range", () => moneyFromPesos(1e17)],
    ["a UVT quantity of 30 digits", () => uvtConverter.calcular({ cantidad: "9".repeat(30), direccion: "uvt_a_pesos", vigencia: "2026" })],
    ["a late-filing tax of 10^17 pesos", () => lateFilingSanction({
      tipoDeclaracion: "renta", fechaVencimiento: "2026-04-10", fechaPresentacion: "2026-06-15", actuacion: "sin_emplazamiento",
      base: { tipo: "con_impuesto", impuestoORetencion: 1e17 }, reduccion: "ninguna", parametros: nationalParameters,
    })],
  ])("turns %s into the amounts' block", (_name, run) => {
    expect(exactRun(run)).toBe(TOO_LARGE);
  });

  it("lets any other failure through", () => {
    expect(() => exactRun(() => { throw new TypeError("otro fallo"); })).toThrow(new TypeError("otro fallo"));
  });
});

describe("telling a block from a figure", () => {
  it.each<[string, object, boolean]>([
    ["the amounts' block", TOO_LARGE, true],
    ["the rates' block", TOO_LARGE_RATE, true],
    ["a figure", { valor: 0, etiqueta: "", explicacion: "" }, false],
    ["a figure that carries a title and an explanation", { ...TOO_LARGE }, false],
  ])("%s is a block: %s", (_name, value, block) => {
    expect(isTooLarge(value)).toBe(block);
  });
});
