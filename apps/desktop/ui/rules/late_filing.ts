// The sanction for filing a return late (arts. 641 and 642 E.T.), with its cap, the
// reduction of art. 640 and the minimum of art. 639, in that fixed order: a reduction
// never takes the sanction below the minimum. An unknown DIAN action stops the
// calculation, because it would double the result.

import { parseDate } from "./dates";
import { declarationLabel, isGeneralRegimeDeclaration } from "./declarations";
import { countLatePeriods } from "./delay";
import { formatInteger } from "./format";
import { compareMoney, moneyFromPesos, multiplyByRate, ratePercent, type Money } from "./money";
import { findParameter, parameterAsMoney, type DatedParameter } from "./parameters";
import { blockedSanction, finishSanction, smallestAmount, type SanctionResult } from "./sanction_common";
import { ratesForActuacion, rulesInForce, type LateFilingActuacion, type LateFilingArticle, type Reduction } from "./sanction_rules";
import type { BreakdownLine } from "./snapshot";
import { nationalSourceIds } from "./sources";

export type LateFilingBase =
  | { tipo: "con_impuesto"; impuestoORetencion: number }
  | { tipo: "con_ingresos"; ingresosBrutos: number; saldoAFavor?: number }
  | { tipo: "con_patrimonio"; patrimonioLiquidoAnioAnterior: number; saldoAFavor?: number };

export interface LateFilingInput {
  tipoDeclaracion: string;
  fechaVencimiento: string;
  fechaPresentacion: string;
  actuacion: LateFilingActuacion;
  base: LateFilingBase;
  reduccion: Reduction;
  parametros: readonly DatedParameter[];
}

// A fraction as a percentage, printed with a point and without float noise: 0.05 is "5".
function percent(fraction: number): string {
  return String(ratePercent(fraction));
}

interface Measured {
  base: Money;
  baseDetail: string;
  calculated: Money;
  cap: Money;
  pct: string;
  capText: string;
}

function measure(input: LateFilingInput, article: LateFilingArticle, date: string, periods: number, uvt: Money): Measured {
  const table = rulesInForce(article.tablas, date);
  const base = input.base;
  if (base.tipo === "con_impuesto") {
    const amount = moneyFromPesos(base.impuestoORetencion);
    return {
      base: amount,
      baseDetail: "Impuesto a cargo o retención",
      calculated: multiplyByRate(amount, table.conImpuesto * periods, "half_up"),
      cap: multiplyByRate(amount, table.topeImpuesto, "half_up"),
      pct: (table.conImpuesto * 100).toFixed(0),
      capText: percent(table.topeImpuesto) + "% del impuesto a cargo o retención",
    };
  }
  const income = base.tipo === "con_ingresos";
  const amount = moneyFromPesos(income ? base.ingresosBrutos : base.patrimonioLiquidoAnioAnterior);
  const rate = income ? table.conIngresos : table.conPatrimonio;
  const capFraction = income ? table.topeIngresos : table.topePatrimonio;
  const multiple = income ? table.multiploSaldoIngresos : table.multiploSaldoPatrimonio;
  const capUvt = income ? table.topeUvtIngresos : table.topeUvtPatrimonio;
  const balance = base.saldoAFavor;
  const withBalance = balance !== undefined && balance > 0;
  const otherCap = withBalance ? multiplyByRate(moneyFromPesos(balance), multiple, "half_up") : multiplyByRate(uvt, capUvt, "half_up");
  const fractionCap = multiplyByRate(amount, capFraction, "half_up");
  const measuredOn = income ? "de los ingresos" : "del patrimonio";
  return {
    base: amount,
    baseDetail: income ? "Ingresos brutos del período" : "Patrimonio líquido del año inmediatamente anterior",
    calculated: multiplyByRate(amount, rate * periods, "half_up"),
    cap: smallestAmount([fractionCap, otherCap]) ?? fractionCap,
    pct: (rate * 100).toFixed(income ? 1 : 0),
    capText:
      "el menor entre el " + percent(capFraction) + "% " + measuredOn + " y " +
      (withBalance ? multiple + " veces el saldo a favor" : formatInteger(capUvt) + " UVT"),
  };
}

export function lateFilingSanction(input: LateFilingInput): SanctionResult {
  if (!isGeneralRegimeDeclaration(input.tipoDeclaracion)) {
    return blockedSanction("NOT_SUPPORTED", {
      kind: "NOT_SUPPORTED",
      codigo: "declaracion_con_regimen_especial",
      titulo: "ZUNDA todavía no calcula sanciones de " + declarationLabel(input.tipoDeclaracion),
      explicacion:
        "Esta declaración tiene un régimen sancionatorio propio, distinto del general de los artículos 641 y 642. " +
        "Aplicarle la regla general daría un valor equivocado con apariencia de correcto, así que ZUNDA prefiere no calcularlo.",
      alternativa: "Puedes calcular los intereses moratorios, que sí siguen la regla general de los artículos 634 y 635.",
    }, []);
  }

  const table = ratesForActuacion(input.actuacion);
  if (!table) {
    return blockedSanction("PENDING_REVIEW", {
      kind: "MISSING_USER_FACT",
      codigo: "actuacion_desconocida",
      titulo: "Falta saber si hubo emplazamiento o inspección",
      explicacion:
        "La tarifa se duplica cuando la declaración se presenta después de un emplazamiento por no declarar o de un auto " +
        "que ordena inspección tributaria (art. 642 E.T.). Sin ese dato el resultado cambiaría al doble, así que ZUNDA no propone una cifra.",
      alternativa: "Revisa si recibiste alguna notificación de la DIAN antes de presentar la declaración.",
    }, [nationalSourceIds.art641, nationalSourceIds.art642]);
  }

  const count = countLatePeriods(input.fechaVencimiento, input.fechaPresentacion);
  if (!count.ok) {
    if (count.error.code === "sin_retardo") {
      return blockedSanction("PRODUCTIVE_VERIFIED", {
        kind: "NO_SANCTION_TRIGGERED",
        codigo: "sin_retardo",
        titulo: "No hay extemporaneidad",
        explicacion: count.error.message,
      }, [table.fuente], { motivo: "NO_SANCTION_TRIGGERED" });
    }
    return blockedSanction("PENDING_REVIEW", {
      kind: "INVALID_INPUT",
      codigo: "INVALID_INPUT",
      titulo: "Las fechas no se pudieron interpretar",
      explicacion: count.error.message,
    }, [table.fuente]);
  }

  const n = count.value.periods;
  const desglose: BreakdownLine[] = [{ concepto: "Retardo", detalle: count.value.explanation }];
  const advertencias: string[] = [];
  const filed = parseDate(input.fechaPresentacion);
  const filingDate = filed.ok ? filed.value.iso : "";
  const uvtLookup = findParameter(input.parametros, "UVT", filingDate);
  if (!uvtLookup.ok) {
    return blockedSanction("PENDING_REVIEW", {
      kind: "PARAMETER_PENDING",
      codigo: "uvt_no_disponible",
      titulo: "Falta el valor de la UVT para esta fecha",
      explicacion: uvtLookup.message,
    }, [table.fuente], { desglose });
  }
  const uvt = parameterAsMoney(uvtLookup.parameter);

  const m = measure(input, table, filingDate, n, uvt);
  desglose.push({ concepto: "Base", detalle: m.baseDetail, valor: m.base });
  desglose.push({
    concepto: "Sanción calculada",
    detalle: m.pct + "% × " + n + (n === 1 ? " período" : " períodos") + " (art. " + table.articulo + " E.T.)",
    valor: m.calculated,
  });

  let valor = m.calculated;
  if (compareMoney(m.calculated, m.cap) > 0) {
    valor = m.cap;
    desglose.push({ concepto: "Tope legal", detalle: "La sanción se limita a " + m.capText + ".", valor: m.cap, esTope: true });
    advertencias.push("La sanción alcanzó el tope legal previsto en la norma.");
  }
  return finishSanction(valor, input.reduccion, input.parametros, filingDate, desglose, advertencias, [table.fuente, nationalSourceIds.art639]);
}
