import { describe, expect, it } from "vitest";
import { lateFilingSanction, type LateFilingInput } from "./late_filing";
import { moneyFromPesos, type Money } from "./money";
import { nationalParameters } from "./national_values";
import type { DatedParameter } from "./parameters";
import { applyMinimum, applyReduction, minimumSanction, roundToThousands, smallestAmount } from "./sanction_common";
import { rulesInForce, sanctionRuleTables, type DatedRules } from "./sanction_rules";
import { findNationalSource } from "./sources";

const pesos = (n: number): Money => moneyFromPesos(n);

const base: LateFilingInput = {
  tipoDeclaracion: "renta",
  fechaVencimiento: "2026-03-15",
  fechaPresentacion: "2026-06-20",
  actuacion: "sin_emplazamiento",
  base: { tipo: "con_impuesto", impuestoORetencion: 10_000_000 },
  reduccion: "ninguna",
  parametros: nationalParameters,
};

const run = (changes: Partial<LateFilingInput>) => lateFilingSanction({ ...base, ...changes });

describe("lateFilingSanction calculates", () => {
  it("art. 641 on the tax: 4 periods at 5 %", () => {
    expect(run({})).toEqual({
      estado: "PRODUCTIVE_VERIFIED",
      motivo: "SANCTION_CALCULATED",
      valor: pesos(2_000_000),
      valorExacto: pesos(2_000_000),
      valorAproximado: pesos(2_000_000),
      desglose: [
        {
          concepto: "Retardo",
          detalle:
            "3 meses y 5 días de retardo. Los 5 días sobrantes son una fracción de mes y cuentan como un período completo, así que se aplican 4 períodos.",
        },
        { concepto: "Base", detalle: "Impuesto a cargo o retención", valor: pesos(10_000_000) },
        { concepto: "Sanción calculada", detalle: "5% × 4 períodos (art. 641 E.T.)", valor: pesos(2_000_000) },
        { concepto: "Sanción mínima", detalle: "10 UVT × $52.374 (art. 639 E.T.)", valor: pesos(523_740) },
        { concepto: "Sanción final", valor: pesos(2_000_000) },
      ],
      fundamentos: ["et-art-641", "et-art-639"],
      advertencias: [],
    });
  });

  it("applies the reduction after the cap and cites art. 640", () => {
    const result = run({ reduccion: "cincuenta" });
    expect(result.valor).toEqual(pesos(1_000_000));
    expect(result.desglose).toContainEqual({ concepto: "Reducida al 50%", detalle: "Art. 640 E.T.", valor: pesos(1_000_000) });
    expect(result.fundamentos).toEqual(["et-art-641", "et-art-639", "et-art-640"]);
    expect(run({ reduccion: "setenta_y_cinco" }).valor).toEqual(pesos(1_500_000));
  });

  it("raises a small sanction to the minimum, also after a reduction", () => {
    const result = run({ base: { tipo: "con_impuesto", impuestoORetencion: 1_000_000 }, fechaPresentacion: "2026-04-10" });
    expect(result).toMatchObject({
      motivo: "SANCTION_CALCULATED_BELOW_MINIMUM",
      valor: pesos(523_740),
      valorAproximado: pesos(524_000),
      advertencias: ["El valor calculado quedó por debajo de la sanción mínima, así que se aplica esta última."],
    });
    expect(result.desglose[2]).toEqual({ concepto: "Sanción calculada", detalle: "5% × 1 período (art. 641 E.T.)", valor: pesos(50_000) });
    const reduced = run({ base: { tipo: "con_impuesto", impuestoORetencion: 8_000_000 }, fechaPresentacion: "2026-04-10", reduccion: "cincuenta" });
    expect(reduced.valor).toEqual(pesos(523_740)); // 400,000 halved to 200,000, then the minimum
  });

  it("caps art. 642 on income at the smaller of 10 % and 5,000 UVT", () => {
    const result = run({
      actuacion: "con_emplazamiento",
      fechaVencimiento: "2025-08-15",
      fechaPresentacion: "2026-08-20",
      base: { tipo: "con_ingresos", ingresosBrutos: 100_000_000 },
    });
    expect(result.valor).toEqual(pesos(10_000_000));
    expect(result.desglose.slice(1, 4)).toEqual([
      { concepto: "Base", detalle: "Ingresos brutos del período", valor: pesos(100_000_000) },
      { concepto: "Sanción calculada", detalle: "1.0% × 13 períodos (art. 642 E.T.)", valor: pesos(13_000_000) },
      {
        concepto: "Tope legal",
        detalle: "La sanción se limita a el menor entre el 10% de los ingresos y 5.000 UVT.",
        valor: pesos(10_000_000),
        esTope: true,
      },
    ]);
    expect(result.advertencias).toEqual(["La sanción alcanzó el tope legal previsto en la norma."]);
    expect(result.fundamentos).toEqual(["et-art-642", "et-art-639"]);
  });

  it("takes the UVT cap of the filing date when it is the smaller one", () => {
    // 2,500 UVT of 2026 is 130,935,000 pesos; 5 % of 10,000,000,000 would be 500,000,000.
    const result = run({ base: { tipo: "con_ingresos", ingresosBrutos: 10_000_000_000 }, fechaPresentacion: "2027-01-10" });
    expect(result.bloqueo?.codigo).toBe("uvt_no_disponible");
    const capped = run({ base: { tipo: "con_ingresos", ingresosBrutos: 10_000_000_000 }, fechaVencimiento: "2025-03-15", fechaPresentacion: "2026-03-16" });
    expect(capped.valor).toEqual(pesos(130_935_000));
    expect(capped.desglose.find((l) => l.esTope)?.detalle).toBe("La sanción se limita a el menor entre el 5% de los ingresos y 2.500 UVT.");
  });

  it("does not write a cap line when the sanction equals the balance cap", () => {
    const result = run({ base: { tipo: "con_patrimonio", patrimonioLiquidoAnioAnterior: 500_000_000, saldoAFavor: 10_000_000 } });
    expect(result.valor).toEqual(pesos(20_000_000));
    expect(result.desglose.some((l) => l.esTope)).toBe(false);
    expect(result.desglose[1]).toEqual({
      concepto: "Base",
      detalle: "Patrimonio líquido del año inmediatamente anterior",
      valor: pesos(500_000_000),
    });
    expect(result.desglose[2].detalle).toBe("1% × 4 períodos (art. 641 E.T.)");
    const over = run({ base: { tipo: "con_patrimonio", patrimonioLiquidoAnioAnterior: 500_000_000, saldoAFavor: 9_000_000 } });
    expect(over.desglose.find((l) => l.esTope)?.detalle).toBe(
      "La sanción se limita a el menor entre el 10% del patrimonio y 2 veces el saldo a favor.",
    );
    expect(over.valor).toEqual(pesos(18_000_000));
  });

  it("caps the tax at 100 % under art. 641 and 200 % under art. 642", () => {
    const late = { fechaVencimiento: "2024-01-15", fechaPresentacion: "2026-02-20" }; // 25 months and 5 days: 26 periods
    const r641 = run(late);
    expect(r641.valor).toEqual(pesos(10_000_000));
    expect(r641.desglose.find((l) => l.esTope)?.detalle).toBe("La sanción se limita a 100% del impuesto a cargo o retención.");
    const r642 = run({ ...late, actuacion: "con_auto_inspeccion" });
    expect(r642.valor).toEqual(pesos(20_000_000));
    expect(r642.desglose.find((l) => l.esTope)?.detalle).toBe("La sanción se limita a 200% del impuesto a cargo o retención.");
  });

  it("uses the rate of 13 periods exactly, not its float product", () => {
    // 0.005 × 13 is 0.065 with float noise; the centavos must not move.
    const result = run({
      fechaVencimiento: "2025-08-15",
      fechaPresentacion: "2026-08-20",
      base: { tipo: "con_ingresos", ingresosBrutos: 1_234_567_891, saldoAFavor: 1_000_000_000 },
    });
    expect(result.desglose[2]).toEqual({ concepto: "Sanción calculada", detalle: "0.5% × 13 períodos (art. 641 E.T.)", valor: { minor: 8_024_691_292, currency: "COP" } });
  });
});

describe("lateFilingSanction refuses", () => {
  it("a special-regime declaration", () => {
    expect(run({ tipoDeclaracion: "gmf" })).toEqual({
      estado: "NOT_SUPPORTED",
      desglose: [],
      fundamentos: [],
      advertencias: [],
      bloqueo: {
        kind: "NOT_SUPPORTED",
        codigo: "declaracion_con_regimen_especial",
        titulo: "ZUNDA todavía no calcula sanciones de GMF (gravamen a los movimientos financieros)",
        explicacion:
          "Esta declaración tiene un régimen sancionatorio propio, distinto del general de los artículos 641 y 642. Aplicarle la regla general daría un valor equivocado con apariencia de correcto, así que ZUNDA prefiere no calcularlo.",
        alternativa: "Puedes calcular los intereses moratorios, que sí siguen la regla general de los artículos 634 y 635.",
      },
    });
  });

  it("an unknown DIAN action before reading the dates", () => {
    expect(run({ actuacion: "no_se", fechaVencimiento: "basura" })).toEqual({
      estado: "PENDING_REVIEW",
      desglose: [],
      fundamentos: ["et-art-641", "et-art-642"],
      advertencias: [],
      bloqueo: {
        kind: "MISSING_USER_FACT",
        codigo: "actuacion_desconocida",
        titulo: "Falta saber si hubo emplazamiento o inspección",
        explicacion:
          "La tarifa se duplica cuando la declaración se presenta después de un emplazamiento por no declarar o de un auto que ordena inspección tributaria (art. 642 E.T.). Sin ese dato el resultado cambiaría al doble, así que ZUNDA no propone una cifra.",
        alternativa: "Revisa si recibiste alguna notificación de la DIAN antes de presentar la declaración.",
      },
    });
  });

  it.each(["2026-03-15", "2026-03-01"])("filed on %s, with no lateness as a verified outcome", (filed) => {
    expect(run({ fechaPresentacion: filed })).toEqual({
      estado: "PRODUCTIVE_VERIFIED",
      motivo: "NO_SANCTION_TRIGGERED",
      desglose: [],
      fundamentos: ["et-art-641"],
      advertencias: [],
      bloqueo: {
        kind: "NO_SANCTION_TRIGGERED",
        codigo: "sin_retardo",
        titulo: "No hay extemporaneidad",
        explicacion: "La fecha de presentación no es posterior al vencimiento, así que no hay extemporaneidad que calcular.",
      },
    });
  });

  it("dates it cannot read", () => {
    expect(run({ actuacion: "con_emplazamiento", fechaPresentacion: "05/08/2026" })).toEqual({
      estado: "PENDING_REVIEW",
      desglose: [],
      fundamentos: ["et-art-642"],
      advertencias: [],
      bloqueo: {
        kind: "INVALID_INPUT",
        codigo: "INVALID_INPUT",
        titulo: "Las fechas no se pudieron interpretar",
        explicacion: "Esa fecha puede leerse de dos maneras. Confírmala para poder continuar.",
      },
    });
  });

  it("a filing date without a UVT in force", () => {
    expect(run({ fechaPresentacion: "2027-01-01" })).toEqual({
      estado: "PENDING_REVIEW",
      desglose: [
        {
          concepto: "Retardo",
          detalle:
            "9 meses y 17 días de retardo. Los 17 días sobrantes son una fracción de mes y cuentan como un período completo, así que se aplican 10 períodos.",
        },
      ],
      fundamentos: ["et-art-641"],
      advertencias: [],
      bloqueo: {
        kind: "PARAMETER_PENDING",
        codigo: "uvt_no_disponible",
        titulo: "Falta el valor de la UVT para esta fecha",
        explicacion:
          "No hay un valor verificado de \"UVT\" para esta fecha. ZUNDA no reutiliza el de otro período: cada uno tiene su propia vigencia.",
      },
    });
  });

  it("takes the UVT of the filing year, never the due date's", () => {
    const result = run({ fechaVencimiento: "2025-12-15", fechaPresentacion: "2026-01-02", base: { tipo: "con_impuesto", impuestoORetencion: 1 } });
    expect(result.valor).toEqual(pesos(523_740));
    const pending: DatedParameter = { ...nationalParameters[2], status: "PENDING_REVIEW" };
    const unreviewed = run({ fechaPresentacion: "2026-06-20", parametros: [nationalParameters[1], pending] });
    expect(unreviewed.bloqueo?.codigo).toBe("uvt_no_disponible");
    expect(unreviewed.bloqueo?.explicacion).toContain("todavía no lo ha revisado una persona");
  });

  it("raises a range error for an amount beyond the exact range", () => {
    expect(() => run({ base: { tipo: "con_impuesto", impuestoORetencion: 1e17 } })).toThrow(RangeError);
  });
});

describe("sanction helpers", () => {
  it("computes the minimum from the UVT of the date", () => {
    expect(minimumSanction(nationalParameters, "2025-05-01")).toEqual({
      ok: true,
      minima: pesos(497_990),
      uvt: pesos(49_799),
      explicacion: "10 UVT × $49.799",
    });
    expect(minimumSanction([], "2025-05-01")).toEqual({ ok: false, message: "ZUNDA todavía no tiene cargado \"UVT\"." });
  });

  it.each<[number, number]>([
    [499.99, 1_000],
    [499.49, 0],
    [1_499.5, 2_000],
    [523_740, 524_000],
    [2_500, 3_000],
    [-2_500, -3_000],
    [-500.5, -1_000],
    [-499.5, 0],
  ])("roundToThousands(%d pesos) is %d pesos", (value, expected) => {
    expect(roundToThousands(pesos(value))).toEqual(pesos(expected));
  });

  it("applies the minimum only below it, and picks the first smallest amount", () => {
    expect(applyMinimum(pesos(10), pesos(10))).toEqual({ valor: pesos(10), aplicoMinima: false });
    expect(applyMinimum(pesos(9), pesos(10))).toEqual({ valor: pesos(10), aplicoMinima: true });
    const a = pesos(5);
    const b = pesos(5);
    expect(smallestAmount([undefined, a, pesos(7), b])).toBe(a);
    expect(smallestAmount([undefined])).toBeUndefined();
    expect(applyReduction(pesos(1_000.01), "setenta_y_cinco", "2026-08-20")).toEqual({ minor: 75_001, currency: "COP" });
    expect(applyReduction(pesos(1_000.01), "ninguna", "2026-08-20")).toEqual(pesos(1_000.01));
  });
});

describe("dated sanction rule tables", () => {
  it("follow one another without gap or overlap, verified and backed by national sources", () => {
    for (const tabla of sanctionRuleTables) {
      expect(tabla.length).toBeGreaterThan(0);
      expect(tabla[0].effectiveFrom).toBeUndefined();
      expect(tabla[tabla.length - 1].effectiveTo).toBeUndefined();
      for (let i = 1; i < tabla.length; i++) {
        const before = tabla[i - 1].effectiveTo;
        expect(before).toBeDefined();
        const after = new Date(Date.parse(before + "T00:00:00Z") + 86_400_000).toISOString().slice(0, 10);
        expect(tabla[i].effectiveFrom).toBe(after);
      }
      for (const r of tabla) {
        expect(r).toMatchObject({ status: "PRODUCTIVE_VERIFIED", reviewedBy: "ZUNDA", version: 1 });
        for (const id of r.sourceIds) expect(findNationalSource(id), id).toBeDefined();
      }
    }
  });

  it("measure a date with the record in force on it", () => {
    const tabla: DatedRules<string>[] = [
      { id: "a", rules: "antes", effectiveTo: "2026-12-31", sourceIds: [], status: "PRODUCTIVE_VERIFIED", reviewedAt: "", reviewedBy: "ZUNDA", version: 1 },
      { id: "b", rules: "después", effectiveFrom: "2027-01-01", sourceIds: [], status: "PRODUCTIVE_VERIFIED", reviewedAt: "", reviewedBy: "ZUNDA", version: 1 },
    ];
    expect(rulesInForce(tabla, "2026-12-31")).toBe("antes");
    expect(rulesInForce(tabla, "2027-01-01")).toBe("después");
  });
});
