// The sanction for correcting a return so that more tax is due or less balance is in
// favour (art. 644 E.T.), with the increment for a late initial return, its cap, the
// reduction of art. 640 and the minimum of art. 639. A correction within the filing
// period costs nothing; an unknown summons stops the calculation, since it doubles it.

import { parseDate } from "./dates";
import { declarationLabel, isGeneralRegimeDeclaration } from "./declarations";
import { countLatePeriodsIso } from "./delay";
import { addMoney, compareMoney, moneyFromPesos, multiplyByRate, ZERO_COP } from "./money";
import type { DatedParameter } from "./parameters";
import { blockedSanction, finishSanction, type SanctionResult } from "./sanction_common";
import { correctionRateTables, rulesInForce, type CorrectionActuacion, type Reduction } from "./sanction_rules";
import type { BreakdownLine } from "./snapshot";
import { nationalSourceIds } from "./sources";

export type CorrectionEffect =
  | { tipo: "mayor_valor_a_pagar" | "menor_saldo_a_favor"; valor: number }
  | { tipo: "disminuye_valor_a_pagar" | "aumenta_saldo_a_favor" };

export interface CorrectionInput {
  tipoDeclaracion: string;
  fechaVencimiento: string;
  fechaPresentacionInicial: string;
  fechaCorreccion: string;
  actuacion: CorrectionActuacion;
  efecto: CorrectionEffect;
  reduccion: Reduction;
  parametros: readonly DatedParameter[];
}

type CorrectionDates = { ok: true; due: string; initial: string; correction: string } | { ok: false; result: SanctionResult };

function invalidDates(titulo: string, explicacion: string): CorrectionDates {
  return {
    ok: false,
    result: blockedSanction("PENDING_REVIEW", { kind: "INVALID_INPUT", codigo: "INVALID_INPUT", titulo, explicacion }, [nationalSourceIds.art644]),
  };
}

function readCorrectionDates(input: CorrectionInput): CorrectionDates {
  const read: string[] = [];
  const fields: [string, string][] = [
    [input.fechaVencimiento, "de vencimiento"],
    [input.fechaPresentacionInicial, "de presentación inicial"],
    [input.fechaCorreccion, "de corrección"],
  ];
  for (const [text, etiqueta] of fields) {
    const parsed = parseDate(text);
    if (!parsed.ok) {
      return invalidDates(
        "Revisa la fecha " + etiqueta,
        parsed.error.message +
          " ZUNDA no calcula la sanción mientras esa fecha no se pueda interpretar: omitirla daría un valor menor al que corresponde.",
      );
    }
    read.push(parsed.value.iso);
  }
  const [due, initial, correction] = read;
  if (initial > correction) {
    return invalidDates(
      "Las fechas se contradicen",
      "La declaración inicial (" + initial + ") no puede ser posterior a la corrección (" + correction + "): " +
        "una corrección modifica una declaración ya presentada. Revisa cuál de las dos fechas está mal.",
    );
  }
  return { ok: true, due, initial, correction };
}

export function correctionSanction(input: CorrectionInput): SanctionResult {
  if (!isGeneralRegimeDeclaration(input.tipoDeclaracion)) {
    return blockedSanction("NOT_SUPPORTED", {
      kind: "NOT_SUPPORTED",
      codigo: "declaracion_con_regimen_especial",
      titulo: "ZUNDA todavía no calcula la corrección de " + declarationLabel(input.tipoDeclaracion),
      explicacion:
        "Esta declaración tiene un régimen sancionatorio propio. " +
        "Aplicarle el art. 644 general produciría un valor equivocado con apariencia de correcto.",
    }, []);
  }
  const efecto = input.efecto;
  if (efecto.tipo !== "mayor_valor_a_pagar" && efecto.tipo !== "menor_saldo_a_favor") {
    return blockedSanction("NOT_SUPPORTED", {
      kind: "NOT_SUPPORTED",
      codigo: "correccion_que_disminuye",
      titulo: "Esta corrección no genera sanción del art. 644",
      explicacion:
        "El art. 644 E.T. sanciona las correcciones que aumentan el impuesto a pagar o disminuyen el saldo a favor. " +
        "Una corrección en sentido contrario sigue un procedimiento distinto, que ZUNDA todavía no cubre.",
      alternativa: "Consulta el procedimiento de corrección que disminuye el valor a pagar con tu asesor o en la normativa aplicable.",
    }, [nationalSourceIds.art644]);
  }

  const dates = readCorrectionDates(input);
  if (!dates.ok) return dates.result;
  const { due, initial, correction } = dates;

  if (correction <= due) {
    return {
      estado: "PRODUCTIVE_VERIFIED",
      motivo: "NO_SANCTION_TRIGGERED",
      valor: ZERO_COP,
      valorExacto: ZERO_COP,
      desglose: [{
        concepto: "Sanción por corrección",
        detalle:
          "No se genera sanción por corrección bajo el art. 644 E.T. porque la corrección se realizó dentro del plazo " +
          "para declarar (vencimiento " + due + ", corrección " + correction + ").",
        valor: ZERO_COP,
      }],
      fundamentos: [nationalSourceIds.art644],
      advertencias: ["Al no existir sanción, tampoco se aplica la sanción mínima del art. 639 E.T."],
    };
  }

  // Only the two known moments set the rate; anything else is as unknown as "no_se".
  if (input.actuacion !== "antes_emplazamiento" && input.actuacion !== "despues_emplazamiento") {
    return blockedSanction("PENDING_REVIEW", {
      kind: "MISSING_USER_FACT",
      codigo: "actuacion_desconocida",
      titulo: "Falta saber si hubo emplazamiento para corregir",
      explicacion:
        "La sanción es del 10% si corriges antes de un emplazamiento para corregir o de un auto de inspección, y del 20% " +
        "si lo haces después. Sin ese dato el resultado se duplicaría, así que ZUNDA no propone una cifra.",
    }, [nationalSourceIds.art644]);
  }
  const before = input.actuacion === "antes_emplazamiento";
  const correctionRates = rulesInForce(correctionRateTables, correction);
  const rate = before ? correctionRates.antesEmplazamiento : correctionRates.despuesEmplazamiento;

  const base = moneyFromPesos(efecto.valor);
  const desglose: BreakdownLine[] = [
    { concepto: "Base", detalle: efecto.tipo === "mayor_valor_a_pagar" ? "Mayor valor a pagar" : "Menor saldo a favor", valor: base },
  ];
  const advertencias: string[] = [];
  let sanction = multiplyByRate(base, rate, "half_up");
  desglose.push({
    concepto: "Sanción por corrección",
    detalle: (rate * 100).toFixed(0) + "% de la base (art. 644 E.T., " + (before ? "antes" : "después") + " de emplazamiento)",
    valor: sanction,
  });

  const lateInitial = countLatePeriodsIso(due, initial);
  if (lateInitial.ok) {
    const k = lateInitial.value.periods;
    const increment = multiplyByRate(base, correctionRates.incrementoPorPeriodo * k, "half_up");
    sanction = addMoney(sanction, increment);
    desglose.push({
      concepto: "Incremento por declaración inicial extemporánea",
      detalle:
        "5% de la base × " + k + (k === 1 ? " período" : " períodos") + " (parágrafo 1 del art. 644 E.T.). " +
        lateInitial.value.explanation,
      valor: increment,
    });
    advertencias.push("La declaración inicial se presentó después del vencimiento, así que se suma el incremento del parágrafo 1 del art. 644.");
  }

  const cap = multiplyByRate(base, correctionRates.tope, "half_up");
  if (compareMoney(sanction, cap) > 0) {
    sanction = cap;
    desglose.push({ concepto: "Tope legal", detalle: "La sanción no puede superar el 100% de la base (art. 644 E.T.).", valor: cap, esTope: true });
    advertencias.push("La sanción alcanzó el tope legal del 100% de la base.");
  }
  return finishSanction(sanction, input.reduccion, input.parametros, correction, desglose, advertencias,
    [nationalSourceIds.art644, nationalSourceIds.art639]);
}
