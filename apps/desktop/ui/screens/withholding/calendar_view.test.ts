import { describe, expect, it } from "vitest";
import type { TaxProfileView } from "../../withholding/profiles";
import { shortDate, initialCalendarFilters, dueText, shortTitle, calendarView } from "./calendar_view";

const perfil = (municipios: string[]): TaxProfileView => ({
  id: "p", nombre: "P", documento: "", agenteRenta: "unknown", simple: "unknown", agenteIva: "unknown", agenteIca: "unknown", municipios, actividad: "",
});

describe("calendarView", () => {
  it("hides past rows on 2026-03-05 until asked, and says how many", () => {
    const v = calendarView([], "2026-03-05", initialCalendarFilters);
    const ids = v.filas.map((f) => f.entrada.id);
    expect(ids).not.toContain("cal-25286-19");
    expect(v.ocultas).toBeGreaterThan(0);
    expect(v.etiquetaVencidas).toBe(`Mostrar fechas ya vencidas (${v.ocultas} ocultas)`);
    expect(v.lineaCuenta).toBe(`${v.filas.length} fecha(s) · 79 leídas en total de 17 municipios. ★ = municipio de alguno de tus perfiles.`);
    expect(v.filas.find((f) => f.entrada.id === "cal-05001-47")?.estado).toBe("proximo");
    const all = calendarView([], "2026-03-05", { ...initialCalendarFilters, mostrarVencidas: true });
    expect(all.filas).toHaveLength(79);
    expect(all.etiquetaVencidas).toBe("Mostrar fechas ya vencidas");
    expect(all.filas.find((f) => f.entrada.id === "cal-25286-19")?.estado).toBe("vencido");
  });

  it("never hides Santa Marta's undated rows, and an obligation it alone has gives nothing elsewhere", () => {
    const v = calendarView([], "2030-01-01", { ...initialCalendarFilters, municipio: "47001" });
    expect(v.filas.map((f) => f.estado)).toEqual(["sin_fecha", "sin_fecha", "sin_fecha", "sin_fecha"]);
    expect(v.etiquetaVencidas).toBe("Mostrar fechas ya vencidas");
    expect(calendarView([], "2026-01-01", { ...initialCalendarFilters, municipio: "05001", obligacion: "ICA semestral" }).filas).toEqual([]);
  });

  it("stars the municipalities of the profiles in the filter and the rows", () => {
    const v = calendarView([perfil(["Medellín, Antioquia", "Leticia, Amazonas"])], "2026-01-01", { ...initialCalendarFilters, mostrarVencidas: true });
    expect(v.opcionesMunicipio[0]).toEqual({ valor: "", texto: "Todos (17)" });
    expect(v.opcionesMunicipio.filter((o) => o.texto.startsWith("★ "))).toEqual([{ valor: "05001", texto: "★ Medellín (19)" }]);
    expect(v.filas.filter((f) => f.estrella)).toHaveLength(19);
    expect(v.opcionesObligacion.map((o) => o.texto)).toEqual(["Todas", "ReteICA", "Autorretención ICA", "ICA anual", "ICA bimestral", "ICA semestral", "Avisos y tableros"]);
  });
});

describe("texts of a row", () => {
  it("writes a range by its two days and cuts long titles", () => {
    expect(shortDate("2026-03-18")).toMatch(/18.*mar.*2026/);
    expect(dueText({ vence: "2026-05-25", venceHasta: "2026-05-29" })).toBe(`${shortDate("2026-05-25")} al ${shortDate("2026-05-29")}`);
    expect(dueText({ vence: "2026-05-25", venceHasta: "2026-05-25" })).toBe(shortDate("2026-05-25"));
    expect(dueText({})).toBeUndefined();
    expect(shortTitle("a".repeat(90))).toBe("a".repeat(90));
    expect(shortTitle("a".repeat(91))).toBe("a".repeat(88) + "…");
  });
});
