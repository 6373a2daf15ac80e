import { beforeEach, describe, expect, it } from "vitest";
import { base64urlToBytes, bytesToBase64, bytesToBase64url, utf8 } from "../base/bytes";
import { buildCollectionCode, newCollectionKey, readCollectionCode, type CollectionKey } from "./collection_code";
import {
  BACKUP_PREFIX, ErrorRespaldo, encryptBackup, makeVerifiedBackup, readBackup, restoreBackup, writeBackup,
  type BackupReason,
} from "./backup";
import { createCollectionKey, keepEarlierKey, listEarlierKeys, loadActiveKey } from "./key_store";
import { MemoryStorage, testSealer } from "./key_store.fixture";
import { filled } from "./sender.fixture";
import { caught, caughtAs, rejectedAs } from "./failure.fixture";

// Tests derive at the smallest cost the reader accepts; the written cost runs in a few cases only.
const FAST = 10;
const PASSWORD = "caballo-bateria-grapa";
const WHEN = "2026-04-01T12:00:00.000Z";
const KEYS = [newCollectionKey("Uno"), newCollectionKey("Dos"), newCollectionKey("")];

const reason = (run: () => unknown): [BackupReason, string] => {
  const e = caughtAs(run, ErrorRespaldo);
  return [e.motivo, e.message];
};

const rejectedReason = async (run: Promise<unknown>): Promise<[BackupReason, string]> => {
  const e = await rejectedAs(run, ErrorRespaldo);
  return [e.motivo, e.message];
};

// Written once at logN 10 and checked against an independent scrypt and XChaCha20-Poly1305.
const PINNED =
  "DEDIZORO1.AQoIAeBt-wLtL4fHmcOzfeS1cOktrpOrWOyCb7JI3_SBRq9iTjVGxcoZk7O56g-E7yGsTbtYXCeIvPFsF3hrGFYzXsDyFnpa2gLWFVrR2q5j-Rs5Kaulg2-u-Ri8mdLC7OzUKVdJOCHQet8tQ4gobtyeokZGtkk7raGxskglwsE_D9aBGfAEDXarWI3OSVbRNxrv_Z5cnS1ePwi3CHOMsbsnkJP0AOlU7hNKwFcw11gyYq-G_ZE-ANVOWJ5RwKTimLu_gaRClvo0chiImvR9lOTo9hLEHVDgetsPln5pNR5tTVE";
const FILLED_1_FINGERPRINT = "56f70f07a199cba6";
const WRONG = "La contraseña no es correcta, o el archivo está dañado o fue modificado.";
const INVALID = "El contenido del respaldo no es válido.";

const fastBackup = (keys: CollectionKey[] = KEYS, password = PASSWORD) => writeBackup(keys, keys[0].huella, password, WHEN, FAST);
const contentBackup = (content: unknown) => encryptBackup(utf8(JSON.stringify(content)), PASSWORD, FAST);
const entry = (k: CollectionKey) => ({ nombre: readCollectionCode(k.codigo).nombre, privB64: k.privB64 });

function withRecord(text: string, change: (record: Uint8Array) => Uint8Array | void): string {
  const record = base64urlToBytes(text.slice(BACKUP_PREFIX.length)) as Uint8Array;
  return BACKUP_PREFIX + bytesToBase64url(change(record) ?? record);
}

describe("write and read", () => {
  it("round-trips every key with its name and the active fingerprint", async () => {
    const text = fastBackup();
    expect(text.startsWith("DEDIZORO1.")).toBe(true);
    expect(text).toMatch(/^DEDIZORO1\.[A-Za-z0-9_-]+$/);
    const back = readBackup(text, PASSWORD);
    expect(back.activaHuella).toBe(KEYS[0].huella);
    expect(back.creado).toBe(WHEN);
    expect(back.claves.slice(0, 2)).toEqual(KEYS.slice(0, 2));
    expect(back.claves[2]).toEqual({ ...KEYS[2], codigo: buildCollectionCode("Sin nombre", KEYS[2].pubB64) });
  });

  it("reads a pinned backup", async () => {
    const back = readBackup(PINNED, "contraseña pinned 1");
    expect(back).toEqual({
      activaHuella: FILLED_1_FINGERPRINT,
      creado: "2026-01-02T03:04:05.000Z",
      claves: [{ privB64: bytesToBase64(filled(1)), pubB64: "pOCSkrZRwni5dyxWn1+puxPZBrRqtoyd+dwrRAn4ogk=", huella: FILLED_1_FINGERPRINT,
        codigo: "ZIRUDURU2DlRpZW5kYSDDkWFuZMO6pOCSkrZRwni5dyxWn1-puxPZBrRqtoyd-dwrRAn4ogk" }],
    });
  });

  it("writes two different texts for the same keys and password, both readable", async () => {
    const [a, b] = [fastBackup(), fastBackup()];
    expect(a).not.toBe(b);
    expect(readBackup(a, PASSWORD).claves).toEqual(readBackup(b, PASSWORD).claves);
  });

  it("refuses a wrong password", async () => {
    expect(reason(() => readBackup(fastBackup(), PASSWORD + "x"))).toEqual(["contrasena", WRONG]);
  });

  it.each([
    ["no keys", () => writeBackup([], "", PASSWORD, WHEN, FAST), "sin-claves",
      "No hay claves que respaldar. Crea primero tu código de recopilación."],
    ["an active key not among them", () => writeBackup(KEYS, "0000000000000000", PASSWORD, WHEN, FAST), "contenido",
      "La clave activa no está entre las claves a respaldar."],
    ["11 characters", () => fastBackup(KEYS, "a".repeat(11)), "contrasena-corta", "La contraseña debe tener al menos 12 caracteres."],
    ["12 characters that normalise to 6", () => fastBackup(KEYS, "e\u0301".repeat(6)), "contrasena-corta",
      "La contraseña debe tener al menos 12 caracteres."],
  ])("the writer refuses %s", async (_, run, motivo, message) => {
    expect(reason(run)).toEqual([motivo, message]);
  });

  // What the reader refuses, the writer never writes.
  it.each([9, 17, 20, 16.5])("the writer refuses a derivation cost of logN %d", (logN) => {
    expect(reason(() => writeBackup(KEYS, KEYS[0].huella, PASSWORD, WHEN, logN))).toEqual(["formato",
      "No se escribió el respaldo: su costo de derivación (logN) debe ser un entero de 10 a 16."]);
  });

  it("accepts 12 characters and opens with the password in another normalisation", async () => {
    expect(readBackup(fastBackup(KEYS, "a".repeat(12)), "a".repeat(12)).claves).toHaveLength(3);
    const composed = "contraseña-ñandú";
    const decomposed = composed.normalize("NFD");
    expect(decomposed).not.toBe(composed);
    expect(readBackup(fastBackup(KEYS, composed), decomposed).claves).toHaveLength(3);
  });

  it("passes on the code error of a key whose code does not read", async () => {
    const bad = { ...KEYS[0], codigo: "basura" };
    expect(caught(() => writeBackup([bad], bad.huella, PASSWORD, WHEN, FAST)).name).toBe("ErrorPaquete");
  });
});

describe("the text around the backup", () => {
  const text = fastBackup();

  it("reads a backup after other lines, and ignores what follows it", async () => {
    expect(readBackup("notas\nmás notas\n" + text + "\nfin", PASSWORD).claves).toHaveLength(3);
    expect(readBackup(BACKUP_PREFIX + " \n" + text.slice(BACKUP_PREFIX.length) + "=", PASSWORD).claves).toHaveLength(3);
  });

  it.each([0, 1, 2, 3])("cuts a backup broken over two lines: break %i characters before the end of a group", async (back) => {
    const at = 200 - back;
    expect(reason(() => readBackup(text.slice(0, at) + "\n" + text.slice(at), PASSWORD))).toEqual(["contrasena", WRONG]);
  });

  it.each([
    ["no prefix", "hola", "formato", "Ese archivo no es un respaldo de claves de ZUNDA."],
    ["a broken line early", text.slice(0, 60) + "\n" + text.slice(60), "formato", "El respaldo está incompleto o dañado."],
    ["nothing after the prefix", BACKUP_PREFIX, "formato", "El respaldo está incompleto o dañado."],
    ["59 bytes", withRecord(text, (r) => r.subarray(0, 59)), "formato", "El respaldo está incompleto o dañado."],
    ["a version 2", withRecord(text, (r) => { r[0] = 2; }), "version",
      "El respaldo es de una versión que esta app no entiende. Actualiza ZUNDA."],
  ])("refuses %s", async (_, input, motivo, message) => {
    expect(reason(() => readBackup(input, PASSWORD))).toEqual([motivo, message]);
  });

  // Beyond the bounds of the format, and beyond what this program writes (logN 16, r 8, p 1).
  it.each([[1, 9], [1, 21], [2, 0], [2, 17], [3, 0], [3, 5], [1, 17], [1, 20], [2, 9], [2, 16], [3, 2]])("refuses header byte %i set to %i before deriving", (at, value) => {
    const damaged = withRecord(text, (r) => { r[at] = value; });
    expect(reason(() => readBackup(damaged, PASSWORD))).toEqual(["formato", "El respaldo está dañado (parámetros inválidos)."]);
  });

  it.each([
    ["logN in the header", 1], ["the salt", 10], ["the nonce", 30], ["the ciphertext", 70], ["the tag", -1],
  ])("reads a changed byte in %s as a wrong password", (_, at) => {
    const changed = withRecord(text, (r) => { r[at < 0 ? r.length + at : at] ^= 1; });
    expect(reason(() => readBackup(changed, PASSWORD))).toEqual(["contrasena", WRONG]);
  });

  it("refuses the largest parameters of the format as damaged, without deriving", () => {
    const huge = withRecord(text, (r) => { r[1] = 20; r[2] = 16; r[3] = 4; });
    expect(reason(() => readBackup(huge, PASSWORD))).toEqual(["formato", "El respaldo está dañado (parámetros inválidos)."]);
  });
});

describe("the content", () => {
  const valid = { v: 1, creado: WHEN, activa: KEYS[0].huella, claves: KEYS.map(entry) };
  const many = (n: number) => Array.from({ length: n }, (_, i) => ({ nombre: `K${i}`, privB64: bytesToBase64(filled(i + 1)) }));

  it.each([
    ["not JSON", "{no", INVALID],
    ["a v of 2", { ...valid, v: 2 }, INVALID],
    ["no claves list", { ...valid, claves: {} }, INVALID],
    ["an empty list", { ...valid, claves: [] }, INVALID],
    ["51 keys", { ...valid, claves: many(51) }, INVALID],
    ["an activa that is no text", { ...valid, activa: 3 }, INVALID],
    ["an entry without a name", { ...valid, claves: [{ privB64: KEYS[0].privB64 }] }, INVALID],
    ["an entry that is no object", { ...valid, claves: ["x"] }, INVALID],
    ["a key of 31 bytes", { ...valid, claves: [{ nombre: "a", privB64: bytesToBase64(filled(1, 31)) }] },
      "Una de las claves del respaldo no es válida."],
    ["an activa matching no key", { ...valid, activa: KEYS[1].huella, claves: [entry(KEYS[0])] },
      "El respaldo no indica una clave activa válida."],
  ])("refuses %s", async (_, content, message) => {
    const text = typeof content === "string" ? encryptBackup(utf8(content), PASSWORD, FAST) : contentBackup(content);
    expect(reason(() => readBackup(text, PASSWORD))).toEqual(["contenido", message]);
  });

  it("reads 50 keys, a repeated key once, and a missing creation time as empty", async () => {
    const fifty = readBackup(contentBackup({ v: 1, activa: FILLED_1_FINGERPRINT, claves: many(50) }), PASSWORD);
    expect(fifty.claves).toHaveLength(50);
    expect(fifty.creado).toBe("");
    const twice = readBackup(contentBackup({ ...valid, claves: [entry(KEYS[0]), entry(KEYS[0]), entry(KEYS[1])] }), PASSWORD);
    expect(twice.claves.map((k) => k.huella)).toEqual([KEYS[0].huella, KEYS[1].huella]);
  });
});

// scrypt at the written cost takes seconds on a loaded two-core machine.
describe("backup of the store and restore, at the written cost", { timeout: 120_000 }, () => {
  const sealer = testSealer();
  let store: MemoryStorage;
  beforeEach(async () => {
    store = new MemoryStorage();
  });

  it("makes a verified backup that restores into an empty store with the right password only", async () => {
    const first = await createCollectionKey(store, "Tienda", sealer);
    const active = await createCollectionKey(store, "Tienda nueva", sealer);
    const text = await makeVerifiedBackup(store, PASSWORD, WHEN, sealer);
    expect(base64urlToBytes(text.slice(BACKUP_PREFIX.length))?.subarray(0, 4)).toEqual(Uint8Array.of(1, 16, 8, 1));

    const fresh = new MemoryStorage();
    expect(await rejectedReason(restoreBackup(fresh, text, "contraseña equivocada", sealer))).toEqual(["contrasena", WRONG]);
    expect(fresh.writes).toBe(0);
    expect(await restoreBackup(fresh, text, PASSWORD, sealer)).toEqual({ agregadas: 2, activaCambio: true });
    expect(await loadActiveKey(fresh, sealer)).toEqual(active);
    expect(await listEarlierKeys(fresh, sealer)).toEqual([first]);
  });

  it.each([10, 16])("reads back a backup written at logN %i, a bound of the reader", (logN) => {
    const text = writeBackup(KEYS, KEYS[0].huella, PASSWORD, WHEN, logN);
    expect(base64urlToBytes(text.slice(BACKUP_PREFIX.length))?.[1]).toBe(logN);
    expect(readBackup(text, PASSWORD).claves).toHaveLength(3);
  });

  it("refuses to back up an empty store, and a store of 51 keys", async () => {
    expect((await rejectedReason(makeVerifiedBackup(store, PASSWORD, WHEN, sealer)))[0]).toBe("sin-claves");
    await createCollectionKey(store, "Activa", sealer);
    for (let i = 0; i < 50; i += 1) await keepEarlierKey(store, newCollectionKey(`K${i}`), sealer);
    expect(await rejectedReason(makeVerifiedBackup(store, PASSWORD, WHEN, sealer))).toEqual(["contenido", INVALID]);
  });
});
