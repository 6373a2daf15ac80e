import { beforeEach, describe, expect, it } from "vitest";
import type { Notice } from "../base/commands";
import { newCollectionKey, type CollectionKey } from "./collection_code";
import { MemoryStorage, testSealer } from "./key_store.fixture";
import { KEY_ACTIVE, createCollectionKey, keepEarlierKey } from "./key_store";
import {
  KEY_IMPORTED, IMPORT_MESSAGES, importPackage, type ImportReason, markImported, runImport, type ImportResult,
} from "./package_import";
import { buildPackage, packageRecord, packageText, senderFingerprint } from "./sender.fixture";

const sealer = testSealer();
const SENT = "2026-04-02T15:30:00.000Z";
const invoice = (n: number) => ({
  status: "analizada", createdAt: "2026-04-01T00:00:00.000Z", conceptCode: "compras",
  fields: { invoiceNumber: { value: `FE-${n}` }, total: { value: 1000 * n } },
});
const content = (count: number, remitente: unknown = { nombre: "Ana Ruiz", correo: "ana@example.com" }) => ({
  facturas: Array.from({ length: count }, (_, i) => invoice(i)), remitente, enviadoEn: SENT,
});

let store: MemoryStorage;
let key: CollectionKey;
beforeEach(async () => {
  store = new MemoryStorage();
  key = await createCollectionKey(store, "Tienda", sealer);
});

const ok = (result: ImportResult) => {
  if (!result.ok) throw new Error(`refused: ${result.mensaje}`);
  return result;
};
const prepare = (text: string) => importPackage(store, text, sealer);

// A stand-in for the saveLocalItem wrapper that keeps what it was given and
// fails on the call numbers asked.
function saver(failOn: number[] = []) {
  const saved: { payloadType: string; payload: Record<string, unknown>; push: boolean }[] = [];
  const notices: Notice[] = [];
  let calls = 0;
  const deps = {
    storage: store,
    sealer,
    save: async (payloadType: string, payload: object, push: boolean) => {
      calls += 1;
      if (failOn.includes(calls)) throw "database is locked";
      saved.push({ payloadType, payload: payload as Record<string, unknown>, push });
      return "local:x";
    },
    showNotice: (a: Notice) => notices.push(a),
  };
  return { deps, saved, notices };
}

describe("preparing an import", () => {
  it("builds one record per invoice with the five fields of the import laid over the sender's", async () => {
    const text = buildPackage({ ...content(1), facturas: [{ ...invoice(7), id: "x", origin: "camara", updatedAt: "old", paquete: "p" }] }, key.pubB64);
    const result = ok(await prepare(text));
    const [record] = result.facturas;
    expect(record.id).toMatch(/^rcv-[0-9a-f]{24}-0$/);
    expect(record).toEqual({
      ...invoice(7), id: record.id, origin: "recibida", updatedAt: SENT, paquete: record.paquete,
      remitente: { nombre: "Ana Ruiz", correo: "ana@example.com", huella: senderFingerprint() },
    });
    expect(record.id).toBe(`rcv-${record.paquete}-0`);
    expect(result.remitente).toBe("Ana Ruiz <ana@example.com>");
  });

  it.each([
    ["no e-mail address", { nombre: "Ana Ruiz" }, "Ana Ruiz", { nombre: "Ana Ruiz", correo: "" }],
    ["an empty declared name", { nombre: "", correo: "" }, "", { nombre: "", correo: "" }],
    ["an empty declared name and an address", { nombre: "", correo: "a@b.co" }, " <a@b.co>", { nombre: "", correo: "a@b.co" }],
    ["no remitente object", null, "Sin nombre", { nombre: "", correo: "" }],
    ["a name that is not text", { nombre: 5, correo: "a@b.co" }, "Sin nombre <a@b.co>", { nombre: "", correo: "a@b.co" }],
  ])("a sender with %s", async (_, remitente, display, declared) => {
    const result = ok(await prepare(buildPackage(content(1, remitente), key.pubB64)));
    expect(result.remitente).toBe(display);
    expect(result.facturas[0].remitente).toEqual({ ...declared, huella: senderFingerprint() });
  });

  const refusals: [ImportReason, () => string][] = [
    ["sin-claves", () => { store.entries.delete(KEY_ACTIVE); return buildPackage(content(1), key.pubB64); }],
    ["destinatario", () => buildPackage(content(1), newCollectionKey("Otra").pubB64)],
    ["formato", () => "hola"],
    ["tamano", () => "x".repeat(800_001)],
    ["vacio", () => buildPackage(content(0), key.pubB64)],
    ["formato", () => buildPackage({ ...content(1), facturas: [invoice(0), "texto"] }, key.pubB64)],
    ["firma", () => {
      const record = packageRecord(new TextEncoder().encode(JSON.stringify(content(1))), key.pubB64);
      record[record.length - 1] ^= 1;
      return packageText(record);
    }],
  ];
  it.each(refusals)("refuses with %s and its own text", async (motivo, text) => {
    expect(await prepare(text())).toEqual({ ok: false, motivo, mensaje: IMPORT_MESSAGES[motivo] });
  });

  it("refuses with sin-claves when only earlier keys are held", async () => {
    const earlier = newCollectionKey("Vieja");
    store = new MemoryStorage();
    await keepEarlierKey(store, earlier, sealer);
    expect(await prepare(buildPackage(content(1), earlier.pubB64))).toMatchObject({ ok: false, motivo: "sin-claves" });
  });

  it("opens a package sent to an earlier key", async () => {
    const older = key;
    await createCollectionKey(store, "Nueva", sealer);
    expect(ok(await prepare(buildPackage(content(2), older.pubB64))).facturas).toHaveLength(2);
  });

  it("skips the indexes already imported and keeps the order of the map", async () => {
    const text = buildPackage(content(5), key.pubB64);
    const first = ok(await prepare(text));
    markImported(store, [first.facturas[0], first.facturas[2]]);
    const rest = ok(await prepare(text));
    expect(rest.facturas.map((r) => r.id.slice(-2))).toEqual(["-1", "-3", "-4"]);
    markImported(store, rest.facturas);
    expect(store.json(KEY_IMPORTED)).toEqual({ [first.facturas[0].paquete]: [0, 2, 1, 3, 4] });
    expect(await prepare(text)).toMatchObject({ ok: false, motivo: "repetido", mensaje: "Este paquete ya se importó completo." });
  });
});

describe("marking invoices as imported", () => {
  it("keeps other packages, ignores ids without an index and marks no index twice", async () => {
    store.setItem(KEY_IMPORTED, JSON.stringify({ otro: [3] }));
    markImported(store, [{ id: "rcv-abc-1", paquete: "abc" }, { id: "rcv-abc-x", paquete: "abc" }, { id: "rcv-abc-1", paquete: "abc" }]);
    markImported(store, [{ id: "rcv-abc-1", paquete: "abc" }, { id: "rcv-abc-0", paquete: "abc" }]);
    expect(store.json(KEY_IMPORTED)).toEqual({ otro: [3], abc: [1, 0] });
  });

  it("reads an unparsable map as empty and writes nothing for no records", async () => {
    store.setItem(KEY_IMPORTED, "{roto");
    const writes = store.writes;
    markImported(store, []);
    expect(store.writes).toBe(writes);
    markImported(store, [{ id: "rcv-abc-2", paquete: "abc" }]);
    expect(store.json(KEY_IMPORTED)).toEqual({ abc: [2] });
  });
});

describe("running an import", () => {
  it("saves every invoice unpushed, marks them, reports the count and raises one notice", async () => {
    const { deps, saved, notices } = saver();
    const text = buildPackage(content(2), key.pubB64);
    await expect(runImport(text, deps)).resolves.toEqual({ ok: true, texto: "Se importaron 2 facturas de Ana Ruiz <ana@example.com>.", error: false });
    expect(saved.map((s) => [s.payloadType, s.push, s.payload.id])).toEqual([
      ["invoice_capture", false, expect.stringMatching(/-0$/)], ["invoice_capture", false, expect.stringMatching(/-1$/)],
    ]);
    expect(notices).toEqual([{ texto: "Facturas recibidas de Ana Ruiz <ana@example.com>: 2" }]);
    await expect(runImport(text, deps)).resolves.toEqual({ ok: false, texto: "Este paquete ya se importó completo.", error: true });
    expect(saved).toHaveLength(2);
  });

  it("says one invoice in the singular with the name alone", async () => {
    const { deps } = saver();
    const outcome = await runImport(buildPackage(content(1, { nombre: "Luis" }), key.pubB64), deps);
    expect(outcome.texto).toBe("Se importaron 1 factura de Luis.");
  });

  it("stops at the first failed save, marks nothing, and the next paste saves all again", async () => {
    const failing = saver([2]);
    const text = buildPackage(content(3), key.pubB64);
    const ids = ok(await prepare(text)).facturas.map((r) => r.id);
    await expect(runImport(text, failing.deps)).resolves.toEqual({
      ok: false, texto: "No se pudieron guardar las facturas: database is locked", error: true,
    });
    expect(failing.saved.map((s) => s.payload.id)).toEqual(ids.slice(0, 1));
    expect(failing.notices).toEqual([]);
    expect(store.getItem(KEY_IMPORTED)).toBeNull();
    const again = saver();
    await runImport(text, again.deps);
    expect(again.saved.map((s) => s.payload.id)).toEqual(ids);
  });

  it("passes on a storage failure while marking, after the records were saved", async () => {
    const { deps, saved, notices } = saver();
    const setItem = store.setItem.bind(store);
    store.setItem = (k: string, v: string) => {
      if (k === KEY_IMPORTED) throw new Error("QuotaExceededError");
      setItem(k, v);
    };
    await expect(runImport(buildPackage(content(2), key.pubB64), deps)).rejects.toThrow("QuotaExceededError");
    expect(saved).toHaveLength(2);
    expect(notices).toEqual([]);
  });
});
