// How late a return was filed, in the periods the sanctions charge: every month or
// fraction of a month after the due date is one period. Months are always added to the
// original due date, so a due date of 31 January reaches 28 February and then 31 March.

import { addMonthsClamped, daysBetween, parseDate } from "./dates";
import { errorResult, okResult, type OpResult } from "./result";

export interface DelayCount {
  periods: number;
  fullMonths: number;
  extraDays: number;
  totalDays: number;
  explanation: string;
}

export interface DelayError {
  code: "fecha_invalida" | "sin_retardo";
  message: string;
}

const plural = (n: number, one: string, many: string) => (n === 1 ? "1 " + one : n + " " + many);

export function describeDelay(fullMonths: number, extraDays: number, periods: number): string {
  const months = plural(fullMonths, "mes", "meses");
  const dias = plural(extraDays, "día", "días");
  if (fullMonths === 0) {
    return dias + " de retardo. Una fracción de mes cuenta como un período completo, así que se aplica 1 período.";
  }
  if (extraDays === 0) {
    return months + " exactos de retardo: " + periods + (periods === 1 ? " período." : " períodos.");
  }
  return (
    months + " y " + dias + " de retardo. Los " + dias +
    " sobrantes son una fracción de mes y cuentan como un período completo, así que se aplican " + periods + " períodos."
  );
}

/** Late periods between two ISO dates already read. */
export function countLatePeriodsIso(dueIso: string, laterIso: string): OpResult<DelayCount, DelayError> {
  const totalDays = daysBetween(dueIso, laterIso);
  if (totalDays <= 0) {
    return errorResult({
      code: "sin_retardo",
      message: "La fecha de presentación no es posterior al vencimiento, así que no hay extemporaneidad que calcular.",
    });
  }
  const [dy, dm] = [Number(dueIso.slice(0, 4)), Number(dueIso.slice(5, 7))];
  const [ly, lm] = [Number(laterIso.slice(0, 4)), Number(laterIso.slice(5, 7))];
  // Start from the month difference and settle on the largest k whose date is not after.
  // Compared as day counts: a date past year 9999 no longer sorts as text.
  const notAfter = (k: number) => daysBetween(addMonthsClamped(dueIso, k), laterIso) >= 0;
  let fullMonths = Math.max(0, (ly - dy) * 12 + (lm - dm));
  while (fullMonths > 0 && !notAfter(fullMonths)) fullMonths--;
  while (notAfter(fullMonths + 1)) fullMonths++;
  const extraDays = daysBetween(addMonthsClamped(dueIso, fullMonths), laterIso);
  const periods = Math.max(1, fullMonths + (extraDays > 0 ? 1 : 0));
  return okResult({ periods, fullMonths, extraDays, totalDays, explanation: describeDelay(fullMonths, extraDays, periods) });
}

export function countLatePeriods(dueDate: string, laterDate: string): OpResult<DelayCount, DelayError> {
  const due = parseDate(dueDate);
  if (!due.ok) return errorResult({ code: "fecha_invalida", message: due.error.message });
  const later = parseDate(laterDate);
  if (!later.ok) return errorResult({ code: "fecha_invalida", message: later.error.message });
  return countLatePeriodsIso(due.value.iso, later.value.iso);
}
