import { describe, expect, it } from "vitest";
import { railTools, toolOfScreen } from "./entries";

describe("tool entries of the rail", () => {
  it("list the generic tools first, then the tools with screens of their own", () => {
    expect(railTools.map((t) => [t.id, t.titulo, t.icono])).toEqual([
      ["calc:uvt", "UVT y conversiones", "uvt"],
      ["extemporaneidad", "Sanción por extemporaneidad", "sanciones"],
      ["correccion", "Sanción por corrección", "sanciones"],
      ["intereses", "Intereses de mora", "intereses"],
      ["prestamo", "Préstamo y cuotas", "finanzas"],
      ["tasas", "Conversión de tasas", "finanzas"],
      ["ahorro", "Ahorro y metas", "finanzas"],
    ]);
  });

  it("know no tool for an unknown id", () => {
    expect(toolOfScreen("calc:otra")).toBeNull();
  });
});
