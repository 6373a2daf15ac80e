import { beforeEach, describe, expect, it } from "vitest";
import { base64_to_bytes, bytes_to_base64, utf8 } from "./bytes";
import { new_collection_key, read_collection_code, type CollectionKey } from "./collection_code";
import { MemoryStorage, test_sealer } from "./key_store.fixture";
import {
  KEY_ACTIVE, KEY_BACKUP, KEY_EARLIER, all_keys, backup_status, create_collection_key, keep_earlier_key,
  list_earlier_keys, load_active_key, mark_backed_up, merge_restored_keys, open_with_any_key, rotate_collection_key,
} from "./key_store";
import { ErrorPaquete } from "./package_error";
import { build_package, package_record, package_text } from "./sender.fixture";
import { SIN_SELLADO } from "./sealing";
import { caught } from "./failure.fixture";

const sealer = test_sealer();
const CONTENT = { facturas: [{ numero: "FE-9" }], remitente: { nombre: "Ana" }, enviadoEn: "2026-02-01T00:00:00.000Z" };

let store: MemoryStorage;
beforeEach(() => {
  store = new MemoryStorage();
});

const name_of = (key: CollectionKey) => read_collection_code(key.codigo).nombre;
const stored_priv = (entry: unknown) => (entry as { privB64: string }).privB64;

const failure = caught;

describe("creating and rotating", () => {
  it.each([["  Tienda   Sur ", "Tienda Sur"], ["   ", "ZUNDA"], ["", "ZUNDA"]])("names %j as %j", (typed, name) => {
    expect(name_of(create_collection_key(store, typed, sealer))).toBe(name);
  });

  it("keeps the old active key as the first earlier key; packages to either code open", () => {
    const first = create_collection_key(store, "Uno", sealer);
    const second = create_collection_key(store, "Dos", sealer);
    expect(load_active_key(store, sealer)).toEqual(second);
    expect(list_earlier_keys(store, sealer)).toEqual([first]);
    for (const key of [first, second]) {
      expect(open_with_any_key(store, build_package(CONTENT, key.pubB64), sealer).facturas).toEqual(CONTENT.facturas);
    }
  });

  it("rotates twice: two earlier keys, most recent first, all carrying the first name", () => {
    const first = create_collection_key(store, "Tienda Norte", sealer);
    const second = rotate_collection_key(store, sealer);
    const third = rotate_collection_key(store, sealer);
    expect(list_earlier_keys(store, sealer)).toEqual([second, first]);
    expect([second, third].map(name_of)).toEqual(["Tienda Norte", "Tienda Norte"]);
    expect(new Set([first.huella, second.huella, third.huella]).size).toBe(3);
  });

  it("refuses to rotate without an active key, and with an unreadable code writes nothing", () => {
    expect(failure(() => rotate_collection_key(store, sealer)).message).toBe("No hay claves que rotar.");
    const key = new_collection_key("X");
    store.setItem(KEY_ACTIVE, JSON.stringify({ ...key, codigo: "basura" }));
    const writes = store.writes;
    expect(failure(() => rotate_collection_key(store, sealer))).toBeInstanceOf(ErrorPaquete);
    expect(store.writes).toBe(writes);
  });
});

describe("keys at rest", () => {
  it("stores private keys sealed and returns them plain", () => {
    const key = create_collection_key(store, "Uno", sealer);
    create_collection_key(store, "Dos", sealer);
    for (const entry of [store.json(KEY_ACTIVE), (store.json(KEY_EARLIER) as unknown[])[0]]) {
      expect(stored_priv(entry)).not.toContain(key.privB64);
      expect(base64_to_bytes(stored_priv(entry))?.length).toBe(72);
    }
    expect(store.getItem(KEY_EARLIER)).not.toContain(key.privB64);
    expect(list_earlier_keys(store, sealer)[0].privB64).toBe(key.privB64);
  });

  it("reads a key stored before sealing and seals it when the record is next written", () => {
    const old = new_collection_key("Vieja");
    store.setItem(KEY_ACTIVE, JSON.stringify(old));
    expect(load_active_key(store, sealer)).toEqual(old);
    create_collection_key(store, "Nueva", sealer);
    const kept = (store.json(KEY_EARLIER) as unknown[])[0];
    expect(stored_priv(kept)).not.toBe(old.privB64);
    expect(list_earlier_keys(store, sealer)).toEqual([old]);
  });

  it("treats a record that does not unseal as absent or invalid", () => {
    create_collection_key(store, "Uno", sealer);
    create_collection_key(store, "Dos", sealer);
    const other = test_sealer(new Uint8Array(32).fill(4));
    expect(load_active_key(store, other)).toBeNull();
    expect(list_earlier_keys(store, other)).toEqual([]);
  });

  it("keeps records that do not unseal through later writes, so they open again for their own user", () => {
    const a = create_collection_key(store, "A", sealer);
    const b = create_collection_key(store, "B", sealer);
    const other = test_sealer(new Uint8Array(32).fill(4));
    const c = create_collection_key(store, "C", other);
    expect(list_earlier_keys(store, other)).toEqual([]);
    expect(list_earlier_keys(store, sealer)).toEqual([b, a]);
    keep_earlier_key(store, a, other);
    expect(list_earlier_keys(store, other)).toEqual([a]);
    expect(store.json(KEY_EARLIER)).toHaveLength(2);
    expect(list_earlier_keys(store, sealer)).toEqual([b]);
    expect(all_keys(store, other).map((k) => k.huella)).toEqual([c.huella, a.huella]);
  });

  it("the stand-in keeps the plain key, which every reader accepts", () => {
    const key = create_collection_key(store, "Uno", SIN_SELLADO);
    expect(stored_priv(store.json(KEY_ACTIVE))).toBe(key.privB64);
    expect(load_active_key(store, sealer)).toEqual(key);
  });
});

describe("reading what is stored", () => {
  it.each([
    ["missing", null],
    ["not JSON", "{no"],
    ["not an object", "[1]"],
    ["without codigo", JSON.stringify({ privB64: bytes_to_base64(new Uint8Array(32)) })],
  ])("reads an active entry %s as absent", (_, text) => {
    if (text !== null) store.setItem(KEY_ACTIVE, text);
    expect(load_active_key(store, sealer)).toBeNull();
    expect(all_keys(store, sealer)).toEqual([]);
  });

  it("rewrites a legacy active code once, same name and key", () => {
    const key = new_collection_key("x");
    const legacyCode = "ZUNDAREC1:" + bytes_to_base64(utf8(JSON.stringify({ v: 1, k: key.pubB64, n: "Casa Vieja" }))) + ":END";
    store.setItem(KEY_ACTIVE, JSON.stringify({ ...key, codigo: legacyCode, extra: 1 }));
    const loaded = load_active_key(store, sealer) as CollectionKey;
    expect(loaded.codigo.startsWith("ZIRUDURU2")).toBe(true);
    expect(read_collection_code(loaded.codigo)).toEqual({ nombre: "Casa Vieja", pubB64: key.pubB64, huella: key.huella });
    expect(store.json(KEY_ACTIVE)).toMatchObject({ codigo: loaded.codigo, huella: key.huella, extra: 1 });
    expect(stored_priv(store.json(KEY_ACTIVE))).not.toBe(key.privB64);
    const writes = store.writes;
    expect(load_active_key(store, sealer)).toEqual(loaded);
    expect(store.writes).toBe(writes);
  });

  it("leaves a legacy code that cannot be rewritten as it is", () => {
    const key = new_collection_key("x");
    store.setItem(KEY_ACTIVE, JSON.stringify({ ...key, codigo: "ZUNDAREC1:AAAA:END" }));
    const writes = store.writes;
    expect(load_active_key(store, sealer)?.codigo).toBe("ZUNDAREC1:AAAA:END");
    expect(store.writes).toBe(writes);
  });

  it("drops invalid earlier records the next time a key is kept, and never twice the same huella", () => {
    const a = new_collection_key("A");
    const { huella: _, ...noHuella } = new_collection_key("B");
    store.setItem(KEY_EARLIER, JSON.stringify([a, noHuella, 7]));
    expect(list_earlier_keys(store, sealer)).toEqual([a]);
    const c = new_collection_key("C");
    keep_earlier_key(store, c, sealer);
    keep_earlier_key(store, a, sealer);
    expect(store.json(KEY_EARLIER)).toHaveLength(2);
    expect(list_earlier_keys(store, sealer)).toEqual([c, a]);
  });

  it("lists the active key once when it also stands among the earlier keys", () => {
    const a = create_collection_key(store, "A", sealer);
    keep_earlier_key(store, a, sealer);
    expect(all_keys(store, sealer)).toEqual([a]);
  });
});

describe("open_with_any_key", () => {
  it("fails with destinatario for a package to none of the keys, or with no keys at all", () => {
    const stranger = new_collection_key("Otro");
    const text = build_package(CONTENT, stranger.pubB64);
    expect(failure(() => open_with_any_key(store, text, sealer))).toMatchObject({
      motivo: "destinatario", message: "Este paquete no fue enviado a tu código de recolección." });
    create_collection_key(store, "A", sealer);
    create_collection_key(store, "B", sealer);
    expect(failure(() => open_with_any_key(store, text, sealer))).toMatchObject({ motivo: "destinatario" });
  });

  it("stops at the first key on a text that is too large or holds no package", () => {
    create_collection_key(store, "A", sealer);
    expect(failure(() => open_with_any_key(store, "x".repeat(800_001), sealer))).toMatchObject({ motivo: "tamano" });
    expect(failure(() => open_with_any_key(store, "hola", sealer))).toMatchObject({ motivo: "formato" });
  });

  it("passes the active key as destinatario and fails with firma on the earlier key it was sent to", () => {
    const earlier = create_collection_key(store, "A", sealer);
    create_collection_key(store, "B", sealer);
    const record = package_record(utf8(JSON.stringify(CONTENT)), earlier.pubB64);
    record[record.length - 1] ^= 1;
    expect(failure(() => open_with_any_key(store, package_text(record), sealer))).toMatchObject({ motivo: "firma" });
  });
});

describe("backup status", () => {
  it("follows the keys backed up", () => {
    expect(backup_status(store, sealer)).toEqual({ total: 0, activaRespaldada: false, ultimo: null });
    create_collection_key(store, "A", sealer);
    mark_backed_up(store, "2026-01-01T00:00:00.000Z", sealer);
    expect(backup_status(store, sealer)).toEqual({ total: 1, activaRespaldada: true, ultimo: "2026-01-01T00:00:00.000Z" });
    create_collection_key(store, "B", sealer);
    expect(backup_status(store, sealer)).toEqual({ total: 2, activaRespaldada: false, ultimo: "2026-01-01T00:00:00.000Z" });
  });

  it("reads a damaged status leniently", () => {
    const a = create_collection_key(store, "A", sealer);
    store.setItem(KEY_BACKUP, JSON.stringify({ fecha: 5, huellas: [1, a.huella] }));
    expect(backup_status(store, sealer)).toEqual({ total: 1, activaRespaldada: true, ultimo: null });
    store.setItem(KEY_BACKUP, JSON.stringify({ fecha: "f", huellas: "x" }));
    expect(backup_status(store, sealer).activaRespaldada).toBe(false);
  });
});

describe("merge_restored_keys", () => {
  const restored = [new_collection_key("R1"), new_collection_key("R2"), new_collection_key("R3")];

  it("into an empty store: the backup's active key becomes active, the others follow in backup order", () => {
    const result = merge_restored_keys(store, restored, restored[1].huella, "2025-12-01T00:00:00.000Z", sealer);
    expect(result).toEqual({ agregadas: 3, activaCambio: true });
    expect(load_active_key(store, sealer)).toEqual(restored[1]);
    expect(list_earlier_keys(store, sealer)).toEqual([restored[0], restored[2]]);
    expect(store.json(KEY_BACKUP)).toEqual({ fecha: "2025-12-01T00:00:00.000Z", huellas: restored.map((k) => k.huella) });
    expect(merge_restored_keys(store, restored, restored[1].huella, "", sealer)).toEqual({ agregadas: 0, activaCambio: false });
    expect(store.json(KEY_BACKUP)).toMatchObject({ fecha: "2025-12-01T00:00:00.000Z" });
  });

  it("keeps the active key and adds only the unknown ones", () => {
    const active = create_collection_key(store, "Mía", sealer);
    store.setItem(KEY_BACKUP, JSON.stringify({ fecha: "2026-05-01T00:00:00.000Z", huellas: ["zz"] }));
    const result = merge_restored_keys(store, [active, restored[0]], active.huella, "2026-01-01T00:00:00.000Z", sealer);
    expect(result).toEqual({ agregadas: 1, activaCambio: false });
    expect(load_active_key(store, sealer)).toEqual(active);
    expect(list_earlier_keys(store, sealer)).toEqual([restored[0]]);
    expect(store.json(KEY_BACKUP)).toEqual({ fecha: "2026-01-01T00:00:00.000Z", huellas: ["zz", active.huella, restored[0].huella] });
  });

  it("puts several new keys at the front of the earlier list in backup order", () => {
    const active = create_collection_key(store, "Mía", sealer);
    rotate_collection_key(store, sealer);
    merge_restored_keys(store, restored, restored[0].huella, "", sealer);
    expect(list_earlier_keys(store, sealer).map((k) => k.huella)).toEqual([...restored.map((k) => k.huella), active.huella]);
  });
});
