import { afterEach, beforeEach, describe, expect, it } from "vitest";
import * as cmd from "./commands";

interface Call { cmd: string; args: Record<string, unknown> }

// A stand-in for the window: a real EventTarget with the injected invoke function.
let calls: Call[];
let events: string[];
let answer: (c: Call) => { ok: boolean; value?: unknown; error?: string };

beforeEach(() => {
  calls = [];
  events = [];
  answer = () => ({ ok: true, value: null });
  const win = new EventTarget() as EventTarget & { __zundaInvoke?: unknown };
  win.__zundaInvoke = async (name: string, args: Record<string, unknown>) => {
    const c = { cmd: name, args };
    calls.push(c);
    return answer(c);
  };
  for (const e of [cmd.DATA_EVENT, cmd.TAX_HISTORY_EVENT, cmd.NOTICE_EVENT]) {
    win.addEventListener(e, () => events.push(`${e} after ${calls.length} call(s)`));
  }
  (globalThis as { window?: unknown }).window = win;
});

afterEach(() => {
  delete (globalThis as { window?: unknown }).window;
});

const row = {
  id: "r1", tributo: "retefuente", operationDate: "2026-03-01", calculatedAt: "2026-03-01T10:00:00.000Z",
  concept: "compras", baseMinor: 100000000, rate: 0.025, amountMinor: 2500000, state: "PRODUCTIVE_VERIFIED",
  blocked: false, ruleset: null, rulesetVersion: null, profileId: null, profileName: null,
  supplierName: null, supplierDocument: null, note: null, snapshotJson: "{}",
};

describe("wrappers send the command's own argument names", () => {
  it.each([
    ["app_version", () => cmd.appVersion(), {}],
    ["sync_status", () => cmd.syncStatus(), {}],
    ["forget_phone", () => cmd.forgetPhone("abcdef0123456789"), { deviceId: null }],
    ["stop_pairing", () => cmd.stopPairing(), {}],
    ["start_pairing", () => cmd.startPairing("192.168.1.5"), { host: "192.168.1.5" }],
    ["list_received", () => cmd.listReceived(), { limit: 100 }],
    ["list_received", () => cmd.listReceived(5000), { limit: 5000 }],
    ["save_download", () => cmd.saveDownload("a.txt", new Uint8Array([104, 105])), { name: "a.txt", dataB64: "aGk=" }],
    ["pairing_status", () => cmd.pairingStatus(), {}],
    ["save_local_item", () => cmd.saveLocalItem("supplier", { id: "s1", n: undefined, x: null }, false),
      { payloadType: "supplier", payloadJson: '{"id":"s1","x":null}', push: false }],
    ["pending_to_phone", () => cmd.pendingToPhone(), {}],
    ["reveal_in_folder", () => cmd.revealInFolder("/tmp/a.xlsx"), { path: "/tmp/a.xlsx" }],
    ["list_tax_history", () => cmd.listTaxHistory(), { limit: 20000 }],
    ["save_tax_snapshot", () => cmd.saveTaxSnapshot(row), { rowJson: JSON.stringify(row) }],
    ["list_lan_interfaces", () => cmd.listLanInterfaces(), {}],
    ["delete_tax_snapshot", () => cmd.deleteTaxSnapshot("r1"), { id: "r1" }],
  ] as const)("%s", async (name, call, args) => {
    await call();
    expect(calls).toEqual([{ cmd: name, args }]);
  });
});

describe("events", () => {
  it.each([
    ["save_local_item", () => cmd.saveLocalItem("supplier", { id: "s1" }, false), cmd.DATA_EVENT],
    ["forget_phone", () => cmd.forgetPhone(), cmd.DATA_EVENT],
    ["save_tax_snapshot", () => cmd.saveTaxSnapshot(row), cmd.TAX_HISTORY_EVENT],
    ["delete_tax_snapshot", () => cmd.deleteTaxSnapshot("r1"), cmd.TAX_HISTORY_EVENT],
  ] as const)("%s raises its event once, before the promise resolves", async (_name, call, event) => {
    answer = () => ({ ok: true, value: "v" });
    let seenAtResolve: string[] = [];
    await call().then(() => { seenAtResolve = [...events]; });
    expect(seenAtResolve).toEqual([`${event} after 1 call(s)`]);
  });

  it("a save whose id was already stored resolves false and still raises zunda:tributario", async () => {
    answer = () => ({ ok: true, value: false });
    await expect(cmd.saveTaxSnapshot(row)).resolves.toBe(false);
    expect(events).toEqual([`${cmd.TAX_HISTORY_EVENT} after 1 call(s)`]);
  });

  it.each([
    ["save_local_item", () => cmd.saveLocalItem("cosa", { id: "x" }, false), "payloadType no soportado"],
    ["forget_phone", () => cmd.forgetPhone(), "database is locked"],
    ["save_tax_snapshot", () => cmd.saveTaxSnapshot(row), "tributo no soportado"],
    ["delete_tax_snapshot", () => cmd.deleteTaxSnapshot("r1"), "disk I/O error"],
  ] as const)("%s that fails rejects with the text unchanged and raises nothing", async (_n, call, text) => {
    answer = () => ({ ok: false, error: text });
    await expect(call()).rejects.toBe(text);
    expect(events).toEqual([]);
  });

  it("a record that cannot be written as JSON fails before any command is sent", async () => {
    const loop: Record<string, unknown> = { id: "x" };
    loop.self = loop;
    await expect(cmd.saveLocalItem("supplier", loop, false)).rejects.toBe("el registro no se puede escribir como JSON");
    await expect(cmd.saveLocalItem("supplier", { id: "x", n: 1n }, false)).rejects.toBeTypeOf("string");
    expect(calls).toEqual([]);
    expect(events).toEqual([]);
  });

  it("showNotice raises zunda:aviso with the notice as detail", () => {
    let detail: unknown;
    window.addEventListener("zunda:aviso", (e) => { detail = e.detail; });
    cmd.showNotice({ texto: "Excel guardado en Descargas: a.xlsx", ruta: "/home/u/Descargas/a.xlsx" });
    expect(detail).toEqual({ texto: "Excel guardado en Descargas: a.xlsx", ruta: "/home/u/Descargas/a.xlsx" });
  });
});

describe("saveDownload's Base64", () => {
  it("zero bytes send an empty dataB64", async () => {
    await cmd.saveDownload("vacio.bin", new Uint8Array());
    expect(calls[0].args.dataB64).toBe("");
  });
});
