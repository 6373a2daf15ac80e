import { describe, expect, it } from "vitest";
import {
  nowIso, collectedId, isCollectedRecord, isDeskRecord, newDeskId, pushFor, stampAfter, tombstone, uuidV4,
} from "./payloads";

describe("ids", () => {
  it("desktop ids are desk- and a lower-case version-4 UUID", () => {
    const ids = Array.from({ length: 50 }, newDeskId);
    for (const id of ids) expect(id).toMatch(/^desk-[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    expect(new Set(ids).size).toBe(50);
  });

  it("sets the version and variant bits whatever the random bytes", () => {
    expect(uuidV4((b) => b.fill(0xff))).toBe("ffffffff-ffff-4fff-bfff-ffffffffffff");
    expect(uuidV4((b) => b.fill(0))).toBe("00000000-0000-4000-8000-000000000000");
  });

  it.each([
    [{ id: "desk-1" }, true, false],
    [{ id: collectedId("0123456789abcdef01234567", 3) }, false, true],
    [{ id: "phone-7" }, false, false],
    [{ id: 5 }, false, false],
    [null, false, false],
  ])("%j: desk %s, collected %s", (record, desk, rcv) => {
    expect(isDeskRecord(record)).toBe(desk);
    expect(isCollectedRecord(record)).toBe(rcv);
  });

  it("collected ids join package and index", () => {
    expect(collectedId("0123456789abcdef01234567", 0)).toBe("rcv-0123456789abcdef01234567-0");
  });
});

describe("time stamps and tombstones", () => {
  it("nowIso is UTC with milliseconds", () => {
    expect(nowIso(new Date(Date.UTC(2026, 0, 2, 3, 4, 5, 6)))).toBe("2026-01-02T03:04:05.006Z");
    expect(nowIso()).toMatch(/^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z$/);
  });

  it("a tombstone keeps every key, sets deleted and updatedAt, and leaves the original alone", () => {
    const rec = { id: "p1", municipalities: [{ name: "Cali" }], updatedAt: "2026-01-01T00:00:00.000Z", extra: 1 };
    const t = tombstone(rec, "2026-02-01T00:00:00.000Z");
    expect(t).toEqual({ ...rec, deleted: true, updatedAt: "2026-02-01T00:00:00.000Z" });
    expect(rec).not.toHaveProperty("deleted");
  });

  it.each([
    ["a replaced copy stamped ahead of the clock", "2099-01-01T00:00:00.000Z", "2099-01-01T00:00:00.001Z"],
    ["one stamped in the same millisecond", "2026-02-01T00:00:00.000Z", "2026-02-01T00:00:00.001Z"],
    ["one with an offset, ahead", "2026-02-01T00:00:00-05:00", "2026-02-01T05:00:00.001Z"],
    ["an earlier one", "2026-01-31T23:59:59.999Z", "2026-02-01T00:00:00.000Z"],
    ["one without a readable stamp", "ayer", "2026-02-01T00:00:00.000Z"],
    ["one without a stamp", undefined, "2026-02-01T00:00:00.000Z"],
  ])("a tombstone of %s wins: %s gives %s", (_what, before, after) => {
    expect(tombstone({ id: "r", updatedAt: before }, "2026-02-01T00:00:00.000Z").updatedAt).toBe(after);
    expect(stampAfter({ updatedAt: before }, "2026-02-01T00:00:00.000Z")).toBe(after);
  });
});

describe("push rules", () => {
  it.each([
    ["organizer_item", "create", {}, true],
    ["organizer_item", "edit", { source: "manual" }, true],
    ["organizer_item", "mark_done", { source: "tax_calendar" }, true],
    ["organizer_item", "reopen", { source: "tax_calendar" }, true],
    ["organizer_item", "delete", { source: "manual" }, true],
    ["organizer_item", "delete", { source: "tax_calendar" }, false],
    ["organizer_item", "delete", {}, false],
    ["tax_profile", "edit", {}, true],
    ["tax_profile", "delete", {}, false],
    ["workspace_profile", "edit", {}, true],
    ["workspace_profile", "delete", {}, false],
    ["invoice_capture", "create", {}, false],
    ["invoice_capture", "edit", {}, false],
    ["calculation", "create", {}, false],
    ["supplier", "delete", {}, false],
    ["finance_record", "delete", {}, false],
  ] as const)("%s %s %j pushes: %s", (tipo, change, record, expected) => {
    expect(pushFor(tipo, change, record)).toBe(expected);
  });
});
