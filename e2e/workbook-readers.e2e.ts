// The report workbooks opened by the programs that read them: LibreOffice
// recalculates every formula on opening (as any spreadsheet program may), and
// what it then shows must be what the file caches for readers that do not
// recalculate; openpyxl reads the cached values, the filters and the defined
// names. LibreOffice starts slowly, so every workbook goes through one call of
// it per output kind, with a private profile.
import { execFile } from "node:child_process";
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { promisify } from "node:util";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { calendarioIca } from "../apps/desktop/ui/municipal/calendar_data";
import { ejecutarReteIca } from "../apps/desktop/ui/municipal/ica_run";
import { calendarWorkbookSheets } from "../apps/desktop/ui/records/calendar_workbook";
import { fullWorkbookSheets } from "../apps/desktop/ui/records/full_workbook";
import { historyWorkbookSheets } from "../apps/desktop/ui/records/history_workbook";
import { buildWorkbook } from "../apps/desktop/ui/base/export/xlsx";
import { todayLocal } from "../apps/desktop/ui/base/format";
import type { RecordsModel, SectionRecord } from "../apps/desktop/ui/base/records_model";
import type { TaxHistoryRow } from "../apps/desktop/ui/base/replies";
import { filaHistorial } from "../apps/desktop/ui/withholding/history";
import { openpyxlRead, type BookRead } from "./support/openpyxl";
import { START_MS } from "./support/waits";

const ODD = "\uFFFE\uFFFF\u0001\uD800"; // characters XML 1.0 cannot hold

function plusDays(date: string, n: number): string {
  const d = new Date(`${date}T12:00:00Z`);
  d.setUTCDate(d.getUTCDate() + n);
  return d.toISOString().slice(0, 10);
}

function record(tipo: string, d: Record<string, unknown>): SectionRecord {
  return { id: `${tipo}:${String(d.id)}`, tipo, recibido: "2026-01-01T00:00:00+00:00", d };
}

function invoice(id: string, fields: Record<string, unknown>, extra: Record<string, unknown> = {}): SectionRecord {
  const wrapped = Object.fromEntries(Object.entries(fields).map(([k, v]) => [k, { value: v }]));
  return record("invoice_capture", { id, fields: wrapped, ...extra });
}

function agenda(id: string, title: string, extra: Record<string, unknown>): SectionRecord {
  return record("organizer_item", { id, title, type: "deadline", source: "manual", priority: "normal", ...extra });
}

function model(today: string): RecordsModel {
  return {
    agenda: [
      agenda("sin-fecha", "Pendiente sin fecha", { status: "pending" }),
      agenda("hoy", "Declarar hoy", { status: "pending", localDate: today }),
      agenda("vencido", "Vencido hace tres días", { status: "pending", localDate: plusDays(today, -3) }),
      agenda("pronto", "Pronto", { status: "pending", localDate: plusDays(today, 5) }),
      agenda("hecho", "Hecho", { status: "completed", localDate: plusDays(today, 1) }),
      agenda("texto", "Fecha ilegible", { status: "pending", localDate: "pronto" }),
      agenda("raro", `Título con ${ODD} raros`, { status: "pending", localDate: plusDays(today, 2) }),
    ],
    facturas: [
      invoice("g1", { issueDate: "2026-03-02", issuerName: "Gamma*", subtotal: 10, vat: 0, total: 10 }),
      invoice("g2", { issueDate: "2026-03-04", issuerName: "Gamma", subtotal: 20, vat: 0, total: 20 }),
      invoice("g3", { issueDate: "2026-03-05", issuerName: "Gamma", subtotal: 5, vat: 0, total: 5 }),
      invoice("q1", { issueDate: "2026-04-01", issuerName: "a?c", total: 7 }),
      invoice("q2", { issueDate: "2026-04-02", issuerName: "abc", total: 8 }),
      invoice("t1", { issueDate: "2026-04-03", issuerName: "x~y", total: 9 }),
      invoice("o1", { issueDate: "2026-04-04", issuerName: ">5", total: 11 }),
      invoice("o2", { issueDate: "2026-04-05", issuerName: "=Omega", total: 12 }),
      invoice("n1", { issueDate: "2026-05-01", issuerName: "Papelería Sol", issuerDocument: "900123456", subtotal: 1000, vat: 190, total: 1190 }),
      invoice("n2", { issueDate: "2026-05-09", issuerName: "Papelería El Sol", issuerDocument: "900123456", subtotal: 2000, vat: 380, total: 2380 }),
      invoice("n3", { issueDate: "2026-05-10", issuerName: "Otro*", issuerDocument: "900*", total: 3 }),
      invoice("n4", { issueDate: "2026-05-11", issuerName: "Otro", issuerDocument: "9001", total: 4 }),
      invoice("sin-fecha", { issuerName: "Sin fecha", total: 500 }),
      invoice("anonima", { issueDate: "2026-06-01", total: 50 }),
      invoice("rara", { issueDate: "2026-06-02", issuerName: `Raro${ODD}`, total: 60 }, { note: `nota ${ODD}` }),
    ],
    proveedores: [record("supplier", { id: "s1", legalName: `Proveedor ${ODD}`, documentNumber: "800" })],
    calculos: [
      record("calculation", { id: "desk-1", kind: "intereses", resultLabel: "Intereses de mora", resultAmount: 184_291,
        inputs: { saldo: "5.000.000", dias: "45" }, ruleSetVersion: "redirazora", createdAt: "2026-03-01T15:04:05.123Z" }),
      record("finance_record", { id: "f1", kind: "loan", name: "Crédito del local", engineVersion: "1.4.0", createdAt: "2026-02-01T10:00:00Z" }),
    ],
    perfiles: [
      record("tax_profile", { id: "t1", legalName: "ACME SAS", documentNumber: "900123456", verificationDigit: "7", personType: "juridica" }),
      record("workspace_profile", { id: "w1", displayName: "Casa", kind: "personal", role: "own" }),
    ],
  };
}

function historyRows(): TaxHistoryRow[] {
  const { snapshot } = ejecutarReteIca({
    fecha: "2026-03-01", fechaProcedencia: "user", municipio: "11001", concepto: "compra", baseTexto: "5.000.000",
    ciiu: "", agente: "yes", proveedor: {},
  }, undefined, new Date("2026-03-01T21:27:35.000Z"));
  const saved = filaHistorial(snapshot, { proveedor: `Proveedor ${ODD}`, nota: "=1+1" }, "h1");
  const odd = { ...saved, id: "h2", baseMinor: -250, snapshotJson: JSON.stringify({ ...snapshot, respuestas: [null, ...snapshot.respuestas], advertencias: [null] }) };
  return [saved, odd];
}

const run = promisify(execFile);

// A profile of our own that recalculates every formula of an OOXML file on load.
function libreProfile(dir: string): string {
  const user = join(dir, "user");
  mkdirSync(user, { recursive: true });
  writeFileSync(join(user, "registrymodifications.xcu"), `<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="OOXMLRecalcMode" oor:op="fuse"><value>0</value></prop></item>
</oor:items>
`);
  return `file://${dir}`;
}

async function soffice(profile: string, format: string, outDir: string, files: string[]): Promise<void> {
  await run("soffice", [`-env:UserInstallation=${profile}`, "--headless", "--norestore", "--convert-to", format, "--outdir", outDir, ...files],
    { encoding: "utf8", timeout: START_MS });
}

// RFC 4180 as LibreOffice writes it: quoted fields may hold commas, quotes and line breaks.
function parseCsv(text: string): string[][] {
  const rows: string[][] = [];
  let row: string[] = [];
  let field = "";
  let quoted = false;
  for (let i = 0; i < text.length; i++) {
    const ch = text[i];
    if (quoted) {
      if (ch === '"' && text[i + 1] === '"') { field += '"'; i++; }
      else if (ch === '"') quoted = false;
      else field += ch;
    } else if (ch === '"') quoted = true;
    else if (ch === ",") { row.push(field); field = ""; }
    else if (ch === "\n" || ch === "\r") {
      if (ch === "\r" && text[i + 1] === "\n") i++;
      row.push(field); rows.push(row); row = []; field = "";
    } else field += ch;
  }
  if (field !== "" || row.length > 0) { row.push(field); rows.push(row); }
  return rows;
}

function coordinate(ref: string): [number, number] {
  const m = /^([A-Z]+)(\d+)$/.exec(ref);
  if (!m) throw new Error(ref);
  const col = [...m[1]].reduce((n, c) => n * 26 + c.charCodeAt(0) - 64, 0) - 1;
  return [Number(m[2]) - 1, col];
}

// LibreOffice writes dates and percentages as shown even when asked for raw
// values (12/31/2026, 83.6%); openpyxl reads a date cell as a date.
function same(cached: string | number | undefined, shown: string): boolean {
  if (cached === undefined || cached === "") return shown === "";
  const day = typeof cached === "string" ? /^(\d{4})-(\d{2})-(\d{2}) 00:00:00$/.exec(cached) : null;
  if (day) return shown === `${day[2]}/${day[3]}/${day[1]}`;
  if (typeof cached === "number") {
    const n = shown.endsWith("%") ? Number(shown.slice(0, -1)) / 100 : Number(shown);
    return shown !== "" && Math.abs(n - cached) <= 1e-9 * Math.max(1, Math.abs(cached));
  }
  return shown === cached;
}

describe("report workbooks in LibreOffice and openpyxl", () => {
  const today = todayLocal();
  const dir = mkdtempSync(join(tmpdir(), "zunda-libro-"));
  const books: Record<string, string> = {};
  let read: Record<string, BookRead>;
  const recalculated: Record<string, string[][]> = {}; // file + sheet name -> rows as LibreOffice shows them
  const resaved: Record<string, BookRead> = {};

  beforeAll(async () => {
    const built = {
      todo: fullWorkbookSheets(model(today), today),
      historial: historyWorkbookSheets(historyRows()),
      calendario: calendarWorkbookSheets(calendarioIca, today),
    };
    for (const [name, sheets] of Object.entries(built)) {
      books[name] = join(dir, `${name}.xlsx`);
      writeFileSync(books[name], buildWorkbook(sheets));
    }
    const files = Object.values(books);
    read = await openpyxlRead(files);
    const profile = libreProfile(join(dir, "perfil"));
    // Raw values (not as shown), UTF-8, every sheet to a file of its own.
    await soffice(profile, "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1", join(dir, "csv"), files);
    await soffice(profile, "xlsx:Calc MS Excel 2007 XML", join(dir, "resaved"), files);
    for (const [name, path] of Object.entries(books)) {
      for (const sheet of read[path].sheets) {
        const csv = join(dir, "csv", `${name}-${sheet.name}.csv`);
        recalculated[`${name}/${sheet.name}`] = existsSync(csv) ? parseCsv(readFileSync(csv, "utf8")) : [];
      }
    }
    const again = await openpyxlRead(Object.keys(books).map((name) => join(dir, "resaved", `${name}.xlsx`)));
    for (const name of Object.keys(books)) resaved[name] = again[join(dir, "resaved", `${name}.xlsx`)];
  });

  afterAll(() => rmSync(dir, { recursive: true, force: true }));

  it("shows after recalculation exactly what every sheet caches", () => {
    const differences: string[] = [];
    let formulas = 0;
    for (const [name, path] of Object.entries(books)) {
      for (const sheet of read[path].sheets) {
        const shown = recalculated[`${name}/${sheet.name}`];
        expect(shown.length, `${name}/${sheet.name} is empty in LibreOffice`).toBeGreaterThan(0);
        const refs = new Set([...Object.keys(sheet.cached), ...sheet.formulas]);
        formulas += sheet.formulas.length;
        for (const ref of refs) {
          const [r, c] = coordinate(ref);
          const value = shown[r]?.[c] ?? "";
          if (!same(sheet.cached[ref], value)) differences.push(`${name}/${sheet.name}!${ref}: cached ${JSON.stringify(sheet.cached[ref])}, shown ${JSON.stringify(value)}`);
        }
      }
    }
    expect(differences).toEqual([]);
    expect(formulas).toBeGreaterThan(50);
  });

  it("counts issuers named with wildcards, tildes and comparison signs as themselves", () => {
    const bySupplier = recalculated["todo/Por proveedor"];
    const row = (name: string) => bySupplier.find((r) => r[0] === name)?.slice(2, 6);
    expect(row("Gamma*")).toEqual(["1", "10", "0", "10"]);
    expect(row("Gamma")).toEqual(["2", "25", "0", "25"]);
    expect(row("a?c")?.[3]).toBe("7");
    expect(row("x~y")?.[3]).toBe("9");
    expect(row(">5")?.[3]).toBe("11");
    expect(row("=Omega")?.[3]).toBe("12");
    expect(row("Papelería Sol")).toEqual(["2", "3000", "570", "3570"]);
    expect(row("Otro*")?.[3]).toBe("3");
  });

  it("leaves the days left of an undated or unreadable pending item empty, and counts the others from today", () => {
    const rows = recalculated["todo/Agenda"];
    const days = (title: string) => rows.find((r) => r[3] === title)?.[7];
    expect([days("Pendiente sin fecha"), days("Fecha ilegible"), days("Hecho")]).toEqual(["", "", ""]);
    expect([days("Declarar hoy"), days("Vencido hace tres días"), days("Pronto")]).toEqual(["0", "-3", "5"]);
  });

  it("totals every invoice per month, the undated one included", () => {
    const byMonth = recalculated["todo/Por mes"];
    expect(byMonth.find((r) => r[0] === "TOTAL")?.slice(1, 5)).toEqual(["15", "3035", "570", "4269"]);
  });

  it("names every filter range as spreadsheet programs do, and LibreOffice keeps the filters", () => {
    for (const [name, path] of Object.entries(books)) {
      const book = read[path];
      const filtered = book.sheets.map((s, i) => ({ i, s })).filter(({ s }) => s.filter !== null);
      expect(book.names.filter((n) => n.name === "_xlnm._FilterDatabase")).toEqual(filtered.map(({ i, s }) => ({
        name: "_xlnm._FilterDatabase", local: i, hidden: true,
        ref: `'${s.name.replace(/'/g, "''")}'!${(s.filter ?? "").replace(/([A-Z]+)(\d+)/g, "$$$1$$$2")}`,
      })));
      expect(resaved[name].sheets.map((s) => s.filter), name).toEqual(book.sheets.map((s) => s.filter));
    }
    expect(read[books.todo].sheets.find((s) => s.name === "Agenda")?.filter).toBe("A1:K8");
    expect(read[books.todo].sheets.find((s) => s.name === "Facturas")?.filter).toBe("A1:N16");
  });

  // Kinds, rule-set versions and person types as stored, in both readers.
  it("writes the calculations and profiles as the records browser shows them", () => {
    const cachedRows = (sheet: string) => {
      const cells = read[books.todo].sheets.find((s) => s.name === sheet)?.cached ?? {};
      const rows: (string | number)[][] = [];
      for (const [ref, v] of Object.entries(cells)) {
        const [r, c] = coordinate(ref);
        (rows[r] ??= [])[c] = v;
      }
      return rows.map((row) => Array.from(row, (v) => v ?? ""));
    };
    expect(cachedRows("Cálculos")).toEqual([
      ["Fecha", "Herramienta", "Nombre / resultado", "Valor", "Explicación", "Datos de entrada", "Versión de reglas"],
      ["2026-03-01", "Cálculo · intereses", "Intereses de mora", 184291, "", "saldo: 5.000.000 · dias: 45", "redirazora"],
      ["2026-02-01", "Finanzas · Crédito", "Crédito del local", "", "", "", "1.4.0"],
    ]);
    expect(cachedRows("Perfiles")).toEqual([
      ["Perfil", "Clase", "Documento", "Persona", "Rol"],
      ["ACME SAS", "Perfil tributario", "900123456-7", "juridica"],
      ["Casa", "Perfil de trabajo", "", "personal", "own"],
    ]);
    expect(recalculated["todo/Cálculos"].map((r) => [r[1], r[6]]).slice(1)).toEqual([["Cálculo · intereses", "redirazora"], ["Finanzas · Crédito", "1.4.0"]]);
    expect(recalculated["todo/Perfiles"][1][3]).toBe("juridica");
  });

  it("writes the calculation time as stored, in UTC, in both history sheets", () => {
    const at = historyRows()[0].calculatedAt;
    expect(at).toBe("2026-03-01T21:27:35.000Z");
    expect(recalculated["historial/Historial"].slice(1).map((r) => r[1])).toEqual(["2026-03-01 21:27:35", "2026-03-01 21:27:35"]);
    const datos = recalculated["historial/Datos usados"];
    expect(datos.length).toBeGreaterThan(1);
    expect(new Set(datos.slice(1).map((r) => r[1]))).toEqual(new Set(["2026-03-01 21:27:35"]));
    const cached = read[books.historial].sheets.find((s) => s.name === "Datos usados")?.cached;
    expect([cached?.A1, cached?.B1, cached?.B2]).toEqual(["Fecha de operación", "Fecha de cálculo", "2026-03-01 21:27:35"]);
  });

  it("opens records holding characters XML cannot hold, without them", () => {
    const facturas = recalculated["todo/Facturas"];
    expect(facturas.some((r) => r[2] === "Raro" && r[12] === "nota ")).toBe(true);
    expect(recalculated["todo/Proveedores"].some((r) => r.includes("Proveedor "))).toBe(true);
    expect(recalculated["historial/Historial"].length).toBe(3);
    expect(recalculated["historial/Historial"][2][7]).toBe("-2");
  });
});
