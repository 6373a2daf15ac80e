// The whole road of a first pairing through the real window: the page asks for
// a pairing over its bridge, a stand-in phone pairs with that payload over
// 127.0.0.1 and sends one record, and the page then lists it.
import { spawnSync } from "node:child_process";
import { existsSync } from "node:fs";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { binDir } from "./support/paths";
import { START_MS } from "./support/waits";
import { startDisplay, startProgram, untilInPage, type VirtualDisplay } from "./support/window";

interface Reply<T> {
  ok: boolean;
  value?: T;
  error?: string;
}
interface PairingStatus {
  phase: string;
  received: number;
  sent: number;
  error: string | null;
}
interface ReceivedItem {
  transferId: string;
  payloadType: string;
  sourceDeviceId: string;
  payloadJson: string;
}
interface SimOutcome {
  deviceId: string;
  transferId: string;
  duplicate: boolean;
}

const phoneSim = join(binDir, "zunda-phone-sim");
let display: VirtualDisplay;

beforeAll(async () => {
  display = await startDisplay();
});
afterAll(() => display?.stop());

describe("pairing a phone through the window", () => {
  it("pairs from the payload of start_pairing and lists the phone's record", async () => {
    expect(existsSync(phoneSim), `falta ${phoneSim}`).toBe(true);
    const win = await startProgram(display);
    try {
      const started = await win.step<Reply<string>>(
        `return await window.__zundaInvoke("start_pairing", { host: "127.0.0.1" });`,
      );
      expect(started.ok, started.error).toBe(true);
      const payload = started.value ?? "";
      expect(JSON.parse(payload)).toMatchObject({ v: "zunda-desktop-pairing-v2", host: "127.0.0.1" });

      const record = { id: "prov-sim-1", nombre: "Ferretería El Tornillo", documento: "900123456" };
      const sim = spawnSync(phoneSim, [payload, "supplier", JSON.stringify(record)], {
        encoding: "utf8",
        timeout: START_MS,
      });
      expect(sim.status, sim.stderr).toBe(0);
      const outcome = JSON.parse(sim.stdout) as SimOutcome;
      expect(outcome.duplicate).toBe(false);

      // The last status read, ended or not: the expectation shows it.
      const status = await win.step<Reply<PairingStatus | null>>(`
        ${untilInPage}
        let s;
        await until(async () => {
          s = await window.__zundaInvoke("pairing_status", {});
          return !s.ok || (s.value && s.value.phase !== "waiting" && s.value.phase !== "connected");
        }).catch(() => {});
        return s;
      `);
      expect(status).toEqual({ ok: true, value: { phase: "done", received: 1, sent: 0, error: null } });

      const listed = await win.step<Reply<ReceivedItem[]>>(
        `return await window.__zundaInvoke("list_received", { limit: 50 });`,
      );
      expect(listed.ok, listed.error).toBe(true);
      const item = (listed.value ?? []).find((i) => i.transferId === outcome.transferId);
      expect(item).toMatchObject({ payloadType: "supplier", sourceDeviceId: outcome.deviceId });
      expect(JSON.parse(item?.payloadJson ?? "null")).toEqual(record);

      const sync = await win.step<Reply<{ telefonos: { deviceId: string; name: string }[] }>>(
        `return await window.__zundaInvoke("sync_status", {});`,
      );
      expect(sync.value?.telefonos).toEqual([expect.objectContaining({ deviceId: outcome.deviceId, name: "Teléfono" })]);
      win.screenshot("pairing-window");
    } finally {
      await win.quit();
    }
  });
});
