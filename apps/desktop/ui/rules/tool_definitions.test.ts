import { describe, expect, it } from "vitest";
import { readQuantity } from "./quantity";
import { genericToolOfScreen, genericTools, uvtConverter } from "./tool_definitions";

const convert = (quantity: string, direction = "uvt_a_pesos", year = "2026") =>
  uvtConverter.calcular({ cantidad: quantity, direccion: direction, vigencia: year });

describe("UVT converter", () => {
  it("offers the years of the loaded UVT, the last one first chosen", () => {
    const year = uvtConverter.campos[2];
    expect(year.opciones?.map((o) => o.value)).toEqual(["2024", "2025", "2026"]);
    expect(year.valorInicial).toBe("2026");
  });

  it("turns ten UVT of 2026 into pesos", () => {
    expect(convert("10")).toEqual({
      valor: 523740, etiqueta: "Equivalencia en pesos",
      explicacion: "10 UVT × $52.374 · UVT 2026, Resolución DIAN 000238 de 2025.",
    });
  });

  it.each([
    ["2024", 47065, "1 UVT × $47.065 · UVT 2024, Resolución DIAN 000187 de 2023."],
    ["2025", 49799, "1 UVT × $49.799 · UVT 2025, Resolución DIAN 000193 de 2024."],
  ])("uses the UVT of %s", (year, value, explicacion) => {
    expect(convert("1", "uvt_a_pesos", year)).toMatchObject({ valor: value, explicacion });
  });

  it("turns a million pesos of 2026 into UVT with two decimals", () => {
    expect(convert("1.000.000", "pesos_a_uvt")).toEqual({
      valor: 19.09, formato: "numero", etiqueta: "Equivalencia en UVT",
      explicacion: "Valor ÷ $52.374 · UVT 2026, Resolución DIAN 000238 de 2025.",
    });
  });

  it.each([
    ["1.5", "15"], ["1,5", "1.5"], ["  2 UVT", "2"], ["-3", "-3"], ["1.000,25", "1000.25"], ["007,50", "7.5"],
    ["-0", "0"], [",5", "0.5"], ["5,", "5"], ["0,0000001", "0.0000001"], ["999999999999999999", "999999999999999999"],
    ["", null], ["   ", null], ["abc", null], ["1-2", null], ["-", null], [",", null], ["1,5,3", null], ["9".repeat(400), null],
  ])("reads the quantity %j as %j", (text, q) => expect(readQuantity(text)?.text ?? null).toBe(q));

  // Exact digits: a double would make 794853.615754 × 52374 end in ,5 and round it up.
  it.each([
    ["794853,615754", "2026", 41629663271, "794853.615754 UVT × $52.374 · UVT 2026, Resolución DIAN 000238 de 2025."],
    ["1719784483", "2026", 90071992512642, "1719784483 UVT × $52.374 · UVT 2026, Resolución DIAN 000238 de 2025."],
    ["0,5", "2024", 23533, "0.5 UVT × $47.065 · UVT 2024, Resolución DIAN 000187 de 2023."],
    ["-0,5", "2024", -23532, "-0.5 UVT × $47.065 · UVT 2024, Resolución DIAN 000187 de 2023."],
    ["0,0000001", "2026", 0, "0.0000001 UVT × $52.374 · UVT 2026, Resolución DIAN 000238 de 2025."],
  ])("turns %s UVT of %s into %d pesos, halves upward", (quantity, year, valor, explicacion) => {
    expect(convert(quantity, "uvt_a_pesos", year)).toMatchObject({ valor, explicacion });
  });

  it.each([
    ["90.071.992.547.409,91", 1719784483.66],
    ["0,01", 0],
    ["26.187", 0.5],
  ])("turns %s pesos of 2026 into %d UVT", (quantity, valor) => {
    expect(convert(quantity, "pesos_a_uvt")).toMatchObject({ valor, formato: "numero" });
  });

  // Past 2^53 − 1 centavos no amount is exact: the screen says the value is too large.
  it.each([
    ["1719784484", "uvt_a_pesos"], ["999999999999999999", "uvt_a_pesos"], ["1".repeat(24), "uvt_a_pesos"],
    ["-1719784484", "uvt_a_pesos"], ["90.071.992.547.409,92", "pesos_a_uvt"], ["1".repeat(30), "pesos_a_uvt"],
  ])("refuses %s (%s) with a range error", (quantity, direction) => {
    expect(() => convert(quantity, direction)).toThrow(RangeError);
  });

  it("asks for the quantity when there is none", () => {
    expect(convert("sin cifras").problema).toBe("Escribe la cantidad a convertir.");
  });

  it("passes on the lookup's message for a year without a UVT", () => {
    expect(convert("1", "uvt_a_pesos", "2019").problema).toContain("No hay un valor verificado de \"UVT\"");
  });
});

describe("generic tools", () => {
  it("lists the UVT converter and finds it by its screen id", () => {
    expect(genericTools.map((d) => d.kind)).toEqual(["uvt"]);
    expect(genericToolOfScreen("calc:uvt")).toBe(uvtConverter);
    expect(genericToolOfScreen("calc:otra")).toBeUndefined();
    expect(genericToolOfScreen("uvt")).toBeUndefined();
  });
});
