import { describe, expect, it } from "vitest";
import { countMoraDays, daysInYear, moratoriumInterest, type InterestInput } from "./interest";
import { moneyFromPesos, ZERO_COP } from "./money";
import { nationalParameters } from "./national_values";
import type { DatedParameter } from "./parameters";

const base: InterestInput = {
  saldoInsoluto: 10_000_000,
  fechaVencimiento: "2026-07-15",
  fechaPago: "2026-08-14",
  parametros: nationalParameters,
  huboPagosParciales: false,
};

const run = (changes: Partial<InterestInput>) => moratoriumInterest({ ...base, ...changes });

const OUT_OF_FORCE =
  "No hay un valor verificado de \"Tasa de interés moratorio, art. 635 E.T.\" para esta fecha. ZUNDA no reutiliza el de otro período: cada uno tiene su propia vigencia.";

const rate2028: DatedParameter = {
  ...nationalParameters[4],
  id: "interes-art635-2028-01",
  effectiveFrom: "2028-01-01",
  effectiveTo: "2028-01-31",
  sourceIds: ["et-art-635"],
};

describe("moratoriumInterest calculates", () => {
  it("30 days at 27.66 % over 365 days", () => {
    expect(run({})).toEqual({
      estado: "PRODUCTIVE_VERIFIED",
      valor: { minor: 22_734_247, currency: "COP" },
      valorExacto: { minor: 22_734_247, currency: "COP" },
      dias: 30,
      tasa: {
        periodo: "2026-08-01 a 2026-08-31",
        usuraEA: 29.66,
        ajustePuntos: 2,
        tasaEA: 27.66,
        diasAnio: 365,
        factorDiario: 0.2766 / 365,
        fuentes: ["sfc-ibc-2026-08", "et-art-635"],
      },
      desglose: [
        { concepto: "Saldo insoluto", valor: moneyFromPesos(10_000_000) },
        { concepto: "Días de mora", detalle: "30 días calendario de mora." },
        { concepto: "Tasa aplicada", detalle: "Usura 29.66% E.A. − 2,00 puntos (art. 635 E.T.) = 27.66% E.A." },
        { concepto: "Fórmula", detalle: "IM = 10.000.000 × (27.66% ÷ 365) × 30 días" },
        { concepto: "Intereses moratorios", valor: { minor: 22_734_247, currency: "COP" } },
      ],
      fundamentos: ["et-art-634", "et-art-635", "dian-concepto-13463-2023"],
      advertencias: [],
    });
  });

  it("one day late, at the start of the rate's month", () => {
    const result = run({ fechaVencimiento: "2026-07-31", fechaPago: "2026-08-01" });
    expect(result.valor).toEqual({ minor: 757_808, currency: "COP" });
    expect(result.desglose[1]).toEqual({ concepto: "Días de mora", detalle: "1 día calendario de mora." });
  });

  it("keeps centavo precision and shows them in the formula", () => {
    const result = run({ saldoInsoluto: 1_234.56, fechaVencimiento: "2026-08-30", fechaPago: "2026-08-31" });
    // 123,456 × 0.2766 / 365 = 93.556... centavos
    expect(result.valor).toEqual({ minor: 94, currency: "COP" });
    expect(result.desglose[3].detalle).toBe("IM = 1.234,56 × (27.66% ÷ 365) × 1 días");
  });

  it("gives a verified zero when paid on the due date, in any month", () => {
    expect(run({ fechaVencimiento: "2030-03-31", fechaPago: "2030-03-31" })).toEqual({
      estado: "PRODUCTIVE_VERIFIED",
      valor: ZERO_COP,
      valorExacto: ZERO_COP,
      dias: 0,
      desglose: [
        { concepto: "Días de mora", detalle: "El pago se hizo el día del vencimiento: no hay días de mora." },
        { concepto: "Intereses moratorios", valor: ZERO_COP },
      ],
      fundamentos: ["et-art-634"],
      advertencias: ["El pago se hizo dentro del plazo: no se causan intereses moratorios."],
    });
  });

  it("counts a leap payment year over 366 days, also for the days of the year before", () => {
    const params = [...nationalParameters, rate2028];
    const result = run({ parametros: params, fechaVencimiento: "2027-12-17", fechaPago: "2028-01-16" });
    expect(result.dias).toBe(30);
    expect(result.tasa?.diasAnio).toBe(366);
    expect(result.tasa?.usuraEA).toBeUndefined();
    expect(result.desglose[2]).toEqual({ concepto: "Tasa aplicada", detalle: "27.66% E.A. (art. 635 E.T.)" });
    expect(result.desglose[3].detalle).toBe("IM = 10.000.000 × (27.66% ÷ 366) × 30 días");
    expect(result.advertencias).toEqual(["2028 es año bisiesto, así que el factor diario se calcula sobre 366 días."]);
    // 1e9 × 0.2766 × 30 / 366 = 22,672,131.147...
    expect(result.valor).toEqual({ minor: 22_672_131, currency: "COP" });
  });
});

describe("moratoriumInterest refuses", () => {
  it("partial payments before anything else", () => {
    expect(run({ huboPagosParciales: true, fechaPago: "no es fecha" })).toEqual({
      estado: "NOT_SUPPORTED",
      desglose: [],
      fundamentos: ["et-art-634", "et-art-635"],
      advertencias: [],
      bloqueo: {
        kind: "NOT_SUPPORTED",
        codigo: "pagos_parciales",
        titulo: "ZUNDA todavía no calcula intereses con abonos parciales",
        explicacion:
          "Cuando hay abonos, el saldo insoluto cambia en cada fecha y los intereses se calculan por tramos. Esa mecánica está en validación normativa y ZUNDA prefiere no improvisarla.",
        alternativa: "Si el saldo se pagó de una sola vez, indica «No» en pagos parciales y ZUNDA sí puede calcularlo.",
      },
    });
  });

  it.each<[string, string, string]>([
    ["2026-08-14", "2026-08-13", "La fecha de pago es anterior al vencimiento. Revisa las fechas."],
    ["31/02/2026", "x", "Esa fecha no existe en el calendario: 31/02/2026."],
    ["2026-08-14", "14.08.2026", "No se reconoce el formato de la fecha. Usa AAAA-MM-DD o DD/MM/AAAA."],
  ])("dates due %s, paid %s", (due, paid, message) => {
    expect(run({ fechaVencimiento: due, fechaPago: paid })).toEqual({
      estado: "PENDING_REVIEW",
      desglose: [],
      fundamentos: ["et-art-634"],
      advertencias: [],
      bloqueo: { kind: "INVALID_INPUT", codigo: "fechas_invalidas", titulo: "Las fechas no permiten calcular la mora", explicacion: message },
    });
  });

  it.each<[string, string, number]>([
    ["2026-07-15", "2026-09-01", 48],
    ["2026-07-15", "2026-07-31", 16],
  ])("a payment on %s…%s outside the rate's month", (due, paid, days) => {
    expect(run({ fechaVencimiento: due, fechaPago: paid })).toEqual({
      estado: "PENDING_REVIEW",
      dias: days,
      desglose: [{ concepto: "Días de mora", detalle: days + " días calendario de mora." }],
      fundamentos: ["et-art-634", "et-art-635"],
      advertencias: [],
      bloqueo: {
        kind: "PARAMETER_PENDING",
        codigo: "tasa_no_verificada",
        titulo: "Tasa pendiente de validación",
        explicacion:
          OUT_OF_FORCE +
          " ZUNDA nunca reutiliza la tasa de otro mes: cada certificación de la Superintendencia Financiera tiene su propio período de vigencia.",
        alternativa: "Puedes volver a intentarlo cuando ZUNDA publique la tasa verificada de este período.",
      },
    });
  });

  it("a rate that nobody has reviewed yet", () => {
    const pending: DatedParameter = { ...nationalParameters[4], status: "PENDING_REVIEW" };
    const result = run({ parametros: [pending] });
    expect(result.bloqueo?.codigo).toBe("tasa_no_verificada");
    expect(result.estado).toBe("PENDING_REVIEW");
    expect(result.bloqueo?.explicacion.startsWith("ZUNDA ya detectó el parámetro")).toBe(true);
  });

  it("raises a range error for a balance beyond the exact range", () => {
    expect(() => run({ saldoInsoluto: 1e17 })).toThrow(RangeError);
  });
});

describe("day helpers", () => {
  it("counts mora days and knows leap years", () => {
    expect(countMoraDays("2026-08-01", "2026-08-31")).toEqual({
      ok: true,
      value: { periods: 30, fullMonths: 0, extraDays: 30, totalDays: 30, explanation: "30 días calendario de mora." },
    });
    expect(daysInYear("2028-02-01")).toBe(366);
    expect(daysInYear("2100-02-01")).toBe(365);
    expect(daysInYear("2000-02-01")).toBe(366);
    expect(daysInYear("2026-02-01")).toBe(365);
  });
});
