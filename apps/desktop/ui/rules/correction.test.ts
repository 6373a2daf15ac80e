import { describe, expect, it } from "vitest";
import { correctionSanction, type CorrectionInput } from "./correction";
import { moneyFromPesos, ZERO_COP } from "./money";
import { nationalParameters } from "./national_values";

const base: CorrectionInput = {
  tipoDeclaracion: "iva",
  fechaVencimiento: "2026-04-15",
  fechaPresentacionInicial: "2026-04-10",
  fechaCorreccion: "2026-07-01",
  actuacion: "antes_emplazamiento",
  efecto: { tipo: "mayor_valor_a_pagar", valor: 5_000_000 },
  reduccion: "ninguna",
  parametros: nationalParameters,
};

const run = (changes: Partial<CorrectionInput>) => correctionSanction({ ...base, ...changes });

describe("correctionSanction calculates", () => {
  it("10 % before a summons, raised to the minimum", () => {
    expect(run({})).toEqual({
      estado: "PRODUCTIVE_VERIFIED",
      motivo: "SANCTION_CALCULATED_BELOW_MINIMUM",
      valor: moneyFromPesos(523_740),
      valorExacto: moneyFromPesos(523_740),
      valorAproximado: moneyFromPesos(524_000),
      desglose: [
        { concepto: "Base", detalle: "Mayor valor a pagar", valor: moneyFromPesos(5_000_000) },
        { concepto: "Sanción por corrección", detalle: "10% de la base (art. 644 E.T., antes de emplazamiento)", valor: moneyFromPesos(500_000) },
        { concepto: "Sanción mínima", detalle: "10 UVT × $52.374 (art. 639 E.T.)", valor: moneyFromPesos(523_740) },
        { concepto: "Sanción final", valor: moneyFromPesos(523_740) },
      ],
      fundamentos: ["et-art-644", "et-art-639"],
      advertencias: ["El valor calculado quedó por debajo de la sanción mínima, así que se aplica esta última."],
    });
  });

  it("20 % after a summons plus 5 % per late period of the initial return", () => {
    const result = run({ actuacion: "despues_emplazamiento", fechaPresentacionInicial: "2026-06-20", fechaCorreccion: "2026-08-01" });
    expect(result).toMatchObject({ motivo: "SANCTION_CALCULATED", valor: moneyFromPesos(1_750_000), valorAproximado: moneyFromPesos(1_750_000) });
    expect(result.desglose.slice(1, 3)).toEqual([
      { concepto: "Sanción por corrección", detalle: "20% de la base (art. 644 E.T., después de emplazamiento)", valor: moneyFromPesos(1_000_000) },
      {
        concepto: "Incremento por declaración inicial extemporánea",
        detalle:
          "5% de la base × 3 períodos (parágrafo 1 del art. 644 E.T.). 2 meses y 5 días de retardo. Los 5 días sobrantes son una fracción de mes y cuentan como un período completo, así que se aplican 3 períodos.",
        valor: moneyFromPesos(750_000),
      },
    ]);
    expect(result.advertencias).toEqual([
      "La declaración inicial se presentó después del vencimiento, así que se suma el incremento del parágrafo 1 del art. 644.",
    ]);
  });

  it("caps at 100 % of the base before the reduction", () => {
    // 20 % + 5 % × 17 periods = 105 %.
    const result = run({
      actuacion: "despues_emplazamiento",
      efecto: { tipo: "menor_saldo_a_favor", valor: 10_000_000 },
      fechaVencimiento: "2025-01-15",
      fechaPresentacionInicial: "2026-05-20",
      fechaCorreccion: "2026-08-01",
      reduccion: "cincuenta",
    });
    expect(result.desglose[0]).toEqual({ concepto: "Base", detalle: "Menor saldo a favor", valor: moneyFromPesos(10_000_000) });
    expect(result.desglose.slice(3, 5)).toEqual([
      { concepto: "Tope legal", detalle: "La sanción no puede superar el 100% de la base (art. 644 E.T.).", valor: moneyFromPesos(10_000_000), esTope: true },
      { concepto: "Reducida al 50%", detalle: "Art. 640 E.T.", valor: moneyFromPesos(5_000_000) },
    ]);
    expect(result.valor).toEqual(moneyFromPesos(5_000_000));
    expect(result.advertencias).toContain("La sanción alcanzó el tope legal del 100% de la base.");
    expect(result.fundamentos).toEqual(["et-art-644", "et-art-639", "et-art-640"]);
  });

  it.each(["2026-04-15", "2026-04-14"])("nothing for a correction on %s, within the filing period, even without the summons fact", (fecha) => {
    expect(run({ fechaPresentacionInicial: "2026-04-01", fechaCorreccion: fecha, actuacion: "no_se" })).toEqual({
      estado: "PRODUCTIVE_VERIFIED",
      motivo: "NO_SANCTION_TRIGGERED",
      valor: ZERO_COP,
      valorExacto: ZERO_COP,
      desglose: [
        {
          concepto: "Sanción por corrección",
          detalle: `No se genera sanción por corrección bajo el art. 644 E.T. porque la corrección se realizó dentro del plazo para declarar (vencimiento 2026-04-15, corrección ${fecha}).`,
          valor: ZERO_COP,
        },
      ],
      fundamentos: ["et-art-644"],
      advertencias: ["Al no existir sanción, tampoco se aplica la sanción mínima del art. 639 E.T."],
    });
  });

  it("the correction date one day after the due date is sanctioned", () => {
    expect(run({ fechaPresentacionInicial: "2026-04-01", fechaCorreccion: "2026-04-16" }).motivo).toBe("SANCTION_CALCULATED_BELOW_MINIMUM");
  });
});

describe("correctionSanction refuses", () => {
  it("a special-regime declaration", () => {
    expect(run({ tipoDeclaracion: "activos_exterior" })).toEqual({
      estado: "NOT_SUPPORTED",
      desglose: [],
      fundamentos: [],
      advertencias: [],
      bloqueo: {
        kind: "NOT_SUPPORTED",
        codigo: "declaracion_con_regimen_especial",
        titulo: "ZUNDA todavía no calcula la corrección de Activos en el exterior",
        explicacion:
          "Esta declaración tiene un régimen sancionatorio propio. Aplicarle el art. 644 general produciría un valor equivocado con apariencia de correcto.",
      },
    });
  });

  it.each(["disminuye_valor_a_pagar", "aumenta_saldo_a_favor"] as const)("a correction that %s", (tipo) => {
    expect(run({ efecto: { tipo }, fechaVencimiento: "" })).toEqual({
      estado: "NOT_SUPPORTED",
      desglose: [],
      fundamentos: ["et-art-644"],
      advertencias: [],
      bloqueo: {
        kind: "NOT_SUPPORTED",
        codigo: "correccion_que_disminuye",
        titulo: "Esta corrección no genera sanción del art. 644",
        explicacion:
          "El art. 644 E.T. sanciona las correcciones que aumentan el impuesto a pagar o disminuyen el saldo a favor. Una corrección en sentido contrario sigue un procedimiento distinto, que ZUNDA todavía no cubre.",
        alternativa: "Consulta el procedimiento de corrección que disminuye el valor a pagar con tu asesor o en la normativa aplicable.",
      },
    });
  });

  it.each<[Partial<CorrectionInput>, string, string]>([
    [{ fechaVencimiento: "" }, "Revisa la fecha de vencimiento", "No hay fecha."],
    [{ fechaPresentacionInicial: "2026-02-30" }, "Revisa la fecha de presentación inicial", "Esa fecha no existe en el calendario: 2026-02-30."],
    [{ fechaCorreccion: "07/01/2026" }, "Revisa la fecha de corrección", "Esa fecha puede leerse de dos maneras. Confírmala para poder continuar."],
  ])("an unreadable date %j", (changes, titulo, message) => {
    expect(run(changes)).toEqual({
      estado: "PENDING_REVIEW",
      desglose: [],
      fundamentos: ["et-art-644"],
      advertencias: [],
      bloqueo: {
        kind: "INVALID_INPUT",
        codigo: "INVALID_INPUT",
        titulo,
        explicacion: message + " ZUNDA no calcula la sanción mientras esa fecha no se pueda interpretar: omitirla daría un valor menor al que corresponde.",
      },
    });
  });

  it("an initial return filed after the correction", () => {
    expect(run({ fechaPresentacionInicial: "2026-07-02" }).bloqueo).toEqual({
      kind: "INVALID_INPUT",
      codigo: "INVALID_INPUT",
      titulo: "Las fechas se contradicen",
      explicacion:
        "La declaración inicial (2026-07-02) no puede ser posterior a la corrección (2026-07-01): una corrección modifica una declaración ya presentada. Revisa cuál de las dos fechas está mal.",
    });
  });

  it("an unknown summons after the filing period", () => {
    const unknown = {
      kind: "MISSING_USER_FACT",
      codigo: "actuacion_desconocida",
      titulo: "Falta saber si hubo emplazamiento para corregir",
      explicacion:
        "La sanción es del 10% si corriges antes de un emplazamiento para corregir o de un auto de inspección, y del 20% si lo haces después. Sin ese dato el resultado se duplicaría, así que ZUNDA no propone una cifra.",
    };
    expect(run({ actuacion: "no_se" })).toEqual({ estado: "PENDING_REVIEW", desglose: [], fundamentos: ["et-art-644"], advertencias: [], bloqueo: unknown });
    const untyped = { ...base, actuacion: "otra" } as unknown as CorrectionInput;
    expect(correctionSanction(untyped).bloqueo).toEqual(unknown);
  });

  it("a correction date without a UVT in force", () => {
    const result = run({ fechaCorreccion: "2027-01-01" });
    expect(result).toMatchObject({
      estado: "PENDING_REVIEW",
      fundamentos: ["et-art-644", "et-art-639"],
      bloqueo: {
        kind: "PARAMETER_PENDING",
        codigo: "minima_no_disponible",
        titulo: "Falta el valor de la sanción mínima para esta fecha",
        explicacion:
          "No hay un valor verificado de \"UVT\" para esta fecha. ZUNDA no reutiliza el de otro período: cada uno tiene su propia vigencia.",
      },
    });
    expect(result.valor).toBeUndefined();
    expect(result.desglose.map((l) => l.concepto)).toEqual(["Base", "Sanción por corrección"]);
  });
});
