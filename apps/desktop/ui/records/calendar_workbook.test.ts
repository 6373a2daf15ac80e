import { describe, expect, it } from "vitest";
import type { CalendarRow, SourceLevel } from "../municipal/calendar_types";
import { calendarLevelLabel, calendarWorkbookSheets } from "./calendar_workbook";
import type { CellObject } from "../base/export/xlsx";

const base: CalendarRow = {
  municipio: "Bogotá", obligacion: "ICA", periodo: "Bimestre 1", nivel: "documento_oficial",
  fuente: { titulo: "Resolución 1", url: "https://example.invalid/r1" },
};

describe("calendarWorkbookSheets", () => {
  const [cal, readme] = calendarWorkbookSheets([
    { ...base, vence: "2026-05-01", nota: "ojo" },
    { ...base, vence: "2026-05-20", venceHasta: "2026-05-22", nivel: "fuente_secundaria" },
    { ...base, regla: "Según último dígito", nivel: "otro" as SourceLevel },
  ], "2026-05-10");

  it("writes each row with its state, level and colour", () => {
    const first = cal.filas[1] as CellObject[];
    expect(first.map((c) => c.v)).toEqual([
      "Bogotá", "ICA", "Bimestre 1", 46143, undefined, "", "Vencida", "Documento oficial del municipio", "Resolución 1",
      "https://example.invalid/r1", "ojo",
    ]);
    expect(first[0].e?.fill).toBe("F8D7D3");
    expect((cal.filas[2] as CellObject[])[6]).toMatchObject({ v: "Próxima (15 días)", e: { fill: "FCE9B8" } });
    expect((cal.filas[2] as CellObject[])[7].v).toBe("Fuente secundaria (no es del municipio)");
    const third = cal.filas[3] as CellObject[];
    expect([third[5].v, third[6].v, third[7].v, third[0].e?.fill]).toEqual(["Según último dígito", "Sin fecha única", "otro", undefined]);
    expect(cal).toMatchObject({ nombre: "Calendario", filtroEnFila: 0, congelarFilas: 1 });
  });

  it("explains the calendar on Léeme", () => {
    expect(readme).toMatchObject({ nombre: "Léeme", anchos: [110], sinCuadricula: true });
    expect(readme.filas).toHaveLength(5);
    expect(readme.filas[1][0]).toBe("Generado el 2026-05-10 con las fechas que ZUNDA ha podido leer. No es un calendario oficial.");
    expect((readme.filas[0][0] as CellObject).e).toEqual({ bold: true, size: 14 });
  });

  it.each([
    ["documento_oficial", "Documento oficial"], ["resumen_por_contrastar", "Resumen por contrastar"],
    ["fuente_secundaria", "Fuente secundaria"], ["x", "x"],
  ])("labels level %s as %s", (nivel, label) => expect(calendarLevelLabel(nivel)).toBe(label));
});
