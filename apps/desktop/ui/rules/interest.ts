// Moratorium interest (arts. 634 and 635 E.T.) on a balance paid late in one payment:
// simple interest at the single rate certified for the payment date, for each calendar
// day late, over the days of the payment's year, in one exact step to the centavo.
// When that date's rate is not verified the engine stops; it never borrows another
// month's rate.

import type { DelayCount, DelayError } from "./delay";
import { daysBetween, isLeapYear, parseDate } from "./dates";
import { formatMoneyEsCo } from "./format";
import { moneyFromPesos, multiplyByRateFraction, ZERO_COP, type Money } from "./money";
import { findParameter, parameterAsRate, parameterPeriodLabel, type DatedParameter } from "./parameters";
import { errorResult, okResult, type OpResult } from "./result";
import type { Blocker, BreakdownLine, EngineState } from "./snapshot";
import { nationalSourceIds } from "./sources";

// Art. 635 E.T.: the moratorium rate is the usury rate less 2 percentage points.
export const ART635_POINTS = 2;

export interface InterestInput {
  /** Unpaid balance in pesos. */
  saldoInsoluto: number;
  fechaVencimiento: string;
  fechaPago: string;
  parametros: readonly DatedParameter[];
  huboPagosParciales: boolean;
}

export interface InterestRateInfo {
  periodo: string;
  usuraEA?: number;
  ajustePuntos: number;
  tasaEA: number;
  diasAnio: number;
  /** For information only: the interest itself is computed exactly. */
  factorDiario: number;
  fuentes: string[];
}

export interface InterestResult {
  estado: EngineState;
  valor?: Money;
  valorExacto?: Money;
  dias?: number;
  tasa?: InterestRateInfo;
  desglose: BreakdownLine[];
  fundamentos: string[];
  advertencias: string[];
  bloqueo?: Blocker;
}

export function daysInYear(isoDate: string): 365 | 366 {
  return isLeapYear(Number(isoDate.slice(0, 4))) ? 366 : 365;
}

function moraExplanation(days: number): string {
  if (days === 0) return "El pago se hizo el día del vencimiento: no hay días de mora.";
  return days === 1 ? "1 día calendario de mora." : days + " días calendario de mora.";
}

export function countMoraDays(dueDate: string, paymentDate: string): OpResult<DelayCount, DelayError> {
  const due = parseDate(dueDate);
  if (!due.ok) return errorResult({ code: "fecha_invalida", message: due.error.message });
  const payment = parseDate(paymentDate);
  if (!payment.ok) return errorResult({ code: "fecha_invalida", message: payment.error.message });
  const days = daysBetween(due.value.iso, payment.value.iso);
  if (days < 0) {
    return errorResult({ code: "fecha_invalida", message: "La fecha de pago es anterior al vencimiento. Revisa las fechas." });
  }
  return okResult({ periods: days, fullMonths: 0, extraDays: days, totalDays: days, explanation: moraExplanation(days) });
}

function blocked(estado: EngineState, bloqueo: Blocker, fundamentos: string[], extra: Partial<InterestResult> = {}): InterestResult {
  return { estado, desglose: [], fundamentos, advertencias: [], ...extra, bloqueo };
}

export function moratoriumInterest(input: InterestInput): InterestResult {
  if (input.huboPagosParciales === true) {
    return blocked("NOT_SUPPORTED", {
      kind: "NOT_SUPPORTED",
      codigo: "pagos_parciales",
      titulo: "ZUNDA todavía no calcula intereses con abonos parciales",
      explicacion:
        "Cuando hay abonos, el saldo insoluto cambia en cada fecha y los intereses se calculan por tramos. " +
        "Esa mecánica está en validación normativa y ZUNDA prefiere no improvisarla.",
      alternativa: "Si el saldo se pagó de una sola vez, indica «No» en pagos parciales y ZUNDA sí puede calcularlo.",
    }, [nationalSourceIds.art634, nationalSourceIds.art635]);
  }

  const count = countMoraDays(input.fechaVencimiento, input.fechaPago);
  if (!count.ok) {
    return blocked("PENDING_REVIEW", {
      kind: "INVALID_INPUT",
      codigo: "fechas_invalidas",
      titulo: "Las fechas no permiten calcular la mora",
      explicacion: count.error.message,
    }, [nationalSourceIds.art634]);
  }
  const d = count.value.totalDays;
  const explanation = count.value.explanation;

  if (d === 0) {
    return {
      estado: "PRODUCTIVE_VERIFIED",
      valor: ZERO_COP,
      valorExacto: ZERO_COP,
      dias: 0,
      desglose: [
        { concepto: "Días de mora", detalle: explanation },
        { concepto: "Intereses moratorios", valor: ZERO_COP },
      ],
      fundamentos: [nationalSourceIds.art634],
      advertencias: ["El pago se hizo dentro del plazo: no se causan intereses moratorios."],
    };
  }

  const payment = parseDate(input.fechaPago);
  const rateDate = payment.ok ? payment.value.iso : "";
  const rateLookup = findParameter(input.parametros, "INTERES_MORATORIO_ART635", rateDate);
  if (!rateLookup.ok) {
    return blocked("PENDING_REVIEW", {
      kind: "PARAMETER_PENDING",
      codigo: "tasa_no_verificada",
      titulo: "Tasa pendiente de validación",
      explicacion:
        rateLookup.message +
        " ZUNDA nunca reutiliza la tasa de otro mes: cada certificación de la Superintendencia Financiera tiene su propio período de vigencia.",
      alternativa: "Puedes volver a intentarlo cuando ZUNDA publique la tasa verificada de este período.",
    }, [nationalSourceIds.art634, nationalSourceIds.art635], { dias: d, desglose: [{ concepto: "Días de mora", detalle: explanation }] });
  }
  const rateRecord = rateLookup.parameter;
  const r = parameterAsRate(rateRecord);
  const usuryLookup = findParameter(input.parametros, "INTERES_USURA_CONSUMO", rateDate);
  const usury = usuryLookup.ok ? usuryLookup.parameter : undefined;

  // The payment's year decides 365 or 366 for every day late, also those of an earlier year.
  const Y = daysInYear(rateDate);
  const B = moneyFromPesos(input.saldoInsoluto);
  const I = multiplyByRateFraction(B, r, d, Y, "half_up");

  const rateText = String(rateRecord.value);
  const desglose: BreakdownLine[] = [
    { concepto: "Saldo insoluto", valor: B },
    { concepto: "Días de mora", detalle: explanation },
    {
      concepto: "Tasa aplicada",
      detalle: usury
        ? "Usura " + String(usury.value) + "% E.A. − 2,00 puntos (art. 635 E.T.) = " + rateText + "% E.A."
        : rateText + "% E.A. (art. 635 E.T.)",
    },
    { concepto: "Fórmula", detalle: "IM = " + formatMoneyEsCo(B) + " × (" + rateText + "% ÷ " + Y + ") × " + d + " días" },
    { concepto: "Intereses moratorios", valor: I },
  ];
  const advertencias: string[] = [];
  if (Y === 366) {
    advertencias.push(rateDate.slice(0, 4) + " es año bisiesto, así que el factor diario se calcula sobre 366 días.");
  }
  const tasa: InterestRateInfo = {
    periodo: parameterPeriodLabel(rateRecord),
    ...(usury ? { usuraEA: usury.value } : {}),
    ajustePuntos: ART635_POINTS,
    tasaEA: rateRecord.value,
    diasAnio: Y,
    factorDiario: r / Y,
    fuentes: [...rateRecord.sourceIds],
  };
  return {
    estado: "PRODUCTIVE_VERIFIED",
    valor: I,
    valorExacto: I,
    dias: d,
    tasa,
    desglose,
    fundamentos: [nationalSourceIds.art634, nationalSourceIds.art635, nationalSourceIds.conceptoInteres],
    advertencias,
  };
}
