import { describe, expect, it } from "vitest";
import { municipiosIca } from "./ica_register";
import { calendarioIca } from "./calendar_data";
import { calendarRowStatus, filtrarCalendario, municipiosDelCalendario } from "./calendar";

const row = (id: string) => calendarioIca.find((f) => f.id === id)!;

function count<T>(values: readonly T[]): Record<string, number> {
  const out: Record<string, number> = {};
  for (const v of values) out[String(v)] = (out[String(v)] ?? 0) + 1;
  return out;
}

describe("calendar data", () => {
  it("holds 79 rows with unique ids and the stated counts", () => {
    expect(calendarioIca).toHaveLength(79);
    expect(new Set(calendarioIca.map((f) => f.id)).size).toBe(79);
    expect(count(calendarioIca.map((f) => f.obligacion))).toEqual({
      ReteICA: 36, "ICA anual": 18, "ICA bimestral": 14, "Autorretención ICA": 6, "Avisos y tableros": 4, "ICA semestral": 1,
    });
    expect(count(calendarioIca.map((f) => f.nivel))).toEqual({ fuente_secundaria: 34, documento_oficial: 23, resumen_por_contrastar: 22 });
    expect(calendarioIca.filter((f) => f.vence === undefined)).toHaveLength(15);
    expect(calendarioIca.filter((f) => f.venceHasta !== undefined)).toHaveLength(6);
    for (const f of calendarioIca) {
      expect(f.id.startsWith(`cal-${f.daneCode}-`)).toBe(true);
      if (f.venceHasta !== undefined) expect(f.vence! < f.venceHasta).toBe(true);
      if (f.vence === undefined) expect(f.regla).toBeTruthy();
      // No row's document address is known: none links to a page that is not its source.
      expect(f.fuente.url).toBeUndefined();
    }
  });

  it("keeps the telling rows as read", () => {
    expect(row("cal-05001-40")).toMatchObject({
      vence: "2026-04-17", venceHasta: "2026-04-30", nivel: "documento_oficial", nota: "El PDF indica pago hasta el 2026-06-25.",
      regla: "Escalonado por último dígito del NIT; la fecha exacta por dígito no se extrajo.",
      fuente: { titulo: "Resolución 202550100057 de 2025 — Calendario tributario 2026 de Medellín" },
    });
    expect(row("cal-63001-0").fuente).toEqual({
      titulo: "Armenia fija calendario ICA 2026 (nota oficial); Res. 817/2025 modificada por Res. 0303, 0343 (9-mar-2026) y 1138 (17-abr-2026)",
    });
    expect(row("cal-47001-68").regla).toContain("2026-09-30 (sem. 1) y 2027-03-31 (sem. 2)");
    for (const id of ["cal-63001-1", "cal-25126-16", "cal-54001-18"]) expect(row(id).regla).toBe("La fecha no se pudo leer del documento");
  });

  // A summary whose document nobody has named claims no title of its own.
  it("names no source it was not given", () => {
    const unidentified = calendarioIca.filter((f) => f.fuente.titulo === "Fuente por identificar");
    expect(count(unidentified.map((f) => f.municipio))).toEqual({ Barranquilla: 1, "Cajicá": 1, "Cartagena de Indias": 1, Manizales: 5, Neiva: 9 });
    expect(calendarioIca.filter((f) => /resumen del sitio/.test(f.fuente.titulo))).toEqual([]);
  });

  it("lists 17 municipalities, all in the knowledge base", () => {
    const list = municipiosDelCalendario();
    expect(list.map((m) => [m.municipio, m.daneCode, m.eventos])).toEqual([
      ["Armenia", "63001", 2], ["Barranquilla", "08001", 3], ["Bogotá D.C.", "11001", 10], ["Bucaramanga", "68001", 1],
      ["Cajicá", "25126", 1], ["Cartagena de Indias", "13001", 1], ["Cúcuta", "54001", 1], ["Floridablanca", "68276", 5],
      ["Funza", "25286", 7], ["Manizales", "17001", 8], ["Medellín", "05001", 19], ["Neiva", "41001", 9], ["Palmira", "76520", 3],
      ["Popayán", "19001", 1], ["Santa Marta", "47001", 4], ["Santiago de Cali", "76001", 3], ["Valledupar", "20001", 1],
    ]);
    for (const m of list) expect(municipiosIca.find((k) => k.daneCode === m.daneCode)?.municipio).toBe(m.municipio);
  });
});

describe("estadoFecha", () => {
  it.each([
    ["cal-05001-47", "2026-03-05", "proximo"],
    ["cal-05001-34", "2026-03-05", "proximo"],
    ["cal-11001-12", "2026-03-05", "proximo"],
    ["cal-25286-20", "2026-03-05", "proximo"],
    ["cal-25286-19", "2026-03-05", "vencido"],
    ["cal-63001-0", "2026-05-27", "proximo"],
    ["cal-63001-0", "2026-05-30", "vencido"],
    ["cal-11001-12", "2026-03-04", "vigente"],
    ["cal-11001-12", "2026-03-20", "proximo"],
    ["cal-47001-68", "2030-01-01", "sin_fecha"],
  ])("%s on %s is %s", (id, today, estado) => {
    expect(calendarRowStatus(row(id), today)).toBe(estado);
  });

  it("counts days across a month end and a year end between UTC midnights", () => {
    expect(calendarRowStatus({ vence: "2027-01-15" }, "2026-12-31")).toBe("proximo");
    expect(calendarRowStatus({ vence: "2027-01-16" }, "2026-12-31")).toBe("vigente");
    expect(calendarRowStatus({ venceHasta: "2026-01-01" }, "2026-01-02")).toBe("vencido");
  });
});

describe("filtrarCalendario", () => {
  it("orders by date, undated rows last, then by obligation, then in data order", () => {
    const all = filtrarCalendario();
    expect(all).toHaveLength(79);
    const dates = all.map((f) => f.vence ?? "9999");
    expect([...dates].sort()).toEqual(dates);
    const sameDay = all.filter((f) => f.vence === "2026-03-18").map((f) => f.obligacion);
    expect(sameDay).toEqual(["Autorretención ICA", "ReteICA"]);
    const palmira = filtrarCalendario("76520", undefined).map((f) => f.id);
    expect(palmira).toEqual(["cal-76520-62", "cal-76520-63", "cal-76520-64"]);
    expect(all.slice(-15).every((f) => f.vence === undefined)).toBe(true);
  });

  it("combines both filters, an empty one matching all", () => {
    expect(filtrarCalendario("47001")).toHaveLength(4);
    expect(filtrarCalendario("05001", "ReteICA")).toHaveLength(6);
    expect(filtrarCalendario("", "ICA semestral").map((f) => f.id)).toEqual(["cal-47001-68"]);
    expect(filtrarCalendario("11001", "ICA semestral")).toEqual([]);
  });
});
