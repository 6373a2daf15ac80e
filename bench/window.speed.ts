// The records browser with 5,000 invoices in the real window under Xvfb: the
// longest stall of the page's thread, and the longest gap between frames, while
// the sync polls answer, and while the whole listing is read again ("Actualizar", as a poll does when the phone has sent
// something), against one frame of 16 ms. The polls are watched for 40 s, past
// the moments WebKit's own timers of 30 s come due. Figures only; nothing fails
// on time.
import { afterAll, beforeAll, describe, it } from "vitest";
import { startTestHost } from "../e2e/support/host";
import { fillInvoices } from "../e2e/support/invoices";
import { measureFrameGaps, type FrameGaps } from "./frame_gaps";
import { freshHome } from "../e2e/support/paths";
import { startDisplay, startProgram, type ProgramWindow, type VirtualDisplay } from "../e2e/support/window";

let display: VirtualDisplay;
let win: ProgramWindow | undefined;

beforeAll(async () => {
  display = await startDisplay(1280, 800);
});
afterAll(async () => {
  await win?.quit();
  display?.stop();
});

// The table is left this long after its first row shows before anything is measured.
const SETTLE_MS = 1_500;

// The probe runs a script's text, so the measuring function goes in as its source.
const gapsScript = (ms: number, clicks: number[]) =>
  `return await (${measureFrameGaps.toString()})(${JSON.stringify({ ms, clicks })});`;

describe("window speed", () => {
  it("prints the frame gaps with 5,000 invoices shown", async () => {
    const user = freshHome();
    const host = await startTestHost(user);
    await fillInvoices(host, 5000);
    await host.stop();
    win = await startProgram(display, user);
    await win.step(`
      const entry = () => [...document.querySelectorAll(".riel .entrada")]
        .find((b) => b.querySelector(".entrada-texto")?.textContent === "Facturas");
      while (!entry()?.textContent?.includes("5000")) await new Promise((r) => setTimeout(r, 100));
      entry().click();
      while (document.querySelector(".navegador tbody tr") === null) await new Promise((r) => setTimeout(r, 50));
      // The frames right after the first row still finish drawing the table; the polls come after.
      await new Promise((r) => setTimeout(r, ${SETTLE_MS}));
      return true;
    `, 60_000);
    const polls = await win.step<FrameGaps>(gapsScript(40_000, []), 90_000);
    const reread = await win.step<FrameGaps>(gapsScript(6_000, [1_000, 3_500]), 60_000);
    const fmt = (ms: number) => `${ms.toFixed(1)} ms`;
    console.log(`window, polls with 5,000 rows shown:  longest main-thread stall ${fmt(polls.stall)}   ratio to 16 ms ${(polls.stall / 16).toFixed(2)}   goal <= 1   (longest frame gap ${fmt(polls.longest)}, typical ${fmt(polls.typical)}; longest six ${polls.top.join(", ")}; longest six stalls ${polls.stalls.map((x) => x.toFixed(0)).join(", ")})`);
    console.log(`window, listing of 5,000 read again:  longest main-thread stall ${fmt(reread.stall)}   (longest frame gap ${fmt(reread.longest)}, typical ${fmt(reread.typical)})`);
  });
});
