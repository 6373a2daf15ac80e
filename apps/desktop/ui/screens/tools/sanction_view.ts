// What the sanction and interest screens hand to their engines and show of the
// answer. The screens compute nothing: every figure comes from the engine, and an
// amount beyond the exact range comes back as the too-large block, a problem to show.

import type { CorrectionEffect, CorrectionInput } from "../../rules/correction";
import { declarationTypeLabels, isGeneralRegimeDeclaration } from "../../rules/declarations";
import type { InterestInput, InterestResult } from "../../rules/interest";
import type { LateFilingBase, LateFilingInput } from "../../rules/late_filing";
import { moneyToPesos, type Money } from "../../rules/money";
import { nationalParameters } from "../../rules/national_values";
import type { SanctionResult } from "../../rules/sanction_common";
import {
  correctionActuacionLabels, lateFilingActuacionLabels, reductionLabels,
  type CorrectionActuacion, type LateFilingActuacion, type Reduction,
} from "../../rules/sanction_rules";
import type { Blocker } from "../../rules/snapshot";
import { findNationalSource } from "../../rules/sources";
import type { CalculationToSave } from "./calculation_record";
import { amountFieldValue, pesos } from "../../base/format";
import { labelOptions, type Option } from "../../base/fields/form_kit";
import { exactRun, isTooLarge } from "./too_large";

function labelOf<T extends string>(list: readonly Option<T>[], value: T): string {
  return list.find((o) => o.value === value)?.label ?? value;
}

export const declarationOptions: readonly Option[] = labelOptions(declarationTypeLabels)
  .filter((o) => isGeneralRegimeDeclaration(o.value));
export const lateFilingActuacionOptions = labelOptions<LateFilingActuacion>(lateFilingActuacionLabels);
export const correctionActuacionOptions = labelOptions<CorrectionActuacion>(correctionActuacionLabels);
export const reductionOptions = labelOptions<Reduction>(reductionLabels);

export type LateFilingBaseKind = LateFilingBase["tipo"];
export const baseOptions: readonly Option<LateFilingBaseKind>[] = [
  { value: "con_impuesto", label: "Hay impuesto a cargo o retención" },
  { value: "con_ingresos", label: "No hay impuesto, hay ingresos" },
  { value: "con_patrimonio", label: "Sin impuesto ni ingresos (patrimonio)" },
];
export const amountLabel: Readonly<Record<LateFilingBaseKind, string>> = {
  con_impuesto: "Impuesto o retención a cargo",
  con_ingresos: "Ingresos brutos",
  con_patrimonio: "Patrimonio líquido del año anterior",
};

export type EffectKind = CorrectionEffect["tipo"];
export const effectOptions: readonly Option<EffectKind>[] = [
  { value: "mayor_valor_a_pagar", label: "Aumenta el valor a pagar" },
  { value: "menor_saldo_a_favor", label: "Disminuye el saldo a favor" },
  { value: "disminuye_valor_a_pagar", label: "Disminuye el valor a pagar (no es art. 644)" },
  { value: "aumenta_saldo_a_favor", label: "Aumenta el saldo a favor (no es art. 644)" },
];

export function effectWithValue(tipo: EffectKind): tipo is "mayor_valor_a_pagar" | "menor_saldo_a_favor" {
  return tipo === "mayor_valor_a_pagar" || tipo === "menor_saldo_a_favor";
}

// --- the forms ------------------------------------------------------------------

export interface LateFilingFields {
  declaracion: string;
  vencimiento: string;
  presentacion: string;
  actuacion: LateFilingActuacion;
  base: LateFilingBaseKind;
  monto: string;
  saldoAFavor: string;
  reduccion: Reduction;
}

export function lateFilingInput(c: LateFilingFields): LateFilingInput | null {
  if (c.vencimiento === "" || c.presentacion === "" || c.monto === "") return null;
  const amount = amountFieldValue(c.monto);
  // The balance counts only for the bases that take it; hidden, its text waits.
  const saldo = c.base === "con_impuesto" || c.saldoAFavor === "" ? undefined : amountFieldValue(c.saldoAFavor);
  if (amount === null || saldo === null) return null;
  const balance = saldo === undefined ? {} : { saldoAFavor: saldo };
  const base: LateFilingBase =
    c.base === "con_impuesto" ? { tipo: "con_impuesto", impuestoORetencion: amount }
    : c.base === "con_ingresos" ? { tipo: "con_ingresos", ingresosBrutos: amount, ...balance }
    : { tipo: "con_patrimonio", patrimonioLiquidoAnioAnterior: amount, ...balance };
  return {
    tipoDeclaracion: c.declaracion, fechaVencimiento: c.vencimiento, fechaPresentacion: c.presentacion,
    actuacion: c.actuacion, base, reduccion: c.reduccion, parametros: nationalParameters,
  };
}

export function lateFilingInputs(c: LateFilingFields): Record<string, string> {
  return {
    declaracion: labelOf(declarationOptions, c.declaracion),
    vencimiento: c.vencimiento,
    presentacion: c.presentacion,
    actuacion: labelOf(lateFilingActuacionOptions, c.actuacion),
    base: c.base,
    monto: c.monto,
    saldoAFavor: c.saldoAFavor,
    reduccion: labelOf(reductionOptions, c.reduccion),
  };
}

export interface CorrectionFields {
  declaracion: string;
  vencimiento: string;
  inicial: string;
  correccion: string;
  actuacion: CorrectionActuacion;
  efecto: EffectKind;
  diferencia: string;
  reduccion: Reduction;
}

export function correctionInput(c: CorrectionFields): CorrectionInput | null {
  if (c.vencimiento === "" || c.inicial === "" || c.correccion === "") return null;
  let efecto: CorrectionEffect;
  if (effectWithValue(c.efecto)) {
    const valor = c.diferencia === "" ? null : amountFieldValue(c.diferencia);
    if (valor === null) return null;
    efecto = { tipo: c.efecto, valor };
  } else {
    efecto = { tipo: c.efecto };
  }
  return {
    tipoDeclaracion: c.declaracion, fechaVencimiento: c.vencimiento, fechaPresentacionInicial: c.inicial,
    fechaCorreccion: c.correccion, actuacion: c.actuacion, efecto, reduccion: c.reduccion, parametros: nationalParameters,
  };
}

export function correctionInputs(c: CorrectionFields): Record<string, string> {
  return {
    declaracion: labelOf(declarationOptions, c.declaracion),
    vencimiento: c.vencimiento,
    inicial: c.inicial,
    correccion: c.correccion,
    actuacion: labelOf(correctionActuacionOptions, c.actuacion),
    efecto: labelOf(effectOptions, c.efecto),
    diferencia: c.diferencia,
    reduccion: labelOf(reductionOptions, c.reduccion),
  };
}

export interface InterestFields {
  saldo: string;
  vence: string;
  paga: string;
  abonosParciales: boolean;
}

export function interestInput(c: InterestFields): InterestInput | null {
  const balance = amountFieldValue(c.saldo);
  if (balance === null || !(balance > 0) || c.vence === "" || c.paga === "") return null;
  return {
    saldoInsoluto: balance, fechaVencimiento: c.vence, fechaPago: c.paga, parametros: nationalParameters,
    huboPagosParciales: c.abonosParciales,
  };
}

export function interestInputs(c: InterestFields): Record<string, string> {
  return { saldo: c.saldo, vence: c.vence, paga: c.paga, abonosParciales: c.abonosParciales ? "sí" : "no" };
}

// --- the result panel -------------------------------------------------------------

export interface BreakdownRow {
  concepto: string;
  detalle: string;
  valor: string;
}

export interface ResultPanel {
  /** The amount in pesos; absent when the engine gave none (the problem variant). */
  monto?: number;
  cifra: string;
  bloqueo?: Pick<Blocker, "titulo" | "explicacion" | "alternativa">;
  desglose: BreakdownRow[];
  advertencias: string[];
  /** "Fundamento: …", or empty when the result cites nothing. */
  fundamento: string;
}

const shown = (m: Money | undefined) => (m === undefined ? "" : pesos(moneyToPesos(m)));

export function fundamentoTexto(ids: readonly string[]): string {
  if (ids.length === 0) return "";
  return "Fundamento: " + ids.map((id) => findNationalSource(id)?.referencia ?? id).join(" · ");
}

export function resultPanel(r: SanctionResult | InterestResult): ResultPanel {
  const amount = r.valor === undefined ? undefined : moneyToPesos(r.valor);
  const panel: ResultPanel = {
    cifra: amount === undefined ? "" : pesos(amount),
    desglose: r.desglose.map((l) => ({ concepto: l.concepto, detalle: l.detalle ?? "", valor: shown(l.valor) })),
    advertencias: [...r.advertencias],
    fundamento: fundamentoTexto(r.fundamentos),
  };
  if (amount !== undefined) panel.monto = amount;
  if (r.bloqueo) {
    const { titulo, explicacion, alternativa } = r.bloqueo;
    panel.bloqueo = alternativa === undefined ? { titulo, explicacion } : { titulo, explicacion, alternativa };
  }
  return panel;
}

/** Runs an engine; an amount the exact arithmetic cannot hold becomes a problem panel. */
export function runEngine<I>(engine: (input: I) => SanctionResult | InterestResult, input: I): ResultPanel {
  const shown = exactRun(() => resultPanel(engine(input)));
  if (!isTooLarge(shown)) return shown;
  return { cifra: "", bloqueo: { ...shown }, desglose: [], advertencias: [], fundamento: "" };
}

/** What the save button records for a panel with an amount. */
export function panelSave(
  kind: string, etiqueta: string, panel: ResultPanel, inputs: Record<string, string>,
): CalculationToSave {
  return { kind, etiqueta, monto: panel.monto, explicacion: panel.advertencias.join(" "), inputs };
}
