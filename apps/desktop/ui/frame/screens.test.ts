import { describe, expect, it } from "vitest";
import { herramientasDelRiel, screenSubtitle, screenTitle, toolOfScreen } from "./screens";

describe("tool entries of the rail", () => {
  it("list the generic tools first, then the tools with screens of their own", () => {
    expect(herramientasDelRiel.map((t) => [t.id, t.titulo, t.icono])).toEqual([
      ["calc:uvt", "UVT y conversiones", "uvt"],
      ["extemporaneidad", "Sanción por extemporaneidad", "sanciones"],
      ["correccion", "Sanción por corrección", "sanciones"],
      ["intereses", "Intereses de mora", "intereses"],
      ["prestamo", "Préstamo y cuotas", "finanzas"],
      ["tasas", "Conversión de tasas", "finanzas"],
      ["ahorro", "Ahorro y metas", "finanzas"],
    ]);
  });

  it("give a tool screen its title and the tools' subtitle", () => {
    expect(screenTitle("calc:uvt")).toBe("UVT y conversiones");
    expect(toolOfScreen("calc:otra")).toBeNull();
    expect(screenSubtitle("tasas", {} as Parameters<typeof screenSubtitle>[1])).toBe("Herramientas con reglas verificadas");
  });
});
