import { describe, expect, it } from "vitest";
import { genericToolOfScreen, genericTools, readQuantity, uvtConverter } from "./tool_definitions";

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
    ["1.5", 15], ["1,5", 1.5], ["  2 UVT", 2], ["-3", -3], ["1.000,25", 1000.25],
    ["", null], ["   ", null], ["abc", null], ["1-2", null], ["-", null],
  ])("reads the quantity %j as %j", (text, q) => expect(readQuantity(text)).toBe(q));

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
