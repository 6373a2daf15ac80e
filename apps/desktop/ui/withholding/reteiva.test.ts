import { describe, expect, it } from "vitest";
import { moneyFromPesos } from "../rules";
import { calcularReteIva, snapshotReteIva, type ReteivaInput } from "./reteiva";
import { reteIvaCases } from "./reteiva_rules";

const entrada = (extra: Partial<ReteivaInput> = {}): ReteivaInput => ({
  fechaOperacion: "2026-08-20", iva: moneyFromPesos(190_000), supuesto: "general", pagadorEsAgenteReteIva: "yes", ...extra,
});

describe("VAT withholding", () => {
  it("withholds 15 % of the VAT in the general case", () => {
    const r = calcularReteIva(entrada());
    expect(r.valor).toEqual(moneyFromPesos(28_500));
    expect(r.desglose).toEqual([
      { concepto: "Supuesto", detalle: "Caso general" },
      { concepto: "IVA de la operación", valor: moneyFromPesos(190_000) },
      { concepto: "Tarifa", detalle: "15 % del IVA · Art. 437-1 E.T." },
      { concepto: "ReteIVA", valor: moneyFromPesos(28_500) },
    ]);
  });

  it.each(reteIvaCases.map((s) => [s.id, s.tarifa] as const))("case %s", (supuesto, tarifa) => {
    const r = calcularReteIva(entrada({ supuesto }));
    if (tarifa === undefined) {
      expect(r.valor).toBeUndefined();
      expect(r.bloqueo?.codigo).toMatch(supuesto === "otro_no_se" ? "NOT_SUPPORTED_SUPUESTO_RETEIVA" : "PENDING_REVIEW_TARIFA_REDUCIDA");
      expect(r.estado).toBe(supuesto === "otro_no_se" ? "NOT_SUPPORTED" : "PENDING_REVIEW");
    } else {
      expect(r.valor).toEqual(moneyFromPesos(tarifa === 1 ? 190_000 : 28_500));
    }
  });

  it("writes the 100 % rate in the breakdown", () => {
    expect(calcularReteIva(entrada({ supuesto: "servicios_desde_el_exterior" })).desglose[2].detalle).toBe("100 % del IVA · Art. 437-2 num. 8 E.T.");
  });

  it("rounds twice: to the centavo, then to the whole peso", () => {
    // 15 % of 3,33 pesos is 0,4995: 0,50 at the centavo, then 1 peso.
    expect(calcularReteIva(entrada({ iva: { minor: 333, currency: "COP" } })).valor).toEqual(moneyFromPesos(1));
  });

  it.each([
    [{ fechaOperacion: "" }, "PENDING_REVIEW", "MISSING_OPERATION_DATE"],
    [{ fechaOperacion: "05/08/2026" }, "PENDING_REVIEW", "INVALID_OPERATION_DATE"],
    [{ fechaOperacion: "2019-12-31" }, "NOT_SUPPORTED", "HISTORICAL_RULESET_NOT_LOADED"],
    [{ pagadorEsAgenteReteIva: "unknown", supuesto: undefined }, "PENDING_REVIEW", "MISSING_AGENT_ROLE"],
    [{ pagadorEsAgenteReteIva: undefined }, "PENDING_REVIEW", "MISSING_AGENT_ROLE"],
    [{ pagadorEsAgenteReteIva: "no" }, "PRODUCTIVE_VERIFIED", "NOT_AGENT"],
    [{ supuesto: undefined }, "PENDING_REVIEW", "MISSING_SUPUESTO"],
    [{ supuesto: "inventado" }, "PENDING_REVIEW", "NOT_SUPPORTED_SUPUESTO_RETEIVA"],
    [{ iva: undefined }, "PENDING_REVIEW", "MISSING_VAT_AMOUNT"],
    [{ supuesto: "otro_no_se", iva: moneyFromPesos(1) }, "NOT_SUPPORTED", "NOT_SUPPORTED_SUPUESTO_RETEIVA"],
  ] as const)("%o gives %s %s", (extra, estado, codigo) => {
    const r = calcularReteIva(entrada(extra));
    expect(r.estado).toBe(estado);
    expect(r.bloqueo?.codigo).toBe(codigo);
    expect(r.valor).toBeUndefined();
    expect(r.desglose).toEqual([]);
  });

  it("calculates from the rule set's first day", () => {
    expect(calcularReteIva(entrada({ fechaOperacion: "2020-01-01" })).valor).toEqual(moneyFromPesos(28_500));
  });

  it("labels blocks raised before the case is known, and those of an unknown case, ReteIVA", () => {
    expect(calcularReteIva(entrada({ pagadorEsAgenteReteIva: "no" })).supuesto).toBe("ReteIVA");
    expect(calcularReteIva(entrada({ supuesto: "inventado" })).supuesto).toBe("ReteIVA");
    expect(calcularReteIva(entrada({ iva: undefined })).supuesto).toBe("Caso general");
  });
});

describe("VAT snapshot", () => {
  it("records a calculation with the VAT as its base", () => {
    const e = entrada();
    const s = snapshotReteIva(e, calcularReteIva(e), "2026-08-20T15:04:05.123Z", "user");
    expect(s).toMatchObject({
      tributo: "reteiva", concepto: "Caso general", base: moneyFromPesos(190_000), baseTipo: "iva", tarifa: 0.15,
      regla: { ruleId: "general", ruleRef: "Art. 437-1 E.T.", ruleSet: "RETEIVA_NACIONAL", vigenteDesde: "2020-01-01", revisadoEl: "2026-08-22" },
      advertencias: [], operationDate: "2026-08-20", operationDateSource: "user",
    });
    expect(s.respuestas).toEqual([
      { id: "pagadorEsAgenteReteIva", etiqueta: "Pagador agente de retención de IVA", valor: "yes", valorLegible: "Sí", fuente: "user" },
      { id: "supuestoReteIva", etiqueta: "Supuesto de la operación", valor: "general", valorLegible: "Caso general", fuente: "user" },
    ]);
  });

  it("marks a role taken from the profile in answers and provenance", () => {
    const e = entrada({ pagadorEsAgenteReteIva: "no" });
    const s = snapshotReteIva(e, calcularReteIva(e), "2026-08-20T15:04:05.123Z", "suggested_default", "profile");
    expect(s.respuestas[0].fuente).toBe("profile");
    expect(s.procedencia[0]).toEqual({ id: "pagadorEsAgenteReteIva", etiqueta: "Pagador agente de retención de IVA", valor: "No", origen: "perfil", fuente: "profile" });
    expect(s.procedencia[1].origen).toBe("usuario");
    expect(s.valor).toBeUndefined();
    expect(s.estado).toBe("PRODUCTIVE_VERIFIED");
  });

  it("keeps the rule of a blocked case with an empty reference", () => {
    const e = entrada({ supuesto: "otro_no_se" });
    const s = snapshotReteIva(e, calcularReteIva(e), "2026-08-20T15:04:05.123Z", "user");
    expect(s.regla).toMatchObject({ ruleId: "otro_no_se", ruleRef: "" });
    expect(s.base).toBeUndefined();
  });
});
