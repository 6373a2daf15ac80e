import { afterEach, beforeEach, describe, expect, it } from "vitest";
import type { Notice } from "../commands";
import { buildAndSave, reportFileName, saveExcel, saveWithNotice, saveWorkbook } from "./save";

let notices: Notice[];
let calls: Record<string, unknown>[];
let reply: { ok: boolean; value?: unknown; error?: string };

beforeEach(() => {
  notices = [];
  calls = [];
  const win = new EventTarget() as EventTarget & { __zundaInvoke?: unknown };
  win.__zundaInvoke = async (_cmd: string, args: Record<string, unknown>) => {
    calls.push(args);
    return reply;
  };
  win.addEventListener("zunda:aviso", (e) => notices.push((e as CustomEvent<Notice>).detail));
  (globalThis as { window?: unknown }).window = win;
});

afterEach(() => {
  delete (globalThis as { window?: unknown }).window;
});

describe("saveWithNotice", () => {
  it.each([
    ["C:\\Users\\ana\\Downloads\\ZUNDA_Todo_2026-05-10 (2).xlsx", "ZUNDA_Todo_2026-05-10 (2).xlsx"],
    ["/home/ana/Descargas/ZUNDA_Todo_2026-05-10.xlsx", "ZUNDA_Todo_2026-05-10.xlsx"],
  ])("names the file the command saved: %s", async (path, shown) => {
    reply = { ok: true, value: path };
    await saveExcel("ZUNDA_Todo_2026-05-10.xlsx", new Uint8Array([1]));
    expect(calls).toEqual([{ name: "ZUNDA_Todo_2026-05-10.xlsx", dataB64: "AQ==" }]);
    expect(notices).toEqual([{ texto: `Excel guardado en Descargas: ${shown}`, ruta: path }]);
  });

  it("ends a failed save in an error notice and resolves", async () => {
    reply = { ok: false, error: "disco lleno" };
    await expect(saveWithNotice("h.csv", new Uint8Array(), "CSV")).resolves.toBeUndefined();
    expect(notices).toEqual([{ texto: "No se pudo guardar: disco lleno", error: true }]);
  });

  it("calls the file Archivo when no word is given", async () => {
    reply = { ok: true, value: "/d/x.bin" };
    await saveWithNotice("x.bin", new Uint8Array());
    expect(notices[0].texto).toBe("Archivo guardado en Descargas: x.bin");
  });
});

describe("build_and_save", () => {
  it("ends a file that cannot be built in the error notice, calling nothing", async () => {
    await expect(buildAndSave("h.xlsx", () => { throw new TypeError("sin datos"); }, "Excel")).resolves.toBeUndefined();
    expect(calls).toEqual([]);
    expect(notices).toEqual([{ texto: "No se pudo guardar: sin datos", error: true }]);
  });

  it("saves a workbook under the Excel word, and sheets that cannot be built as a failed save", async () => {
    reply = { ok: true, value: "/d/h.xlsx" };
    await saveWorkbook("h.xlsx", () => [{ nombre: "Hoja", filas: [] }]);
    expect(calls.map((c) => [c.name, String(c.dataB64).slice(0, 4)])).toEqual([["h.xlsx", "UEsD"]]);
    await saveWorkbook("h.xlsx", () => { throw new TypeError("sin datos"); });
    expect(calls).toHaveLength(1);
    expect(notices).toEqual([
      { texto: "Excel guardado en Descargas: h.xlsx", ruta: "/d/h.xlsx" },
      { texto: "No se pudo guardar: sin datos", error: true },
    ]);
  });
});

describe("report_file_name", () => {
  it("puts the kind and the local date in the name", () => {
    expect(reportFileName("Calendario_ICA", "2026-05-10")).toBe("ZUNDA_Calendario_ICA_2026-05-10.xlsx");
    expect(reportFileName("Todo")).toMatch(/^ZUNDA_Todo_\d{4}-\d{2}-\d{2}\.xlsx$/);
  });
});
