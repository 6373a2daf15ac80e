import { afterAll, beforeAll, describe, expect, it, vi } from "vitest";
import type { TaxHistoryRow } from "../../base/replies";
import { visibleRows, initialHistoryFilters, historialCsv, historyProfiles, totalWithheld } from "./history_view";

function row(part: Partial<TaxHistoryRow>): TaxHistoryRow {
  return {
    id: "x", tributo: "retefuente", operationDate: "2026-03-01", calculatedAt: "2026-03-01T15:04:05.123Z", concept: "Servicios",
    baseMinor: 123456789, rate: 0.04, amountMinor: 4938272, state: "PRODUCTIVE_VERIFIED", blocked: false, ruleset: "RF", rulesetVersion: "1",
    profileId: null, profileName: null, supplierName: "Panadería Sol", supplierDocument: "900123", note: null, snapshotJson: "{}",
    ...part,
  };
}

describe("history filters", () => {
  const filas = [row({ id: "a" }), row({ id: "b", operationDate: null, supplierName: "Otro", tributo: "reteiva", profileName: "Zeta" }),
    row({ id: "c", operationDate: "2027-01-02", supplierName: "Taller", profileName: "Alfa", note: "factura 12" })];
  const ids = (f: Partial<typeof initialHistoryFilters>) => visibleRows(filas, { ...initialHistoryFilters, ...f }).map((r) => r.id);

  it.each([
    [{}, ["a", "b", "c"]],
    [{ busqueda: "  PANADERÍA " }, ["a"]],
    [{ busqueda: "panaderia" }, []],
    [{ busqueda: "FACTURA" }, ["c"]],
    [{ tributo: "reteiva" }, ["b"]],
    [{ perfil: "Alfa" }, ["c"]],
    [{ desde: "2026-01-01" }, ["a", "c"]],
    [{ hasta: "2026-12-31" }, ["a", "b"]],
    [{ desde: "2026-03-01", hasta: "2026-03-01" }, ["a"]],
  ])("%j leaves %j", (f, expected) => expect(ids(f)).toEqual(expected));

  it("lists the distinct profile names by character code and sums only amounts", () => {
    expect(historyProfiles([...filas, row({ profileName: "alfa" }), row({ profileName: "Alfa" })])).toEqual(["Alfa", "Zeta", "alfa"]);
    expect(totalWithheld([row({ amountMinor: 150 }), row({ amountMinor: null, blocked: true }), row({ amountMinor: 50 })])).toBe(200);
  });
});

describe("history CSV", () => {
  // On Bogotá's clock the stored UTC time is still written as it is.
  beforeAll(() => { vi.stubEnv("TZ", "America/Bogota"); });
  afterAll(() => { vi.unstubAllEnvs(); });

  it("starts with the byte order mark and the titles, ends every row with CR LF, quotes only what needs it", () => {
    const csv = historialCsv([row({ note: "factura 12; pagada" }), row({ note: "uno, dos", concept: 'dijo "sí"' })]);
    expect(csv.startsWith("\uFEFFFecha de operación;Fecha de cálculo;Tributo;")).toBe(true);
    const filas = csv.slice(1).split("\r\n");
    expect(filas).toHaveLength(4);
    expect(filas[3]).toBe("");
    expect(filas[1]).toContain(';2026-03-01 15:04:05;ReteFuente;Servicios;;Panadería Sol;900123;1234568;4 %;49383;Verificado;Calculado;RF;1;');
    expect(filas[1].endsWith(';"factura 12; pagada"')).toBe(true);
    expect(filas[2]).toContain(';"dijo ""sí""";');
    expect(filas[2].endsWith(";uno, dos")).toBe(true);
    expect(new TextEncoder().encode(csv).slice(0, 3)).toEqual(new Uint8Array([0xef, 0xbb, 0xbf]));
  });

  it("writes a blocked row with an empty amount and an unreadable snapshot as such", () => {
    const csv = historialCsv([row({ amountMinor: null, blocked: true, state: "PENDING_REVIEW", snapshotJson: '{"snapshotVersion":3}' })]);
    const cells = csv.split("\r\n")[1].split(";");
    expect(cells[9]).toBe("");
    expect(cells[11]).toBe("Bloqueado: sin importe");
    expect(cells[17]).toBe("Snapshot ilegible");
  });

  it.each([
    ["=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""],
    ["+57 300", "'+57 300"],
    ["-5 %", "'-5 %"],
    ["@SUMA", "'@SUMA"],
    ["\tTab", "'\tTab"],
    ["\rRetorno", "\"'\rRetorno\""],
    ["Nota = otra", "Nota = otra"],
  ])("writes the text %j as %j, never as a formula", (nota, cell) => {
    const csv = historialCsv([row({ note: nota, baseMinor: -250 })]);
    expect(csv.slice(1).split("\r\n").slice(1, -1).join("\r\n").endsWith(`;${cell}`)).toBe(true);
    expect(csv.split("\r\n")[1].split(";")[7]).toBe("-2");
  });
});
