import { describe, expect, it } from "vitest";
import { moneyFromPesos, readTaxSnapshot } from "../rules";
import { calcularPagoExterior, snapshotPagoExterior, type ExteriorInput } from "./exterior";
import { formatoPorcentaje, formatoTarifa } from "./display_texts";
import { convenioInvocable, treatyCountries } from "./exterior_rules";

const withoutTreaty = (extra: Partial<ExteriorInput> = {}): ExteriorInput => ({
  fechaOperacion: "2026-08-20", tratamiento: "sin_convenio", concepto: "general_408",
  beneficiarioEnJurisdiccionNoCooperante: "no", base: moneyFromPesos(10_000_000), ...extra,
});

const withTreaty = (extra: Partial<ExteriorInput> = {}): ExteriorInput => ({
  fechaOperacion: "2026-08-20", tratamiento: "con_convenio", paisCode: "ES", tarifaConvenio: 0.1,
  articuloConvenio: "art. 12", base: moneyFromPesos(1_000_000), ...extra,
});

describe("art. 408 without a treaty", () => {
  it("withholds 20 % on the general concept", () => {
    const r = calcularPagoExterior(withoutTreaty());
    expect(r).toMatchObject({
      estado: "PRODUCTIVE_VERIFIED", valor: moneyFromPesos(2_000_000), tarifa: 0.2, origenTarifa: "zunda_art408",
      fundamentoTexto: "art. 408 inc. 1 — tarifa 20 %", fundamentos: ["et-art-408"], advertencias: [],
    });
    expect(r.desglose[2]).toEqual({ concepto: "Tarifa", detalle: "20 % · art. 408 inc. 1 — tarifa 20 %" });
  });

  it.each([
    ["consultoria_servicios_tecnicos", 2_000_000],
    ["rendimientos_credito_mayor_un_anio", 1_500_000],
    ["leasing_naves_aerodinos", 100_000],
    ["app_infraestructura", 500_000],
    ["prima_reaseguro", 100_000],
    ["administracion_direccion", 3_300_000],
  ])("%s on 10.000.000 withholds %d", (concepto, valor) => {
    expect(calcularPagoExterior(withoutTreaty({ concepto })).valor).toEqual(moneyFromPesos(valor));
  });

  it("cites art. 124 for payments to the head office", () => {
    expect(calcularPagoExterior(withoutTreaty({ concepto: "administracion_direccion" })).fundamentos).toEqual(["et-art-408", "et-art-124"]);
  });

  it.each([
    [{ fechaOperacion: undefined }, "PENDING_REVIEW", "MISSING_OPERATION_DATE"],
    [{ fechaOperacion: "31/02/2026" }, "PENDING_REVIEW", "INVALID_OPERATION_DATE"],
    [{ concepto: undefined }, "PENDING_REVIEW", "MISSING_CONCEPT"],
    [{ concepto: "regalias_raras" }, "NOT_SUPPORTED", "NOT_SUPPORTED_CONCEPTO_EXTERIOR"],
    [{ concepto: "presencia_economica_significativa" }, "PENDING_REVIEW", "PENDING_REVIEW_PES"],
    [{ concepto: "dividendos" }, "NOT_SUPPORTED", "NOT_SUPPORTED_DIVIDENDOS"],
    [{ concepto: "otro_no_se" }, "NOT_SUPPORTED", "NOT_SUPPORTED_CONCEPTO_EXTERIOR"],
    [{ beneficiarioEnJurisdiccionNoCooperante: "unknown" }, "PENDING_REVIEW", "MISSING_NON_COOPERATIVE_FACT"],
    [{ beneficiarioEnJurisdiccionNoCooperante: undefined }, "PENDING_REVIEW", "MISSING_NON_COOPERATIVE_FACT"],
    [{ beneficiarioEnJurisdiccionNoCooperante: "yes" }, "PENDING_REVIEW", "PENDING_REVIEW_NON_COOPERATIVE"],
    [{ base: undefined }, "PENDING_REVIEW", "MISSING_BASE"],
  ] as const)("%o gives %s %s", (extra, estado, codigo) => {
    const r = calcularPagoExterior(withoutTreaty(extra));
    expect(r.estado).toBe(estado);
    expect(r.bloqueo?.codigo).toBe(codigo);
    expect(r.valor).toBeUndefined();
    expect(r.desglose).toEqual([]);
  });

  it("gives the blocked concepts their kinds and sources", () => {
    expect(calcularPagoExterior(withoutTreaty({ concepto: "presencia_economica_significativa" })).bloqueo?.kind).toBe("NORMATIVE_PENDING");
    const dividends = calcularPagoExterior(withoutTreaty({ concepto: "dividendos" }));
    expect(dividends.bloqueo?.kind).toBe("NOT_SUPPORTED");
    expect(dividends.fundamentos).toEqual(["et-art-245"]);
    expect(dividends.concepto).toBe("Dividendos o participaciones");
  });
});

describe("treaties", () => {
  it.each(treatyCountries.map((p) => [p.code, p.tipo] as const))("%s (%s)", (code, tipo) => {
    const r = calcularPagoExterior(withTreaty({ paisCode: code }));
    if (tipo === "suscrito_no_vigente") expect(r.bloqueo?.codigo).toBe("TREATY_NOT_IN_FORCE");
    else if (tipo === "solo_transporte") expect(r.bloqueo?.codigo).toBe("TREATY_TRANSPORT_ONLY");
    else expect(r.valor).toEqual(moneyFromPesos(100_000));
    expect(convenioInvocable(treatyCountries.find((p) => p.code === code)!)).toBe(r.valor !== undefined);
  });

  it("refuses a payment made before the treaty entered into force, and accepts its first day", () => {
    const before = calcularPagoExterior(withTreaty({ fechaOperacion: "2008-10-22" }));
    expect(before.bloqueo).toMatchObject({ codigo: "TREATY_NOT_IN_FORCE", explicacion: "Entró en vigor el 2008-10-23, posterior al pago." });
    expect(calcularPagoExterior(withTreaty({ fechaOperacion: "2008-10-23" })).estado).toBe("PRODUCTIVE_VERIFIED");
  });

  it("calculates a CAN payment with both warnings and Decision 578", () => {
    const r = calcularPagoExterior(withTreaty({ paisCode: "PE" }));
    expect(r.valor).toEqual(moneyFromPesos(100_000));
    expect(r.concepto).toBe("Pago a Perú · CAN · Decisión 578");
    expect(r.fundamentos).toEqual(["dian-convenios-internacionales", "can-decision-578-2004"]);
    expect(r.advertencias).toHaveLength(2);
    expect(r.origenTarifa).toBe("declarada_por_usuario");
  });

  it.each([
    [0.07, "7 % · declarada por ti (art. 12 — tarifa declarada por el usuario)"],
    [0.125, "12,50 % · declarada por ti (art. 12 — tarifa declarada por el usuario)"],
  ])("writes a declared rate of %d with its article in the breakdown", (tarifaConvenio, detalle) => {
    const r = calcularPagoExterior(withTreaty({ tarifaConvenio }));
    expect(r.desglose[2].detalle).toBe(detalle);
    expect(r.concepto).toBe("Pago a España · CDI vigente");
  });

  it.each([
    [{ paisCode: undefined }, "MISSING_TREATY_COUNTRY", "Falta el país de residencia del beneficiario"],
    [{ paisCode: "" }, "MISSING_TREATY_COUNTRY", "Falta el país de residencia del beneficiario"],
    [{ paisCode: "ZZ" }, "TREATY_NOT_IN_FORCE", "Colombia no tiene convenio con ese país"],
    [{ paisCode: "BR" }, "TREATY_NOT_IN_FORCE", "El convenio con Brasil está suscrito pero NO vigente"],
    [{ paisCode: "US" }, "TREATY_TRANSPORT_ONLY", "Con Estados Unidos solo hay acuerdo de transporte aéreo y marítimo"],
    [{ tarifaConvenio: undefined }, "MISSING_TREATY_RATE", "Escribe la tarifa que fija el convenio"],
    [{ tarifaConvenio: 1.5 }, "INVALID_TREATY_RATE", "La tarifa del convenio no es válida"],
    [{ tarifaConvenio: -0.01 }, "INVALID_TREATY_RATE", "La tarifa del convenio no es válida"],
    [{ tarifaConvenio: Number.NaN }, "INVALID_TREATY_RATE", "La tarifa del convenio no es válida"],
    [{ articuloConvenio: "  " }, "MISSING_TREATY_RATE", "Indica el artículo del convenio que estás aplicando"],
    [{ base: undefined }, "MISSING_BASE", "Falta la base del pago"],
  ] as const)("%o gives %s", (extra, codigo, titulo) => {
    const r = calcularPagoExterior(withTreaty(extra));
    expect(r.bloqueo?.codigo).toBe(codigo);
    expect(r.bloqueo?.titulo).toBe(titulo);
  });

  it("accepts the rates 0 and 1; a zero is a value, not a block", () => {
    expect(calcularPagoExterior(withTreaty({ tarifaConvenio: 0 })).valor).toEqual(moneyFromPesos(0));
    expect(calcularPagoExterior(withTreaty({ tarifaConvenio: 1 })).valor).toEqual(moneyFromPesos(1_000_000));
  });

  it("gives Decision 578 among the sources of a CAN payment without a rate", () => {
    expect(calcularPagoExterior(withTreaty({ paisCode: "EC", tarifaConvenio: undefined })).fundamentos)
      .toEqual(["dian-convenios-internacionales", "can-decision-578-2004"]);
  });
});

describe("percent text", () => {
  // The texts of a payment abroad keep two decimals; the screens' rate drops
  // trailing zeros. 0.07 * 100 is not exactly 7 in floating point.
  it.each([
    [0.2, "20 %", "20 %"], [0.125, "12,50 %", "12,5 %"], [0.07, "7 %", "7 %"], [0.33, "33 %", "33 %"],
    [1, "100 %", "100 %"], [0, "0 %", "0 %"], [0.025, "2,50 %", "2,5 %"], [0.12345, "12,35 %", "12,35 %"],
  ])("%d gives %s in a payment's texts and %s on a screen", (t, porcentaje, tarifa) => {
    expect(formatoPorcentaje(t)).toBe(porcentaje);
    expect(formatoTarifa(t)).toBe(tarifa);
  });
});

describe("snapshot of a payment abroad", () => {
  it("records an art. 408 calculation", () => {
    const entrada = withoutTreaty();
    const s = snapshotPagoExterior(entrada, calcularPagoExterior(entrada), "2026-08-20T15:04:05.123Z", "user");
    expect(Object.keys(s)).toEqual([
      "snapshotVersion", "tributo", "estado", "valor", "concepto", "base", "baseOrigen", "baseTipo", "baseComoSeObtuvo",
      "tarifa", "regla", "desglose", "fundamentos", "advertencias", "procedencia", "respuestas", "calculadoEl",
      "operationDate", "operationDateSource", "exterior",
    ]);
    expect(s.exterior).toEqual({
      tratamiento: "sin_convenio", origenTarifa: "zunda_art408", fundamentoTexto: "art. 408 inc. 1 — tarifa 20 %", jurisdiccionNoCooperante: "no",
    });
    expect(s.regla).toMatchObject({ ruleId: "general_408", ruleRef: "art. 408 inc. 1", vigenteDesde: "", ruleSet: "RETENCION_PAGOS_EXTERIOR" });
    expect(s.respuestas.map((r) => [r.id, r.valorLegible])).toEqual([
      ["tratamiento", "Sin convenio (art. 408)"],
      ["conceptoExterior", "Intereses, honorarios, regalías, arrendamientos, servicios, software"],
      ["beneficiarioEnJurisdiccionNoCooperante", "No"],
    ]);
    expect(s.procedencia[2]).toEqual({ id: "beneficiarioEnJurisdiccionNoCooperante", etiqueta: "Beneficiario en jurisdicción no cooperante", valor: "No", origen: "usuario", fuente: "user" });
    expect(readTaxSnapshot(JSON.parse(JSON.stringify(s)))).toEqual(s);
  });

  it("keeps the rule of a blocked concept: dividends cite art. 408 as their reference", () => {
    const entrada = withoutTreaty({ concepto: "dividendos" });
    const s = snapshotPagoExterior(entrada, calcularPagoExterior(entrada), "2026-08-20T15:04:05.123Z", "suggested_default");
    expect(s.regla?.ruleRef).toBe("Art. 408 E.T.");
    expect(s.valor).toBeUndefined();
    expect(s.base).toBeUndefined();
    expect(s.bloqueo?.codigo).toBe("NOT_SUPPORTED_DIVIDENDOS");
  });

  it("records a declared treaty rate", () => {
    const entrada = withTreaty({ tarifaConvenio: 0.07, articuloConvenio: " art. 12 " });
    const s = snapshotPagoExterior(entrada, calcularPagoExterior(entrada), "2026-08-20T15:04:05.123Z", "user");
    expect(s.regla).toMatchObject({ ruleId: "convenio_tarifa_declarada", ruleRef: "art. 12", ruleLabel: "Convenio — España", vigenteDesde: "2008-10-23" });
    expect(s.respuestas.find((r) => r.id === "tarifaConvenio")).toMatchObject({ valor: "0.07", valorLegible: "7 %" });
    const halfRate = withTreaty({ tarifaConvenio: 0.125, articuloConvenio: "art. 12" });
    expect(snapshotPagoExterior(halfRate, calcularPagoExterior(halfRate), "2026-08-20T15:04:05.123Z", "user")
      .respuestas.find((r) => r.id === "tarifaConvenio")).toMatchObject({ valor: "0.125", valorLegible: "12,50 %" });
    expect(s.exterior).toMatchObject({ tratamiento: "con_convenio", origenTarifa: "declarada_por_usuario", paisCode: "ES", articuloConvenio: "art. 12" });
    expect(s.exterior?.jurisdiccionNoCooperante).toBeUndefined();
  });
});
