import { describe, expect, it } from "vitest";
import { isMoney, isPlainObject, readExterior, readTaxSnapshot, writeTaxSnapshot, type TaxSnapshot } from "./snapshot";

const minimal = { snapshotVersion: 2, tributo: "retefuente", estado: "PRODUCTIVE_VERIFIED", concepto: "Servicios" };

const emptyLists = { desglose: [], fundamentos: [], advertencias: [], procedencia: [], respuestas: [], calculadoEl: "" };

describe("readTaxSnapshot version rule", () => {
  it.each<[unknown, number | undefined]>([
    [undefined, 1],
    ["2", 1],
    [null, 1],
    [0, 0],
    [1, 1],
    [1.5, 1.5],
    [2, 2],
    [3, undefined],
    [2.0001, undefined],
    [Infinity, undefined],
  ])("snapshotVersion %j reads as %j", (version, expected) => {
    const read = readTaxSnapshot({ ...minimal, snapshotVersion: version });
    expect(read?.snapshotVersion).toBe(expected);
  });
});

describe("readTaxSnapshot refuses what it cannot trust", () => {
  it.each<[string, unknown]>([
    ["null", null],
    ["an array", [minimal]],
    ["a text", JSON.stringify(minimal)],
    ["tributo ica", { ...minimal, tributo: "ica" }],
    ["a missing tributo", { ...minimal, tributo: undefined }],
    ["an unknown estado", { ...minimal, estado: "VERIFIED" }],
    ["a concepto that is not text", { ...minimal, concepto: 5 }],
    ["valor null", { ...minimal, valor: null }],
    ["valor in another currency", { ...minimal, valor: { minor: 5, currency: "USD" } }],
    ["valor as a number", { ...minimal, valor: 500 }],
  ])("%s", (_name, value) => {
    expect(readTaxSnapshot(value)).toBeUndefined();
  });

  it("accepts autorretencion and DEMO_ONLY from stored snapshots", () => {
    expect(readTaxSnapshot({ ...minimal, tributo: "autorretencion", estado: "DEMO_ONLY" })).toMatchObject({
      tributo: "autorretencion",
      estado: "DEMO_ONLY",
    });
  });
});

describe("readTaxSnapshot normalises", () => {
  it("fills the lists and drops unknown keys", () => {
    expect(readTaxSnapshot({ ...minimal, tratamientoPersonaNatural: "x", desglose: { a: 1 } })).toEqual({
      ...minimal,
      ...emptyLists,
    });
  });

  it("drops wrongly typed optional fields one by one", () => {
    const read = readTaxSnapshot({
      ...minimal,
      valor: { minor: 25_000, currency: "COP" },
      base: null,
      motivo: 7,
      baseOrigen: "user",
      baseTipo: "otro",
      umbral: [],
      tarifa: "0.025",
      regla: { ruleId: "RF" },
      bloqueo: "x",
      operationDate: "",
      operationDateSource: "qr",
      calculadoEl: 5,
      fundamentos: ["et-art-392"],
    });
    expect(read).toEqual({
      ...minimal,
      ...emptyLists,
      valor: { minor: 25_000, currency: "COP" },
      baseOrigen: "user",
      regla: { ruleId: "RF" },
      fundamentos: ["et-art-392"],
    });
  });

  it("keeps exterior only on a payment abroad with a known treatment", () => {
    const exterior = { tratamiento: "sin_convenio", jurisdiccionNoCooperante: "no", origenTarifa: "otra", paisCode: "US", extra: 1 };
    expect(readTaxSnapshot({ ...minimal, tributo: "reteiva", exterior })?.exterior).toBeUndefined();
    expect(readTaxSnapshot({ ...minimal, tributo: "pago_exterior", exterior })?.exterior).toEqual({
      tratamiento: "sin_convenio",
      paisCode: "US",
      jurisdiccionNoCooperante: "no",
    });
    const other = readTaxSnapshot({ ...minimal, tributo: "pago_exterior", exterior: { tratamiento: "otro" } });
    expect(other).toBeDefined();
    expect(other && "exterior" in other).toBe(false);
    expect(readExterior({ tratamiento: "con_convenio", articuloConvenio: "12", jurisdiccionNoCooperante: "Sí" })).toEqual({
      tratamiento: "con_convenio",
      articuloConvenio: "12",
    });
  });

  it("checks shapes", () => {
    expect(isPlainObject({})).toBe(true);
    expect(isPlainObject([])).toBe(false);
    expect(isPlainObject(null)).toBe(false);
    expect(isMoney({ minor: 1.5, currency: "COP" })).toBe(true);
    expect(isMoney({ minor: "1", currency: "COP" })).toBe(false);
  });
});

describe("writeTaxSnapshot", () => {
  const snapshot: TaxSnapshot = {
    exterior: { jurisdiccionNoCooperante: "no", tratamiento: "sin_convenio" },
    calculadoEl: "2026-08-20T10:00:00.000Z",
    respuestas: [{ fuente: "user", valorLegible: "Sí", valor: "yes", etiqueta: "Declarante", id: "declarante" }],
    procedencia: [],
    advertencias: [],
    desglose: [{ valor: { currency: "COP", minor: 100 }, concepto: "Base" }],
    fundamentos: ["et-art-408"],
    concepto: "Servicios técnicos",
    estado: "PRODUCTIVE_VERIFIED",
    tributo: "pago_exterior",
    snapshotVersion: 2,
    valor: { currency: "COP", minor: 100 },
    motivo: undefined,
    operationDateSource: "user",
  };

  it("writes the keys in the schema order and leaves absent fields out", () => {
    expect(writeTaxSnapshot(snapshot)).toBe(
      "{\"snapshotVersion\":2,\"tributo\":\"pago_exterior\",\"estado\":\"PRODUCTIVE_VERIFIED\"," +
        "\"valor\":{\"minor\":100,\"currency\":\"COP\"},\"concepto\":\"Servicios técnicos\"," +
        "\"desglose\":[{\"concepto\":\"Base\",\"valor\":{\"minor\":100,\"currency\":\"COP\"}}]," +
        "\"fundamentos\":[\"et-art-408\"],\"advertencias\":[],\"procedencia\":[]," +
        "\"respuestas\":[{\"id\":\"declarante\",\"etiqueta\":\"Declarante\",\"valor\":\"yes\",\"valorLegible\":\"Sí\",\"fuente\":\"user\"}]," +
        "\"calculadoEl\":\"2026-08-20T10:00:00.000Z\",\"operationDateSource\":\"user\"," +
        "\"exterior\":{\"tratamiento\":\"sin_convenio\",\"jurisdiccionNoCooperante\":\"no\"}}",
    );
  });

  it("reads back what it writes", () => {
    const { motivo: _unused, ...written } = snapshot;
    expect(readTaxSnapshot(JSON.parse(writeTaxSnapshot(snapshot)))).toEqual(written);
  });
});
