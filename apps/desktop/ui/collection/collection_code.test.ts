import { describe, expect, it } from "vitest";
import { x25519 } from "@noble/curves/ed25519.js";
import { bytes_to_base64, utf8 } from "./bytes";
import { encode_code_text } from "./code_text";
import {
  build_collection_code, fingerprint, new_collection_key, public_key_b64, read_collection_code,
} from "./collection_code";
import { ErrorPaquete } from "./package_error";
import { filled } from "./sender.fixture";
import { caught_as } from "./failure.fixture";

const PUB = bytes_to_base64(x25519.getPublicKey(filled(1)));

const failure = (run: () => unknown) => caught_as(run, ErrorPaquete);

describe("fingerprint and keys", () => {
  it("pins the fingerprint and the code of a fixed key", () => {
    expect(PUB).toBe("pOCSkrZRwni5dyxWn1+puxPZBrRqtoyd+dwrRAn4ogk=");
    expect(fingerprint(PUB)).toBe("56f70f07a199cba6");
    expect(build_collection_code("Tienda Ñandú", PUB)).toBe("ZIRUDURU2DlRpZW5kYSDDkWFuZMO6pOCSkrZRwni5dyxWn1-puxPZBrRqtoyd-dwrRAn4ogk");
  });

  it("makes a fresh key whose parts agree", () => {
    const key = new_collection_key("  Mi   tienda ");
    const other = new_collection_key("Mi tienda");
    expect(key.privB64).not.toBe(other.privB64);
    expect(key.pubB64).toBe(public_key_b64(key.privB64));
    expect(key.huella).toMatch(/^[0-9a-f]{16}$/);
    expect(key.huella).toBe(fingerprint(key.pubB64));
    expect(read_collection_code(key.codigo)).toEqual({ nombre: "Mi tienda", pubB64: key.pubB64, huella: key.huella });
  });
});

describe("read_collection_code", () => {
  const code = build_collection_code("Tienda   Ñandú\tCentro", PUB);

  it.each([
    ["as written", code],
    ["after words and with white space anywhere", "Mi código: " + code.slice(0, 12) + " \n\t\u00a0" + code.slice(12)],
    ["with trailing words after a plain space", code + " gracias"],
  ])("reads a code %s", (_, text) => {
    expect(read_collection_code(text)).toEqual({ nombre: "Tienda Ñandú Centro", pubB64: PUB, huella: fingerprint(PUB) });
  });

  it.each([["", "Sin nombre"], [" \t\n ", "Sin nombre"], ["x".repeat(50), "x".repeat(40)]])("names %j as %j", (name, read) => {
    expect(read_collection_code(build_collection_code(name, PUB)).nombre).toBe(read);
  });

  it("keeps the name within 120 bytes of UTF-8", () => {
    const code = build_collection_code("€".repeat(45), PUB);
    expect(read_collection_code(code).nombre).toBe("€".repeat(40));
  });

  it("refuses a code cut short and a text with no code", () => {
    expect(failure(() => read_collection_code(code.slice(0, -2)))).toMatchObject({
      motivo: "formato", message: "El código de recolección está incompleto o dañado. Pídelo de nuevo." });
    expect(failure(() => read_collection_code("ZIRUDURU2"))).toMatchObject({ motivo: "formato" });
    expect(failure(() => read_collection_code("hola"))).toMatchObject({
      motivo: "formato", message: "Eso no parece un código de recolección de ZUNDA." });
  });

  it("reads the bytes of an invalid name lossily", () => {
    const record = Uint8Array.from([2, 0xc3, 0x28, ...x25519.getPublicKey(filled(1))]);
    expect(read_collection_code("ZIRUDURU2" + encode_code_text(record)).nombre).toBe("\ufffd(");
  });
});

describe("legacy codes", () => {
  const legacy = (record: unknown) => "ZUNDAREC1:" + bytes_to_base64(utf8(JSON.stringify(record))) + ":END";

  it("reads the legacy form, white space inside included", () => {
    const text = legacy({ v: 1, k: PUB, n: "  Vieja   tienda " });
    const spaced = "antes " + text.slice(0, 20) + "\n  " + text.slice(20) + " después";
    expect(read_collection_code(spaced)).toEqual({ nombre: "Vieja tienda", pubB64: PUB, huella: fingerprint(PUB) });
    expect(read_collection_code(legacy({ v: 1, k: PUB })).nombre).toBe("Sin nombre");
    expect(read_collection_code(legacy({ v: 1, k: PUB.slice(0, -1) })).pubB64).toBe(PUB.slice(0, -1));
  });

  it.each([
    ["a v other than 1", legacy({ v: 2, k: PUB }), "version"],
    ["a short key", legacy({ v: 1, k: bytes_to_base64(filled(1, 31)) }), "formato"],
    ["a key that is no text", legacy({ v: 1, k: 5 }), "formato"],
    ["a body that is no JSON", "ZUNDAREC1:" + bytes_to_base64(utf8("{no")) + ":END", "formato"],
    ["no end mark", "ZUNDAREC1:" + bytes_to_base64(utf8("{}")), "formato"],
  ])("refuses %s", (_, text, motivo) => {
    expect(failure(() => read_collection_code(text)).motivo).toBe(motivo);
  });
});
