import { beforeEach, describe, expect, it, vi } from "vitest";
import { base64ToBytes, bytesToBase64, utf8 } from "../base/bytes";
import { newCollectionKey, readCollectionCode, type CollectionKey } from "./collection_code";
import { MemoryStorage, testSealer } from "./key_store.fixture";
import {
  KEY_ACTIVE, KEY_BACKUP, KEY_EARLIER, allKeys, backupStatus, createCollectionKey, keepEarlierKey,
  listEarlierKeys, loadActiveKey, markBackedUp, mergeRestoredKeys, openWithAnyKey, rotateCollectionKey,
} from "./key_store";
import { ErrorPaquete } from "./package_error";
import { buildPackage, packageRecord, packageText } from "./sender.fixture";
import { SYSTEM_SEALER, NO_SEALER } from "./sealing";
import { rejected } from "./failure.fixture";

const sealer = testSealer();
const CONTENT = { facturas: [{ numero: "FE-9" }], remitente: { nombre: "Ana" }, enviadoEn: "2026-02-01T00:00:00.000Z" };

let store: MemoryStorage;
beforeEach(async () => {
  store = new MemoryStorage();
});

const nameOf = (key: CollectionKey) => readCollectionCode(key.codigo).nombre;
const storedPriv = (entry: unknown) => (entry as { privB64: string }).privB64;

describe("creating and rotating", () => {
  it.each([["  Tienda   Sur ", "Tienda Sur"], ["   ", "ZUNDA"], ["", "ZUNDA"]])("names %j as %j", async (typed, name) => {
    expect(nameOf(await createCollectionKey(store, typed, sealer))).toBe(name);
  });

  it("keeps the old active key as the first earlier key; packages to either code open", async () => {
    const first = await createCollectionKey(store, "Uno", sealer);
    const second = await createCollectionKey(store, "Dos", sealer);
    expect(await loadActiveKey(store, sealer)).toEqual(second);
    expect(await listEarlierKeys(store, sealer)).toEqual([first]);
    for (const key of [first, second]) {
      expect((await openWithAnyKey(store, buildPackage(CONTENT, key.pubB64), sealer)).facturas).toEqual(CONTENT.facturas);
    }
  });

  it("rotates twice: two earlier keys, most recent first, all carrying the first name", async () => {
    const first = await createCollectionKey(store, "Tienda Norte", sealer);
    const second = await rotateCollectionKey(store, sealer);
    const third = await rotateCollectionKey(store, sealer);
    expect(await listEarlierKeys(store, sealer)).toEqual([second, first]);
    expect([second, third].map(nameOf)).toEqual(["Tienda Norte", "Tienda Norte"]);
    expect(new Set([first.huella, second.huella, third.huella]).size).toBe(3);
  });

  it("refuses to rotate without an active key, and with an unreadable code writes nothing", async () => {
    expect((await rejected(rotateCollectionKey(store, sealer))).message).toBe("No hay claves que rotar.");
    const key = newCollectionKey("X");
    store.setItem(KEY_ACTIVE, JSON.stringify({ ...key, codigo: "basura" }));
    const writes = store.writes;
    expect(await rejected(rotateCollectionKey(store, sealer))).toBeInstanceOf(ErrorPaquete);
    expect(store.writes).toBe(writes);
  });
});

describe("keys at rest", () => {
  it("stores private keys sealed and returns them plain", async () => {
    const key = await createCollectionKey(store, "Uno", sealer);
    await createCollectionKey(store, "Dos", sealer);
    for (const entry of [store.json(KEY_ACTIVE), (store.json(KEY_EARLIER) as unknown[])[0]]) {
      expect(storedPriv(entry)).not.toContain(key.privB64);
      expect(base64ToBytes(storedPriv(entry))?.length).toBe(72);
    }
    expect(store.getItem(KEY_EARLIER)).not.toContain(key.privB64);
    expect((await listEarlierKeys(store, sealer))[0].privB64).toBe(key.privB64);
  });

  it("reads a key stored before sealing and seals it when the record is next written", async () => {
    const old = newCollectionKey("Vieja");
    store.setItem(KEY_ACTIVE, JSON.stringify(old));
    expect(await loadActiveKey(store, sealer)).toEqual(old);
    await createCollectionKey(store, "Nueva", sealer);
    const kept = (store.json(KEY_EARLIER) as unknown[])[0];
    expect(storedPriv(kept)).not.toBe(old.privB64);
    expect(await listEarlierKeys(store, sealer)).toEqual([old]);
  });

  it("treats a record that does not unseal as absent or invalid", async () => {
    await createCollectionKey(store, "Uno", sealer);
    await createCollectionKey(store, "Dos", sealer);
    const other = testSealer(new Uint8Array(32).fill(4));
    expect(await loadActiveKey(store, other)).toBeNull();
    expect(await listEarlierKeys(store, other)).toEqual([]);
  });

  it("keeps records that do not unseal through later writes, so they open again for their own user", async () => {
    const a = await createCollectionKey(store, "A", sealer);
    const b = await createCollectionKey(store, "B", sealer);
    const other = testSealer(new Uint8Array(32).fill(4));
    const c = await createCollectionKey(store, "C", other);
    expect(await listEarlierKeys(store, other)).toEqual([]);
    expect(await listEarlierKeys(store, sealer)).toEqual([b, a]);
    await keepEarlierKey(store, a, other);
    expect(await listEarlierKeys(store, other)).toEqual([a]);
    expect(store.json(KEY_EARLIER)).toHaveLength(2);
    expect(await listEarlierKeys(store, sealer)).toEqual([b]);
    expect((await allKeys(store, other)).map((k) => k.huella)).toEqual([c.huella, a.huella]);
  });

  it("the stand-in keeps the plain key, which every reader accepts", async () => {
    const key = await createCollectionKey(store, "Uno", NO_SEALER);
    expect(storedPriv(store.json(KEY_ACTIVE))).toBe(key.privB64);
    expect(await loadActiveKey(store, sealer)).toEqual(key);
  });
});

describe("reading what is stored", () => {
  it.each([
    ["missing", null],
    ["not JSON", "{no"],
    ["not an object", "[1]"],
    ["without codigo", JSON.stringify({ privB64: bytesToBase64(new Uint8Array(32)) })],
  ])("reads an active entry %s as absent", async (_, text) => {
    if (text !== null) store.setItem(KEY_ACTIVE, text);
    expect(await loadActiveKey(store, sealer)).toBeNull();
    expect(await allKeys(store, sealer)).toEqual([]);
  });

  it("rewrites a legacy active code once, same name and key", async () => {
    const key = newCollectionKey("x");
    const legacyCode = "ZUNDAREC1:" + bytesToBase64(utf8(JSON.stringify({ v: 1, k: key.pubB64, n: "Casa Vieja" }))) + ":END";
    store.setItem(KEY_ACTIVE, JSON.stringify({ ...key, codigo: legacyCode, extra: 1 }));
    const loaded = await loadActiveKey(store, sealer) as CollectionKey;
    expect(loaded.codigo.startsWith("ZIRUDURU2")).toBe(true);
    expect(readCollectionCode(loaded.codigo)).toEqual({ nombre: "Casa Vieja", pubB64: key.pubB64, huella: key.huella });
    expect(store.json(KEY_ACTIVE)).toMatchObject({ codigo: loaded.codigo, huella: key.huella, extra: 1 });
    expect(storedPriv(store.json(KEY_ACTIVE))).not.toBe(key.privB64);
    const writes = store.writes;
    expect(await loadActiveKey(store, sealer)).toEqual(loaded);
    expect(store.writes).toBe(writes);
  });

  it("leaves a legacy code that cannot be rewritten as it is", async () => {
    const key = newCollectionKey("x");
    store.setItem(KEY_ACTIVE, JSON.stringify({ ...key, codigo: "ZUNDAREC1:AAAA:END" }));
    const writes = store.writes;
    expect((await loadActiveKey(store, sealer))?.codigo).toBe("ZUNDAREC1:AAAA:END");
    expect(store.writes).toBe(writes);
  });

  it("drops invalid earlier records the next time a key is kept, and never twice the same huella", async () => {
    const a = newCollectionKey("A");
    const { huella: _, ...noHuella } = newCollectionKey("B");
    store.setItem(KEY_EARLIER, JSON.stringify([a, noHuella, 7]));
    expect(await listEarlierKeys(store, sealer)).toEqual([a]);
    const c = newCollectionKey("C");
    await keepEarlierKey(store, c, sealer);
    await keepEarlierKey(store, a, sealer);
    expect(store.json(KEY_EARLIER)).toHaveLength(2);
    expect(await listEarlierKeys(store, sealer)).toEqual([c, a]);
  });

  it("lists the active key once when it also stands among the earlier keys", async () => {
    const a = await createCollectionKey(store, "A", sealer);
    await keepEarlierKey(store, a, sealer);
    expect(await allKeys(store, sealer)).toEqual([a]);
  });
});

describe("openWithAnyKey", () => {
  it("fails with destinatario for a package to none of the keys, or with no keys at all", async () => {
    const stranger = newCollectionKey("Otro");
    const text = buildPackage(CONTENT, stranger.pubB64);
    expect(await rejected(openWithAnyKey(store, text, sealer))).toMatchObject({
      motivo: "destinatario", message: "Este paquete no fue enviado a tu código de recolección." });
    await createCollectionKey(store, "A", sealer);
    await createCollectionKey(store, "B", sealer);
    expect(await rejected(openWithAnyKey(store, text, sealer))).toMatchObject({ motivo: "destinatario" });
  });

  it("stops at the first key on a text that is too large or holds no package", async () => {
    await createCollectionKey(store, "A", sealer);
    expect(await rejected(openWithAnyKey(store, "x".repeat(800_001), sealer))).toMatchObject({ motivo: "tamano" });
    expect(await rejected(openWithAnyKey(store, "hola", sealer))).toMatchObject({ motivo: "formato" });
  });

  it("passes the active key as destinatario and fails with firma on the earlier key it was sent to", async () => {
    const earlier = await createCollectionKey(store, "A", sealer);
    await createCollectionKey(store, "B", sealer);
    const record = packageRecord(utf8(JSON.stringify(CONTENT)), earlier.pubB64);
    record[record.length - 1] ^= 1;
    expect(await rejected(openWithAnyKey(store, packageText(record), sealer))).toMatchObject({ motivo: "firma" });
  });
});

describe("backup status", () => {
  it("follows the keys backed up", async () => {
    expect(await backupStatus(store, sealer)).toEqual({ total: 0, activaRespaldada: false, ultimo: null });
    await createCollectionKey(store, "A", sealer);
    await markBackedUp(store, "2026-01-01T00:00:00.000Z", sealer);
    expect(await backupStatus(store, sealer)).toEqual({ total: 1, activaRespaldada: true, ultimo: "2026-01-01T00:00:00.000Z" });
    await createCollectionKey(store, "B", sealer);
    expect(await backupStatus(store, sealer)).toEqual({ total: 2, activaRespaldada: false, ultimo: "2026-01-01T00:00:00.000Z" });
  });

  it("reads a damaged status leniently", async () => {
    const a = await createCollectionKey(store, "A", sealer);
    store.setItem(KEY_BACKUP, JSON.stringify({ fecha: 5, huellas: [1, a.huella] }));
    expect(await backupStatus(store, sealer)).toEqual({ total: 1, activaRespaldada: true, ultimo: null });
    store.setItem(KEY_BACKUP, JSON.stringify({ fecha: "f", huellas: "x" }));
    expect((await backupStatus(store, sealer)).activaRespaldada).toBe(false);
  });
});

describe("mergeRestoredKeys", () => {
  const restored = [newCollectionKey("R1"), newCollectionKey("R2"), newCollectionKey("R3")];

  it("into an empty store: the backup's active key becomes active, the others follow in backup order", async () => {
    const result = await mergeRestoredKeys(store, restored, restored[1].huella, "2025-12-01T00:00:00.000Z", sealer);
    expect(result).toEqual({ agregadas: 3, activaCambio: true });
    expect(await loadActiveKey(store, sealer)).toEqual(restored[1]);
    expect(await listEarlierKeys(store, sealer)).toEqual([restored[0], restored[2]]);
    expect(store.json(KEY_BACKUP)).toEqual({ fecha: "2025-12-01T00:00:00.000Z", huellas: restored.map((k) => k.huella) });
    expect(await mergeRestoredKeys(store, restored, restored[1].huella, "", sealer)).toEqual({ agregadas: 0, activaCambio: false });
    expect(store.json(KEY_BACKUP)).toMatchObject({ fecha: "2025-12-01T00:00:00.000Z" });
  });

  it("keeps the active key and adds only the unknown ones", async () => {
    const active = await createCollectionKey(store, "Mía", sealer);
    store.setItem(KEY_BACKUP, JSON.stringify({ fecha: "2026-05-01T00:00:00.000Z", huellas: ["zz"] }));
    const result = await mergeRestoredKeys(store, [active, restored[0]], active.huella, "2026-01-01T00:00:00.000Z", sealer);
    expect(result).toEqual({ agregadas: 1, activaCambio: false });
    expect(await loadActiveKey(store, sealer)).toEqual(active);
    expect(await listEarlierKeys(store, sealer)).toEqual([restored[0]]);
    expect(store.json(KEY_BACKUP)).toEqual({ fecha: "2026-01-01T00:00:00.000Z", huellas: ["zz", active.huella, restored[0].huella] });
  });

  it("puts several new keys at the front of the earlier list in backup order", async () => {
    const active = await createCollectionKey(store, "Mía", sealer);
    await rotateCollectionKey(store, sealer);
    await mergeRestoredKeys(store, restored, restored[0].huella, "", sealer);
    expect((await listEarlierKeys(store, sealer)).map((k) => k.huella)).toEqual([...restored.map((k) => k.huella), active.huella]);
  });
});

describe("sealing through the desktop side", () => {
  it("writes nothing when the key cannot be sealed, and says why without the key", async () => {
    const refusing = { ...sealer, sellar: async () => { throw new Error("no se pudo sellar el secreto: disco lleno"); } };
    const e = await rejected(createCollectionKey(store, "Uno", refusing));
    expect(e.message).toBe("no se pudo sellar el secreto: disco lleno");
    expect(store.writes).toBe(0);
  });

  it("runs the operations on one storage one at a time, so creating twice at once keeps both keys", async () => {
    const slow = {
      sellar: async (key: Uint8Array) => { await new Promise((r) => setTimeout(r, 5)); return sealer.sellar(key); },
      abrir: async (sealed: Uint8Array) => { await new Promise((r) => setTimeout(r, 5)); return sealer.abrir(sealed); },
    };
    const [a, b] = await Promise.all([createCollectionKey(store, "A", slow), createCollectionKey(store, "B", slow)]);
    expect(await loadActiveKey(store, sealer)).toEqual(b);
    expect(await listEarlierKeys(store, sealer)).toEqual([a]);
  });

  it("asks seal_secret and open_secret, and reads a refusal to open as a key that does not open", async () => {
    const calls: [string, Record<string, unknown>][] = [];
    vi.stubGlobal("window", {
      __zundaInvoke: async (cmd: string, args: Record<string, unknown>) => {
        calls.push([cmd, args]);
        if (cmd === "seal_secret") return { ok: true, value: bytesToBase64(new Uint8Array(72).fill(9)) };
        return { ok: false, error: "el secreto sellado no es válido" };
      },
    });
    try {
      const key = new Uint8Array(32).fill(1);
      expect(await SYSTEM_SEALER.sellar(key)).toEqual(new Uint8Array(72).fill(9));
      expect(await SYSTEM_SEALER.abrir(new Uint8Array(72).fill(9))).toBeNull();
      expect(calls).toEqual([
        ["seal_secret", { plainB64: bytesToBase64(key) }],
        ["open_secret", { sealedB64: bytesToBase64(new Uint8Array(72).fill(9)) }],
      ]);
    } finally {
      vi.unstubAllGlobals();
    }
  });
});
