import { describe, expect, it } from "vitest";
import { errorResult, isMeaningfulAnswer, normalizeTriState, okResult, triStateFromBoolean, triStateLabels } from "./result";

describe("results", () => {
  it("builds both forms", () => {
    expect(okResult(3)).toEqual({ ok: true, value: 3 });
    expect(errorResult("x")).toEqual({ ok: false, error: "x" });
  });
});

describe("three-valued answers", () => {
  it("labels the answers", () => {
    expect(triStateLabels).toEqual({ yes: "Sí", no: "No", unknown: "No sé" });
  });

  it.each<[unknown, string]>([
    [true, "yes"],
    [false, "unknown"],
    ["yes", "unknown"],
    [1, "unknown"],
  ])("triStateFromBoolean(%j) is %s", (value, expected) => {
    expect(triStateFromBoolean(value)).toBe(expected);
  });

  it.each<[unknown, string]>([
    ["yes", "yes"],
    ["no", "no"],
    ["unknown", "unknown"],
    ["Sí", "unknown"],
    ["No", "unknown"],
    [true, "yes"],
    [false, "unknown"],
    [null, "unknown"],
    [undefined, "unknown"],
  ])("normalizeTriState(%j) is %s", (value, expected) => {
    expect(normalizeTriState(value)).toBe(expected);
  });

  it.each<[unknown, boolean]>([
    ["  unknown  ", false],
    ["", false],
    ["   ", false],
    ["natural", true],
    ["no", true],
    [5, false],
    [null, false],
  ])("isMeaningfulAnswer(%j) is %s", (value, expected) => {
    expect(isMeaningfulAnswer(value)).toBe(expected);
  });
});
