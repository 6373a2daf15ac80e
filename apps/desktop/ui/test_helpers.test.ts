// What only the tests use is named as a test: `*.test.ts` for a suite, `*.fixture.ts` for
// what suites share. So no module under a shipped name reaches for the test runner, and
// none of the page's modules leans on a fixture.
import { describe, expect, it } from "vitest";

const files = import.meta.glob(["./**/*.ts", "./**/*.tsx", "!**/node_modules/**", "!./dist/**"],
  { query: "?raw", import: "default", eager: true }) as Record<string, string>;

const isTest = (file: string): boolean => /\.test\.tsx?$/.test(file);
const isFixture = (file: string): boolean => /\.fixture\.tsx?$/.test(file);
const shipped = Object.entries(files).filter(([file]) => !isTest(file) && !isFixture(file));

describe("the tests' helpers", () => {
  it("are the only modules besides the suites that import the test runner", () => {
    const named = shipped.filter(([, text]) => /from\s*["']vitest["']/.test(text)).map(([file]) => file);
    expect(named).toEqual([]);
  });

  it("are imported by no module of the page", () => {
    const leaning = shipped.filter(([, text]) => /from\s*["'][^"']*\.fixture["']/.test(text)).map(([file]) => file);
    expect(leaning).toEqual([]);
  });
});
