// The data commands from the real page through the test host, on a real
// database file in a fresh user's folder: items saved and listed, the outbox
// count, the tax history saved once and deleted, phones forgotten, and the
// store's own texts as the page sees them.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Browser, Page } from "playwright-core";
import { invokeFromPage, openPage } from "./support/browser";
import type { TestHost } from "./support/host";
import { startHostAndBrowser, stopHostAndBrowser } from "./support/stage";

let host: TestHost;
let browser: Browser;
let page: Page;

beforeAll(async () => {
  [host, browser] = await startHostAndBrowser();
  page = await openPage(browser, host.url);
});
afterAll(() => stopHostAndBrowser(host, browser));

const row = {
  id: "h-e2e",
  tributo: "reteiva",
  operationDate: "2026-05-01",
  calculatedAt: "2026-05-01T10:00:00.000Z",
  concept: "servicios",
  baseMinor: 100000000,
  rate: 0.15,
  amountMinor: 2850000,
  state: "ok",
  blocked: false,
  ruleset: null,
  rulesetVersion: null,
  profileId: null,
  profileName: null,
  supplierName: "Ñandú S.A.S.",
  supplierDocument: "900123456",
  note: null,
  snapshotJson: '{"version":2}',
};

describe("data commands from the page", () => {
  it("saves an agenda item, lists it and queues it for the phone", async () => {
    const payloadJson = JSON.stringify({ id: "n1", updatedAt: "2026-05-01T10:00:00.000Z", titulo: "Pagar ICA" });
    const saved = await invokeFromPage(page, "save_local_item", { payloadType: "organizer_item", payloadJson, push: true });
    expect(saved).toEqual({ ok: true, value: "local:organizer_item:n1:2026-05-01T10:00:00.000Z" });
    expect(await invokeFromPage(page, "pending_to_phone")).toEqual({ ok: true, value: 1 });

    const listed = await invokeFromPage(page, "list_received", { limit: 5000 });
    expect(listed.ok).toBe(true);
    const items = listed.value as Array<Record<string, string>>;
    expect(items).toHaveLength(1);
    expect(Object.keys(items[0])).toEqual(["transferId", "payloadType", "sourceDeviceId", "createdAt", "receivedAt", "payloadJson"]);
    expect(items[0].sourceDeviceId).toBe("desktop");
    expect(items[0].payloadJson).toBe('{"id":"n1","titulo":"Pagar ICA","updatedAt":"2026-05-01T10:00:00.000Z"}');
    expect(items[0].receivedAt).toMatch(/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d{3}|\.\d{6}|\.\d{9})?\+00:00$/);
  });

  it("answers the store's own texts", async () => {
    expect(await invokeFromPage(page, "save_local_item", { payloadType: "supplier", payloadJson: '{"id":"s"}', push: true })).toEqual({
      ok: false,
      error: "solo la agenda y los perfiles se envían al teléfono",
    });
    expect(await invokeFromPage(page, "save_local_item", { payloadType: "supplier", payloadJson: '{"id":7}', push: false })).toEqual({
      ok: false,
      error: "falta id",
    });
    expect(await invokeFromPage(page, "save_local_item", { payloadType: "supplier", payloadJson: "{", push: false })).toEqual({
      ok: false,
      error: "EOF while parsing an object at line 1 column 1",
    });
  });

  it("keeps a tax history row once, lists it as saved and deletes it", async () => {
    const rowJson = JSON.stringify(row);
    expect(await invokeFromPage(page, "save_tax_snapshot", { rowJson })).toEqual({ ok: true, value: true });
    expect(await invokeFromPage(page, "save_tax_snapshot", { rowJson })).toEqual({ ok: true, value: false });
    expect(await invokeFromPage(page, "save_tax_snapshot", { rowJson: JSON.stringify({ ...row, id: "h2", snapshotJson: "[]" }) })).toEqual({
      ok: false,
      error: "snapshot inválido",
    });
    expect(await invokeFromPage(page, "list_tax_history", { limit: 20000 })).toEqual({ ok: true, value: [row] });
    expect(await invokeFromPage(page, "delete_tax_snapshot", { id: "h-e2e" })).toEqual({ ok: true, value: true });
    expect(await invokeFromPage(page, "delete_tax_snapshot", { id: "h-e2e" })).toEqual({ ok: true, value: false });
    expect(await invokeFromPage(page, "list_tax_history", { limit: 4294967295 })).toEqual({ ok: true, value: [] });
  });

  it("forgets phones that are not paired with a count of 0", async () => {
    expect(await invokeFromPage(page, "forget_phone", { deviceId: "0123456789abcdef" })).toEqual({ ok: true, value: 0 });
    expect(await invokeFromPage(page, "forget_phone", { deviceId: null })).toEqual({ ok: true, value: 0 });
    expect(await invokeFromPage(page, "forget_phone")).toEqual({ ok: true, value: 0 });
  });
});
