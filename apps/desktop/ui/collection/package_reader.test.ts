import { describe, expect, it } from "vitest";
import { x25519 } from "@noble/curves/ed25519.js";
import { sha256 } from "@noble/hashes/sha2.js";
import { bytesToBase64, toHex, utf8 } from "../base/bytes";
import { fingerprintBytes } from "./collection_code";
import { ErrorPaquete, type PackageReason } from "./package_error";
import { openPackage } from "./package_reader";
import {
  buildPackage, contentBytes, filled, legacyFields, legacySignature, legacyText, packageRecord,
  packageText, senderFingerprint, signedRecord,
} from "./sender.fixture";
import { caughtAs } from "./failure.fixture";

const PRIV = bytesToBase64(filled(1));
const PUB = bytesToBase64(x25519.getPublicKey(filled(1)));
const OTHER_PRIV = bytesToBase64(filled(2));
const CONTENT = {
  facturas: [{ numero: "FE-1", total: 119000 }],
  remitente: { nombre: "Proveedora Ñ", correo: "p@example.com" },
  enviadoEn: "2026-03-01T10:00:00.000Z",
  extra: { kept: true },
};

const failure = (run: () => unknown) => caughtAs(run, ErrorPaquete);

const reason = (text: string, priv = PRIV): [PackageReason, string] => {
  const e = failure(() => openPackage(text, priv));
  return [e.motivo, e.message];
};

const INCOMPLETE = "El paquete está incompleto: copia el mensaje completo. Pídelo de nuevo si no está entero.";
const UNDECRYPTABLE = "No se pudo descifrar el paquete. Puede estar dañado.";
const BAD_SIGNATURE = "La firma del paquete no es válida: pudo ser alterado. No se abrió.";
const NOT_FOR_ME = "Este paquete no fue enviado a tu código de recolección.";
const BAD_CONTENT = "El contenido del paquete no es válido.";

describe("current packages", () => {
  const record = packageRecord(contentBytes(CONTENT), PUB);
  const text = packageText(record);

  it("opens a package made for the key, with the sender's fields passed on", () => {
    const opened = openPackage(text, PRIV);
    expect(opened).toEqual({ ...CONTENT, huellaRemitente: senderFingerprint(), idPaquete: "14c3638d9576d60b0b62ca3d" });
  });

  // Pinned once; the package and its id were opened again with an independent
  // X25519, Ed25519, HKDF and XChaCha20-Poly1305.
  it("pins the package text of fixed secrets", () => {
    expect(text.slice(0, 40)).toBe("VEZODEVE2Alb3DwehmcumV9tLNZ8jrl4Ubk4lEgV");
    expect(toHex(sha256(utf8(text)))).toBe("df1ab8f9db0bb618eb5e8bf82eaf2193338f8d9bc14bb5e3f9a5458f85f7967e");
  });

  it("reads the same through white space, words before and after", () => {
    const spaced = "Hola, aquí va: " + text.slice(0, 30) + "\n\t \u00a0" + text.slice(30, 200) + "\r\n" + text.slice(200) + " saludos";
    expect(openPackage(spaced, PRIV).idPaquete).toBe(openPackage(text, PRIV).idPaquete);
    expect(openPackage(packageText(Uint8Array.from([...record, 1, 2, 3])), PRIV).facturas).toEqual(CONTENT.facturas);
  });

  it("fails for another key with destinatario", () => {
    expect(reason(text, OTHER_PRIV)).toEqual(["destinatario", NOT_FOR_ME]);
    const to = Uint8Array.from(record);
    to[3] ^= 1;
    expect(reason(packageText(to))).toEqual(["destinatario", NOT_FOR_ME]);
  });

  it.each([
    ["ephemeral key", 20], ["nonce", 50], ["sender key", 70], ["signature", 120], ["ciphertext", 170],
  ])("fails with firma when a byte of the %s changed", (_, at) => {
    const changed = Uint8Array.from(record);
    changed[at] ^= 0x40;
    expect(reason(packageText(changed))).toEqual(["firma", BAD_SIGNATURE]);
  });

  it("refuses a signature by another sender key over the same fields", () => {
    const forged = Uint8Array.from(record);
    forged.set(packageRecord(contentBytes(CONTENT), PUB, { signingKey: filled(8) }).subarray(65, 97), 65);
    expect(reason(packageText(forged))).toEqual(["firma", BAD_SIGNATURE]);
  });

  it.each([
    ["too short", record.subarray(0, 164), "formato", INCOMPLETE],
    ["cut inside the ciphertext", record.subarray(0, record.length - 1), "formato", INCOMPLETE],
    ["of version 3", Uint8Array.from([3, ...record.subarray(1)]), "version",
      "El paquete es de una versión que esta app no entiende. Actualiza ZUNDA."],
  ])("refuses a record %s", (_, bytes, motivo, message) => {
    expect(reason(packageText(bytes))).toEqual([motivo, message]);
  });

  it("bounds the ciphertext length at 400,000 bytes", () => {
    const header = (length: number) => {
      const bytes = Uint8Array.from(record.subarray(0, 165));
      new DataView(bytes.buffer).setUint32(161, length, false);
      return packageText(bytes);
    };
    expect(reason(header(400_000))).toEqual(["formato", INCOMPLETE]);
    expect(reason(header(400_001))).toEqual(["tamano", "El paquete es demasiado grande."]);
  });

  it("accepts the largest ciphertext", () => {
    const big = { facturas: [{ nota: "x".repeat(400_000 - 16 - 26) }] };
    const plaintext = contentBytes(big);
    expect(plaintext.length + 16).toBe(400_000);
    expect(openPackage(buildPackage(big, PUB), PRIV).facturas).toEqual(big.facturas);
  });

  it("fails on a signed empty ciphertext as undecryptable", () => {
    const to = fingerprintBytes(PUB);
    const empty = signedRecord(to, x25519.getPublicKey(filled(9)), filled(5, 24), new Uint8Array(0), filled(7));
    expect(empty.length).toBe(165);
    expect(reason(packageText(empty))).toEqual(["formato", UNDECRYPTABLE]);
  });

  it("refuses a plaintext that is not JSON, and a low-order ephemeral key", () => {
    expect(reason(packageText(packageRecord(utf8("{no"), PUB)))).toEqual(["formato", UNDECRYPTABLE]);
    const lowOrder = signedRecord(fingerprintBytes(PUB), new Uint8Array(32), filled(5, 24), new Uint8Array(20), filled(7));
    expect(reason(packageText(lowOrder))).toEqual(["formato", UNDECRYPTABLE]);
  });

  it.each([
    ["50 invoices", { facturas: Array.from({ length: 50 }, (_, i) => ({ i })) }, null],
    ["no invoices", { facturas: [] }, null],
    ["51 invoices", { facturas: Array.from({ length: 51 }, (_, i) => ({ i })) }, BAD_CONTENT],
    ["facturas not a list", { facturas: { i: 1 } }, BAD_CONTENT],
    ["no object", [1, 2], BAD_CONTENT],
    ["null", null, BAD_CONTENT],
  ])("checks the content: %s", (_, content, message) => {
    const text = buildPackage(content, PUB);
    if (message === null) expect(openPackage(text, PRIV).facturas).toEqual((content as { facturas: unknown[] }).facturas);
    else expect(reason(text)).toEqual(["formato", message]);
  });
});

describe("what any text meets first", () => {
  const text = buildPackage(CONTENT, PUB);

  it("bounds the text at 800,000 characters before reading it", () => {
    const padded = (n: number) => text + " ".repeat(n - text.length);
    expect(openPackage(padded(800_000), PRIV).facturas).toHaveLength(1);
    expect(reason(padded(800_001))).toEqual(["tamano", "El texto es demasiado grande para ser un paquete de ZUNDA."]);
  });

  it("refuses a text with no package, and reads a text with both prefixes as current", () => {
    expect(reason("hola")).toEqual(["formato", "Eso no parece un paquete de ZUNDA. Pega el mensaje completo, el que empieza por VEZODEVE2."]);
    const legacy = legacyText(legacyFields(CONTENT, PUB));
    expect(openPackage(legacy + " " + text, PRIV).idPaquete).toBe(openPackage(text, PRIV).idPaquete);
  });

  it("fails with a plain failure on a malformed private key once the header passed", () => {
    expect(() => openPackage(text, "AAAA")).toThrow("La clave privada de recolección no es válida.");
    expect(() => openPackage(text, "AAAA")).not.toThrow(ErrorPaquete);
    expect(reason(packageText(new Uint8Array(10)), "AAAA")[0]).toBe("formato");
  });
});

describe("legacy packages", () => {
  const fields = legacyFields(CONTENT, PUB);
  const legacyBody = (body: unknown) => "ZUNDAPKG1:" + bytesToBase64(utf8(JSON.stringify(body))) + ":END";
  const OTHER_VERSION = "El paquete es de una versión que esta app no entiende. Actualiza ZUNDA.";

  it("opens a legacy package, white space inside the Base64 included", () => {
    const text = legacyText(fields);
    const spaced = "antes\n" + text.slice(0, 30) + "\n  " + text.slice(30) + "\ndespués";
    expect(openPackage(spaced, PRIV)).toEqual({ ...CONTENT, huellaRemitente: senderFingerprint(), idPaquete: "14dfa73efa07d74bf282093f" });
  });

  it.each([
    ["no end mark", "ZUNDAPKG1:" + bytesToBase64(utf8("{}")), "formato",
      "Eso no parece un paquete de ZUNDA. Pega el mensaje completo, de ZUNDAPKG1 hasta :END."],
    ["a body that is no JSON", "ZUNDAPKG1:" + bytesToBase64(utf8("{no")) + ":END", "formato",
      "El paquete está incompleto o dañado. Pídelo de nuevo."],
    ["a body that is JSON null", "ZUNDAPKG1:" + bytesToBase64(utf8("null")) + ":END", "formato",
      "El paquete está incompleto o dañado. Pídelo de nuevo."],
    ["a v of 2", legacyText({ ...fields, v: 2 }), "version", OTHER_VERSION],
    ["a body that is a JSON array", legacyBody([fields]), "version", OTHER_VERSION],
    ["a body that is a JSON number", legacyBody(1), "version", OTHER_VERSION],
    ["a body that is a JSON text", legacyBody("v1"), "version", OTHER_VERSION],
    ["a field that is no text", legacyText({ ...fields, ct: 5 }), "formato",
      "El paquete está incompleto o dañado. Pídelo de nuevo."],
    ["another recipient", legacyText({ ...fields, to: "0000000000000000" }), "destinatario", NOT_FOR_ME],
    ["a changed ciphertext", legacyText({ ...fields, ct: "A" + fields.ct.slice(1) }), "firma", BAD_SIGNATURE],
    ["a signature that is no Base64", legacyText({ ...fields, sig: "!!" }), "firma", BAD_SIGNATURE],
  ])("refuses %s", (_, text, motivo, message) => {
    expect(reason(text)).toEqual([motivo, message]);
  });

  it("fails as undecryptable when signed fields do not decode", () => {
    const bad = { ...fields, n: "AAAA", sig: legacySignature(fields.to, fields.epk, "AAAA", fields.ct) };
    expect(reason(legacyText(bad))).toEqual(["formato", UNDECRYPTABLE]);
  });

  it("opens a legacy package for the right key only", () => {
    expect(reason(legacyText(fields), OTHER_PRIV)).toEqual(["destinatario", NOT_FOR_ME]);
  });
});
