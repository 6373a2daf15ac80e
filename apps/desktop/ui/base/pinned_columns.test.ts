import { describe, expect, it } from "vitest";
import { namingInView, pinningFits, type ColumnBox } from "./pinned_columns";

const col = (width: number, kind: "" | "nombra" | "fija" = ""): ColumnBox => ({ width, naming: kind === "nombra", pinned: kind === "fija" });

// The tax history's columns as laid out: date, three naming columns, four pinned amounts (444 px).
const history = [col(100), col(100, "nombra"), col(180, "nombra"), col(200, "nombra"), col(124, "fija"), col(76, "fija"), col(124, "fija"), col(120, "fija")];
// An invoice table: date, number, issuer, NIT, two amounts, the pinned total, then more text after it.
const invoices = [col(100), col(110, "nombra"), col(260, "nombra"), col(120), col(110), col(100), col(110, "fija"), col(200), col(150)];

describe("the naming columns left in view at the table's start", () => {
  it.each([
    ["history in a wide box: nothing covered", history, 1200, [100, 180, 200]],
    ["history beside its detail: the pinned block covers from 196 px", history, 640, [96, 0, 0]],
    ["invoices in a wide box: the total sticks at the right edge past the issuer", invoices, 700, [110, 260]],
    ["invoices beside a panel: the total covers the issuer's end", invoices, 330, [110, 10]],
    ["invoices in a box narrower than the pinned total: pinned at the left edge", invoices, 90, [0, 0]],
  ] as const)("%s", (_name, columns, view, expected) => {
    expect(namingInView(columns, view)).toEqual(expected);
  });
});

describe("whether the amounts may pin", () => {
  it.each([
    ["history, wide", history, 1200, true],
    ["history beside its detail", history, 640, false],
    ["history: the last naming column keeps exactly 40 px", history, 380 + 40 + 444, true],
    ["history: one px short of 40", history, 380 + 39 + 444, false],
    ["invoices at 960 without a panel", invoices, 700, true],
    ["invoices beside a panel", invoices, 330, false],
    // Unpinned, the column shows only its first 20 px: pinning would cover even those.
    ["a naming column that lies past the box either way", [col(300), col(100, "nombra"), col(80, "fija")], 320, false],
    ["a naming column narrower than the room needs all of itself", [col(30, "nombra"), col(500), col(80, "fija")], 200, true],
    ["a table without pinned columns", [col(100, "nombra"), col(100)], 50, true],
  ] as const)("%s", (_name, columns, view, fits) => {
    expect(pinningFits(columns, view)).toBe(fits);
  });
});
