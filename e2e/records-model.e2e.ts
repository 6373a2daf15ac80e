// Records saved from the real page through save_local_item, listed back from
// the test host's store and merged by the page's own records model.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Browser, Page } from "playwright-core";
import { openPage } from "./support/browser";
import type { TestHost } from "./support/host";
import { bundleModules } from "./support/bundle";
import { startHostAndBrowser, stopHostAndBrowser } from "./support/stage";

// The shell modules as one script that puts their exports on window.zundaShell.
const shellBundle = () => bundleModules(["base/commands.ts", "base/records_model.ts", "base/payloads.ts"], "zundaShell");

let host: TestHost;
let browser: Browser;
let page: Page;

beforeAll(async () => {
  const [stage, code] = await Promise.all([startHostAndBrowser(), shellBundle()]);
  [host, browser] = stage;
  page = await openPage(browser, host.url);
  await page.addScriptTag({ content: code });
});
afterAll(() => stopHostAndBrowser(host, browser));

interface PageResult {
  saves: { ok: boolean; value: string }[];
  eventsBefore: number[];
  failures: { text: string; events: number }[];
  listed: number;
  model: Record<string, { id: string; tipo: string; d: Record<string, unknown>; perfil?: string }[]>;
  owner: string | null;
  pending: number;
}

describe("records saved from the page", () => {
  it("come back from the store merged, and a failed save raises no event", async () => {
    const r = await page.evaluate(async (): Promise<PageResult> => {
      type Shell = {
        saveLocalItem(t: string, p: object, push: boolean): Promise<string>;
        listReceived(limit: number): Promise<unknown[]>;
        pendingToPhone(): Promise<number>;
        buildRecordsModel(items: unknown[]): PageResult["model"];
        duenio(items: unknown[]): string | null;
        newDeskId(): string;
      };
      const shell = (window as unknown as { zundaShell: Shell }).zundaShell;
      let events = 0;
      window.addEventListener("zunda:datos", () => { events += 1; });

      const eventName = shell.newDeskId();
      const deleted = shell.newDeskId();
      const t = (m: number) => `2026-05-01T10:${String(m).padStart(2, "0")}:00.000Z`;
      const plan: [string, object, boolean][] = [
        ["workspace_profile", { id: "w1", displayName: "Mi negocio", updatedAt: t(1) }, true],
        ["organizer_item", { id: eventName, ownerId: "u-1", title: "IVA", status: "pending", source: "manual",
          profileId: "w1", localDate: "2026-05-15", createdAt: t(2), updatedAt: t(2) }, true],
        ["organizer_item", { id: eventName, ownerId: "u-1", title: "IVA bimestral", status: "pending", source: "manual",
          profileId: "w1", localDate: "2026-05-15", createdAt: t(2), updatedAt: t(3) }, true],
        ["organizer_item", { id: eventName, ownerId: "u-1", title: "IVA bimestral", status: "pending", source: "manual",
          profileId: "w1", localDate: "2026-05-15", createdAt: t(2), updatedAt: t(3) }, true],
        ["invoice_capture", { id: deleted, status: "borrador", origin: "manual", updatedAt: t(4) }, false],
        ["invoice_capture", { id: deleted, status: "borrador", origin: "manual", updatedAt: t(5), deleted: true }, false],
        ["calculation", { id: shell.newDeskId(), kind: "uvt", resultLabel: "Pesos", resultAmount: 49799,
          createdAt: t(6), updatedAt: t(6) }, false],
      ];
      const saves: PageResult["saves"] = [];
      const eventsBefore: number[] = [];
      for (const [tipo, rec, push] of plan) {
        const seen = events;
        const value = await shell.saveLocalItem(tipo, rec, push);
        eventsBefore.push(events - seen);
        saves.push({ ok: true, value });
      }

      const failures: PageResult["failures"] = [];
      for (const [tipo, rec, push] of [
        ["cosa", { id: "x" }, false], ["supplier", { id: "s" }, true], ["supplier", { nombre: "sin id" }, false],
      ] as [string, object, boolean][]) {
        const seen = events;
        const text = await shell.saveLocalItem(tipo, rec, push).then(() => "resolvió", (e: unknown) => String(e));
        failures.push({ text, events: events - seen });
      }

      const items = await shell.listReceived(5000);
      return {
        saves, eventsBefore, failures, listed: items.length,
        model: shell.buildRecordsModel(items), owner: shell.duenio(items), pending: await shell.pendingToPhone(),
      };
    });

    expect(r.eventsBefore).toEqual([1, 1, 1, 1, 1, 1, 1]);
    expect(r.saves[2].value).toBe(r.saves[3].value); // same id and updatedAt: one stored copy
    expect(r.saves[1].value).toMatch(/^local:organizer_item:desk-[0-9a-f-]{36}:2026-05-01T10:02:00\.000Z$/);
    expect(r.failures).toEqual([
      { text: "payloadType no soportado", events: 0 },
      { text: "solo la agenda y los perfiles se envían al teléfono", events: 0 },
      { text: "falta id", events: 0 },
    ]);
    expect(r.listed).toBe(6);
    expect(r.owner).toBe("u-1");
    expect(r.pending).toBe(3);
    expect(r.model.agenda.map((x) => [x.d.title, x.perfil])).toEqual([["IVA bimestral", "Mi negocio"]]);
    expect(r.model.facturas).toEqual([]);
    expect(r.model.perfiles.map((x) => x.id)).toEqual(["workspace_profile:w1"]);
    expect(r.model.calculos.map((x) => x.tipo)).toEqual(["calculation"]);
  });
});
