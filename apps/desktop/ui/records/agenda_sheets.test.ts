import { describe, expect, it } from "vitest";
import type { SectionRecord } from "../base/records_model";
import { agendaSheet, legendSheet, monthSheet, monthSheets } from "./agenda_sheets";
import type { CellObject, SheetSpec } from "../base/export/xlsx";

const TODAY = "2026-05-10";

function rec(d: Record<string, unknown>, perfil = "Sin perfil"): SectionRecord {
  return { id: `organizer_item:${String(d.id ?? d.title)}`, tipo: "organizer_item", recibido: "", d, perfil };
}

const cell = (s: SheetSpec, row: number, col: number) => s.filas[row][col] as CellObject;

describe("agendaSheet", () => {
  const sheet = agendaSheet([
    rec({ title: "Hoy", status: "pending", localDate: TODAY, priority: "high", type: "deadline", source: "tax_calendar" }),
    rec({ title: "Atrasada", status: "pending", localDate: "2026-05-07" }),
    rec({ title: "Hecha", status: "completed", localDate: "2026-05-01" }),
    rec({ title: "Sin fecha", status: "pending" }),
    rec({ title: "Cancelada", status: "cancelled", dueAt: "2026-06-01T10:00:00Z", type: "otro" }),
  ], TODAY);
  const byTitle = (t: string) => sheet.filas.findIndex((r) => (r[3] as CellObject | undefined)?.v === t);

  it("sorts by agenda date, undated first, and heads the list", () => {
    expect(sheet.filas.slice(1).map((r) => (r[3] as CellObject).v)).toEqual(["Sin fecha", "Hecha", "Atrasada", "Hoy", "Cancelada"]);
    expect(sheet.filas[0].map((c) => (c as CellObject).v)).toEqual([
      "Fecha", "Día", "Tipo", "Título", "Perfil", "Estado", "Prioridad", "Días restantes", "Lugar", "Notas", "Origen",
    ]);
    expect(cell(sheet, 0, 7).e?.h).toBe("right");
    expect(cell(sheet, 0, 0).e?.h).toBe("left");
    expect(sheet).toMatchObject({ congelarFilas: 1, filtroEnFila: 0, altos: { 0: 22 } });
  });

  it.each([
    ["Hoy", 0], ["Atrasada", -3], ["Hecha", ""], ["Sin fecha", ""], ["Cancelada", ""],
  ])("caches the days left of %s as %j under the formula", (title, days) => {
    const r = byTitle(title);
    expect(cell(sheet, r, 7)).toMatchObject({ f: `IF(AND(F${r + 1}="Pendiente",ISNUMBER(A${r + 1})),A${r + 1}-TODAY(),"")`, v: days, e: { fmt: "entero", h: "right" } });
  });

  it("writes dates as serial days, weekday names, labels and the state colours", () => {
    const today = sheet.filas[byTitle("Hoy")] as CellObject[];
    expect(today[0]).toMatchObject({ v: 46152, e: { fmt: "fecha", h: "left", fill: "FCE7B0" } });
    expect(today.slice(1, 7).map((c) => c.v)).toEqual(["Domingo", "Vencimiento", "Hoy", "Sin perfil", "Pendiente", "Alta"]);
    expect(today[3].e?.bold).toBe(true);
    expect(today[6].e?.bold).toBe(true);
    expect(today[10].v).toBe("Calendario oficial");
    const undated = sheet.filas[byTitle("Sin fecha")] as CellObject[];
    expect(undated[0].v).toBeUndefined();
    expect(undated[0].e?.fill).toBe("D9ECF7");
    expect(undated[1].v).toBe("");
    expect(undated[6].v).toBe("");
    expect(undated[10].v).toBe("Manual");
    const cancelled = sheet.filas[byTitle("Cancelada")] as CellObject[];
    expect(cancelled[2].v).toBe("otro");
    expect(cancelled[5].e).toMatchObject({ strike: true, fill: "E4E8E7", color: "566472" });
  });

  it("counts one day less when opened a day later", () => {
    const later = agendaSheet([rec({ title: "x", status: "pending", localDate: "2026-05-13" })], "2026-05-11");
    expect(cell(later, 1, 7).v).toBe(2);
  });
});

describe("legendSheet", () => {
  it("explains each state in order, without gridlines, filter or frozen row", () => {
    const s = legendSheet();
    expect(s.filas.slice(1, 6).map((r) => (r[0] as CellObject).v)).toEqual([
      "Vencido", "Vence en 7 días o menos", "Pendiente", "Completado", "Cancelado",
    ]);
    expect(cell(s, 1, 0).e).toMatchObject({ bold: true, fill: "F8D4CF" });
    expect(s.filas[6]).toEqual([]);
    expect(cell(s, 7, 0).e).toEqual({ italic: true, color: "566472" });
    expect(s).toMatchObject({ nombre: "Leyenda", anchos: [26, 52], sinCuadricula: true });
    expect(s.congelarFilas ?? 0).toBe(0);
    expect(s.filtroEnFila).toBeUndefined();
  });
});

describe("monthSheet", () => {
  it.each([
    [2026, 2, 6, "Mar 2026", "Marzo 2026"],
    [2027, 1, 4, "Feb 2027", "Febrero 2027"],
    [2026, 8, 5, "Sep 2026", "Septiembre 2026"],
    [2028, 1, 5, "Feb 2028", "Febrero 2028"],
  ])("%i-%i has %i week rows", (year, month0, weeks, name, banner) => {
    const s = monthSheet([], year, month0, TODAY);
    expect(s.filas.length).toBe(2 + weeks);
    expect(s.nombre).toBe(name);
    expect(cell(s, 0, 0).v).toBe(banner);
    expect(s.combinar).toEqual(["A1:G1"]);
    expect(s.anchos).toEqual([30, 30, 30, 30, 30, 30, 30]);
  });

  it("ends February on the 29th in a leap year", () => {
    const days = (y: number) => monthSheet([], y, 1, TODAY).filas.slice(2).flat().filter((c) => (c as CellObject).v !== undefined);
    expect(days(2028).map((c) => (c as CellObject).v).at(-1)).toBe("29");
    expect(days(2027).map((c) => (c as CellObject).v).at(-1)).toBe("28");
  });

  it("places the 1st on its weekday and shades the days outside the month and the weekend", () => {
    const s = monthSheet([], 2026, 2, TODAY); // 1 March 2026 is a Sunday
    expect(cell(s, 2, 5).e).toEqual({ fill: "F0F2F1", borde: true });
    expect(cell(s, 2, 6)).toMatchObject({ v: "1", e: { fill: "F7F8F8", wrap: true, v: "top", h: "left", borde: true } });
    expect(cell(s, 3, 0)).toMatchObject({ v: "2", e: { fill: "FFFFFF" } });
    expect(s.altos).toMatchObject({ 0: 32, 1: 20, 2: 70 });
  });

  it("lists a busy day's first six records and the rest as a count", () => {
    const items = ["h", "g", "f", "e", "d", "c", "b", "a"].map((t) => rec({ title: t, status: "pending", localDate: "2026-05-20" }, ""));
    items[7] = rec({ title: "a" + "x".repeat(50), status: "completed", localDate: "2026-05-20" }, "Perfil de un nombre largo");
    const s = monthSheet(items, 2026, 4, TODAY);
    const day = s.filas.flat().find((c) => String((c as CellObject)?.v ?? "").startsWith("20\n")) as CellObject;
    expect(String(day.v).split("\n")).toEqual([
      "20", `✓ a${"x".repeat(37)} [Perfil de un nom]`, "• b", "• c", "• d", "• e", "• f", "+2 más",
    ]);
    const row = s.filas.findIndex((r) => r.includes(day));
    expect(s.altos?.[row]).toBe(128);
    expect(day.e?.fill).toBe("D9ECF7"); // pendiente is more urgent than hecho
  });

  it("bolds today and colours a day by its most urgent record", () => {
    const s = monthSheet([
      rec({ title: "vieja", status: "pending", localDate: "2026-05-02" }),
      rec({ title: "ok", status: "completed", localDate: "2026-05-02" }),
    ], 2026, 4, TODAY);
    const cells = s.filas.flat() as CellObject[];
    const today = cells.find((c) => String(c?.v ?? "").startsWith("10"));
    expect(today).toMatchObject({ v: "10  ← HOY", e: { bold: true } });
    const second = cells.find((c) => String(c?.v ?? "").startsWith("2\n"));
    expect(second).toMatchObject({ v: "2\n✓ ok [Sin perfil]\n! vieja [Sin perfil]", e: { fill: "F8D4CF", color: "8E1F14" } });
  });

  it("rolls months past December into the next year", () => {
    expect(monthSheets([], 2026, 11, 3, TODAY).map((s) => s.nombre)).toEqual(["Dic 2026", "Ene 2027", "Feb 2027"]);
  });
});
