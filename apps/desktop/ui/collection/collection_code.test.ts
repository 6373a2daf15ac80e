import { describe, expect, it } from "vitest";
import { x25519 } from "@noble/curves/ed25519.js";
import { bytesToBase64, utf8 } from "../base/bytes";
import { encodeCodeText } from "./code_text";
import {
  buildCollectionCode, fingerprint, newCollectionKey, publicKeyB64, readCollectionCode,
} from "./collection_code";
import { ErrorPaquete } from "./package_error";
import { filled } from "./sender.fixture";
import { caughtAs } from "./failure.fixture";

const PUB = bytesToBase64(x25519.getPublicKey(filled(1)));

const failure = (run: () => unknown) => caughtAs(run, ErrorPaquete);

describe("fingerprint and keys", () => {
  it("pins the fingerprint and the code of a fixed key", () => {
    expect(PUB).toBe("pOCSkrZRwni5dyxWn1+puxPZBrRqtoyd+dwrRAn4ogk=");
    expect(fingerprint(PUB)).toBe("56f70f07a199cba6");
    expect(buildCollectionCode("Tienda Ñandú", PUB)).toBe("ZIRUDURU2DlRpZW5kYSDDkWFuZMO6pOCSkrZRwni5dyxWn1-puxPZBrRqtoyd-dwrRAn4ogk");
  });

  it("makes a fresh key whose parts agree", () => {
    const key = newCollectionKey("  Mi   tienda ");
    const other = newCollectionKey("Mi tienda");
    expect(key.privB64).not.toBe(other.privB64);
    expect(key.pubB64).toBe(publicKeyB64(key.privB64));
    expect(key.huella).toMatch(/^[0-9a-f]{16}$/);
    expect(key.huella).toBe(fingerprint(key.pubB64));
    expect(readCollectionCode(key.codigo)).toEqual({ nombre: "Mi tienda", pubB64: key.pubB64, huella: key.huella });
  });
});

describe("readCollectionCode", () => {
  const code = buildCollectionCode("Tienda   Ñandú\tCentro", PUB);

  it.each([
    ["as written", code],
    ["after words and with white space anywhere", "Mi código: " + code.slice(0, 12) + " \n\t\u00a0" + code.slice(12)],
    ["with trailing words after a plain space", code + " gracias"],
  ])("reads a code %s", (_, text) => {
    expect(readCollectionCode(text)).toEqual({ nombre: "Tienda Ñandú Centro", pubB64: PUB, huella: fingerprint(PUB) });
  });

  it.each([["", "Sin nombre"], [" \t\n ", "Sin nombre"], ["x".repeat(50), "x".repeat(40)]])("names %j as %j", (name, read) => {
    expect(readCollectionCode(buildCollectionCode(name, PUB)).nombre).toBe(read);
  });

  it("keeps the name within 120 bytes of UTF-8", () => {
    const code = buildCollectionCode("€".repeat(45), PUB);
    expect(readCollectionCode(code).nombre).toBe("€".repeat(40));
  });

  it("refuses a code cut short and a text with no code", () => {
    expect(failure(() => readCollectionCode(code.slice(0, -2)))).toMatchObject({
      motivo: "formato", message: "El código de recolección está incompleto o dañado. Pídelo de nuevo." });
    expect(failure(() => readCollectionCode("ZIRUDURU2"))).toMatchObject({ motivo: "formato" });
    expect(failure(() => readCollectionCode("hola"))).toMatchObject({
      motivo: "formato", message: "Eso no parece un código de recolección de ZUNDA." });
  });

  it("reads the bytes of an invalid name lossily", () => {
    const record = Uint8Array.from([2, 0xc3, 0x28, ...x25519.getPublicKey(filled(1))]);
    expect(readCollectionCode("ZIRUDURU2" + encodeCodeText(record)).nombre).toBe("\ufffd(");
  });
});

describe("legacy codes", () => {
  const legacy = (record: unknown) => "ZUNDAREC1:" + bytesToBase64(utf8(JSON.stringify(record))) + ":END";

  it("reads the legacy form, white space inside included", () => {
    const text = legacy({ v: 1, k: PUB, n: "  Vieja   tienda " });
    const spaced = "antes " + text.slice(0, 20) + "\n  " + text.slice(20) + " después";
    expect(readCollectionCode(spaced)).toEqual({ nombre: "Vieja tienda", pubB64: PUB, huella: fingerprint(PUB) });
    expect(readCollectionCode(legacy({ v: 1, k: PUB })).nombre).toBe("Sin nombre");
    expect(readCollectionCode(legacy({ v: 1, k: PUB.slice(0, -1) })).pubB64).toBe(PUB.slice(0, -1));
  });

  it.each([
    ["a v other than 1", legacy({ v: 2, k: PUB }), "version"],
    ["a body that is a JSON array", legacy([{ v: 1, k: PUB }]), "version"],
    ["a body that is a JSON number", legacy(1), "version"],
    ["a body that is a JSON text", legacy("v1"), "version"],
    ["a short key", legacy({ v: 1, k: bytesToBase64(filled(1, 31)) }), "formato"],
    ["a key that is no text", legacy({ v: 1, k: 5 }), "formato"],
    ["a body that is no JSON", "ZUNDAREC1:" + bytesToBase64(utf8("{no")) + ":END", "formato"],
    ["no end mark", "ZUNDAREC1:" + bytesToBase64(utf8("{}")), "formato"],
  ])("refuses %s", (_, text, motivo) => {
    expect(failure(() => readCollectionCode(text)).motivo).toBe(motivo);
  });

  it("calls a body that is JSON null damaged, not foreign", () => {
    expect(failure(() => readCollectionCode(legacy(null)))).toMatchObject({
      motivo: "formato", message: "El código de recolección está incompleto o dañado. Pídelo de nuevo.",
    });
  });
});
