import { describe, expect, it } from "vitest";
import { declarationTypeLabels, isGeneralRegimeDeclaration } from "./declarations";
import { nationalParameters, uvtParameters } from "./national_values";
import {
  findParameter,
  isInForce,
  parameterAsMoney,
  parameterAsRate,
  parameterPeriodLabel,
  type DatedParameter,
  type ParameterType,
} from "./parameters";
import { findNationalSource, nationalSourceIds, nationalSources } from "./sources";

const OUT_OF_FORCE_UVT =
  "No hay un valor verificado de \"UVT\" para esta fecha. ZUNDA no reutiliza el de otro período: cada uno tiene su propia vigencia.";
const OUT_OF_FORCE_RATE =
  "No hay un valor verificado de \"Tasa de interés moratorio, art. 635 E.T.\" para esta fecha. " +
  "ZUNDA no reutiliza el de otro período: cada uno tiene su propia vigencia.";

const byId = (id: string): DatedParameter => {
  const found = nationalParameters.find((p) => p.id === id);
  if (!found) throw new Error(id);
  return found;
};

describe("findParameter over the national values", () => {
  it.each<[ParameterType, string, string | null]>([
    ["UVT", "2023-12-31", null],
    ["UVT", "2024-01-01", "uvt-2024"],
    ["UVT", "2024-12-31", "uvt-2024"],
    ["UVT", "2025-01-01", "uvt-2025"],
    ["UVT", "2025-12-31", "uvt-2025"],
    ["UVT", "2026-01-01", "uvt-2026"],
    ["UVT", "2026-12-31", "uvt-2026"],
    ["UVT", "2027-01-01", null],
    ["INTERES_MORATORIO_ART635", "2026-07-31", null],
    ["INTERES_MORATORIO_ART635", "2026-08-01", "interes-art635-2026-08"],
    ["INTERES_MORATORIO_ART635", "2026-08-31", "interes-art635-2026-08"],
    ["INTERES_MORATORIO_ART635", "2026-09-01", null],
    ["INTERES_USURA_CONSUMO", "2026-08-15", "usura-consumo-2026-08"],
  ])("%s on %s", (type, date, id) => {
    const lookup = findParameter(nationalParameters, type, date);
    if (id === null) {
      expect(lookup).toEqual({ ok: false, reason: "fuera_de_vigencia", message: type === "UVT" ? OUT_OF_FORCE_UVT : OUT_OF_FORCE_RATE });
    } else {
      expect(lookup).toEqual({ ok: true, parameter: byId(id) });
    }
  });

  it("gives the 2026 UVT as money and the moratorium rate as a fraction", () => {
    expect(parameterAsMoney(byId("uvt-2026"))).toEqual({ minor: 5_237_400, currency: "COP" });
    expect(parameterAsRate(byId("interes-art635-2026-08"))).toBe(0.2766);
    expect(parameterPeriodLabel(byId("uvt-2026"))).toBe("2026-01-01 a 2026-12-31");
    expect(parameterPeriodLabel({ ...byId("uvt-2026"), effectiveTo: undefined })).toBe("Desde 2026-01-01");
    expect(uvtParameters.map((p) => p.id)).toEqual(["uvt-2024", "uvt-2025", "uvt-2026"]);
  });

  it("refuses to read a value in the wrong unit", () => {
    expect(() => parameterAsMoney(byId("interes-art635-2026-08"))).toThrow(
      new TypeError("El parámetro interes-art635-2026-08 está en EA_PERCENT y no se puede leer como dinero."),
    );
    expect(() => parameterAsRate(byId("uvt-2026"))).toThrow(
      new TypeError("El parámetro uvt-2026 está en COP y no se puede leer como tasa."),
    );
  });

  it("has no record of the minimum sanction: it is computed from the UVT", () => {
    expect(findParameter(nationalParameters, "SANCTION_MINIMUM", "2026-08-01")).toEqual({
      ok: false,
      reason: "sin_parametro",
      message: "ZUNDA todavía no tiene cargado \"Sanción mínima, art. 639 E.T.\".",
    });
  });
});

describe("findParameter on review status", () => {
  const pending: DatedParameter = { ...byId("uvt-2026"), id: "uvt-2026-pendiente", status: "PENDING_REVIEW" };
  const otherStatus: DatedParameter = { ...byId("uvt-2026"), id: "uvt-2026-demo", status: "DEMO_ONLY" };

  it("never uses a pending record, and names it", () => {
    expect(findParameter([pending], "UVT", "2026-05-01")).toEqual({
      ok: false,
      reason: "pendiente_revision",
      found: pending,
      message:
        "ZUNDA ya detectó el parámetro \"UVT\" para esta fecha, pero todavía no lo ha revisado una persona. " +
        "No se muestra un resultado definitivo con un dato sin verificar.",
    });
  });

  it("lets the verified record win whatever the order", () => {
    expect(findParameter([pending, byId("uvt-2026")], "UVT", "2026-05-01")).toEqual({ ok: true, parameter: byId("uvt-2026") });
    expect(findParameter([byId("uvt-2026"), pending], "UVT", "2026-05-01")).toEqual({ ok: true, parameter: byId("uvt-2026") });
  });

  it("reads a record in force with another status as out of force", () => {
    expect(findParameter([otherStatus], "UVT", "2026-05-01")).toMatchObject({ ok: false, reason: "fuera_de_vigencia" });
    expect(findParameter([pending], "UVT", "2027-05-01")).toMatchObject({ ok: false, reason: "fuera_de_vigencia" });
  });

  it("answers sin_parametro for an empty list or a list without the type", () => {
    expect(findParameter([], "UVT", "2026-05-01")).toEqual({ ok: false, reason: "sin_parametro", message: "ZUNDA todavía no tiene cargado \"UVT\"." });
    expect(findParameter(uvtParameters, "INTERES_USURA_CONSUMO", "2026-08-05")).toEqual({
      ok: false,
      reason: "sin_parametro",
      message: "ZUNDA todavía no tiene cargado \"Tasa de usura (consumo y ordinario)\".",
    });
  });

  it("treats an open-ended record as in force from its first day on", () => {
    const open: DatedParameter = { ...byId("uvt-2026"), effectiveTo: undefined };
    expect(isInForce(open, "2025-12-31")).toBe(false);
    expect(isInForce(open, "2099-01-01")).toBe(true);
  });
});

describe("national sources and declaration types", () => {
  it("backs every parameter and every cited id with a source", () => {
    for (const p of nationalParameters) for (const id of p.sourceIds) expect(findNationalSource(id), id).toBeDefined();
    for (const id of Object.values(nationalSourceIds)) expect(findNationalSource(id), id).toBeDefined();
    expect(nationalSources.map((s) => s.id)).toEqual(Object.values(nationalSourceIds));
  });

  it("builds the statute articles the same way", () => {
    expect(findNationalSource("et-art-641")).toMatchObject({
      tipo: "NORMA",
      referencia: "Art. 641 E.T.",
      articulo: "641",
      titulo: "Extemporaneidad en la presentación",
      autoridad: "Estatuto Tributario — compilación DIAN",
      estado: "PRODUCTIVE_VERIFIED",
      revisadoPor: "ZUNDA",
      revisadoEl: "2026-08-18",
    });
    expect(findNationalSource("res-dian-000187-2023")).toMatchObject({
      tipo: "PARAMETRO_OFICIAL",
      vigenciaDesde: "2024-01-01",
      vigenciaHasta: "2024-12-31",
      revisadoEl: "2026-08-22",
    });
    expect(findNationalSource("et-art-999")).toBeUndefined();
  });

  it("tells the general regime from the special ones", () => {
    const general = Object.keys(declarationTypeLabels).filter(isGeneralRegimeDeclaration);
    expect(general).toEqual(["renta", "iva", "retencion_fuente", "consumo", "otra_general"]);
    expect(isGeneralRegimeDeclaration("cualquier_otra")).toBe(true);
  });
});
