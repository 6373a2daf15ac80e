import { describe, expect, it } from "vitest";
import { countLatePeriods, describeDelay } from "./delay";

describe("countLatePeriods", () => {
  it.each<[string, string, number, number, number, string]>([
    ["2026-03-15", "2026-06-20", 4, 3, 5,
      "3 meses y 5 días de retardo. Los 5 días sobrantes son una fracción de mes y cuentan como un período completo, así que se aplican 4 períodos."],
    ["2026-01-31", "2026-02-28", 1, 1, 0, "1 mes exactos de retardo: 1 período."],
    ["2026-01-31", "2026-03-01", 2, 1, 1,
      "1 mes y 1 día de retardo. Los 1 día sobrantes son una fracción de mes y cuentan como un período completo, así que se aplican 2 períodos."],
    ["2026-01-31", "2026-03-31", 2, 2, 0, "2 meses exactos de retardo: 2 períodos."],
    ["2026-08-15", "2026-08-16", 1, 0, 1,
      "1 día de retardo. Una fracción de mes cuenta como un período completo, así que se aplica 1 período."],
    ["2026-03-15", "2026-04-10", 1, 0, 26,
      "26 días de retardo. Una fracción de mes cuenta como un período completo, así que se aplica 1 período."],
    ["2025-08-15", "2026-08-20", 13, 12, 5,
      "12 meses y 5 días de retardo. Los 5 días sobrantes son una fracción de mes y cuentan como un período completo, así que se aplican 13 períodos."],
    ["2026-02-28", "2026-03-28", 1, 1, 0, "1 mes exactos de retardo: 1 período."],
    ["2026-02-28", "2026-03-31", 2, 1, 3,
      "1 mes y 3 días de retardo. Los 3 días sobrantes son una fracción de mes y cuentan como un período completo, así que se aplican 2 períodos."],
  ])("due %s, filed %s: %d periods", (due, later, periods, fullMonths, extraDays, explanation) => {
    const count = countLatePeriods(due, later);
    expect(count.ok && count.value).toMatchObject({ periods, fullMonths, extraDays, explanation });
  });

  it("reads typed dates and reports the parser's message", () => {
    expect(countLatePeriods("15/03/2026", "2026-03-16")).toMatchObject({ ok: true, value: { periods: 1, totalDays: 1 } });
    expect(countLatePeriods("2026-02-30", "2026-03-16")).toEqual({
      ok: false,
      error: { code: "fecha_invalida", message: "Esa fecha no existe en el calendario: 2026-02-30." },
    });
    expect(countLatePeriods("2026-03-15", "x")).toMatchObject({ ok: false, error: { code: "fecha_invalida" } });
  });

  it.each(["2026-03-15", "2026-03-14"])("finds no lateness when filed on %s for a due date of 2026-03-15", (later) => {
    expect(countLatePeriods("2026-03-15", later)).toEqual({
      ok: false,
      error: {
        code: "sin_retardo",
        message: "La fecha de presentación no es posterior al vencimiento, así que no hay extemporaneidad que calcular.",
      },
    });
  });

  it("counts long delays without walking month by month", () => {
    expect(countLatePeriods("0100-01-31", "9999-12-31")).toMatchObject({ ok: true, value: { fullMonths: 118_799, extraDays: 0 } });
  });

  it("describes a delay", () => {
    expect(describeDelay(3, 0, 3)).toBe("3 meses exactos de retardo: 3 períodos.");
  });
});
