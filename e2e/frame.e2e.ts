// The page's frame in the real browser against the test host: the rail and its
// counts, the status line, the notices, and the home screen with the pairing
// panel and its QR code.
import { spawnSync } from "node:child_process";
import { mkdirSync, mkdtempSync, readFileSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Browser, Page } from "playwright-core";
import { strFromU8, unzipSync } from "fflate";
import { openPage, railEntry, pageStarted, shot } from "./support/browser";
import { startTestHost, type TestHost } from "./support/host";
import { repoRoot } from "./support/paths";
import { startHostAndBrowser, stopHostAndBrowser } from "./support/stage";

// 10:00 in Bogotá on a Tuesday.
const NOW = "2026-03-10T15:00:00.000Z";
const TODAY = "2026-03-10";
const MISSING = "todavía no está disponible";
const SHOTS = join(repoRoot, "build", "e2e-shots");

let host: TestHost;
let browser: Browser;

beforeAll(async () => {
  [host, browser] = await startHostAndBrowser();
  mkdirSync(SHOTS, { recursive: true });
});
afterAll(() => stopHostAndBrowser(host, browser));

async function openFrame(opts: Parameters<typeof openPage>[2] = {}): Promise<Page> {
  const page = await openPage(browser, host.url, { now: NOW, ...opts });
  await pageStarted(page);
  return page;
}

// Each rail entry as [label, count or null], top to bottom.
function railEntries(page: Page): Promise<[string, string | null][]> {
  return page.$$eval(".riel .entrada", (els) =>
    els.map((e) => [e.querySelector(".entrada-texto")?.textContent ?? "", e.querySelector(".cuenta")?.textContent ?? null]));
}

const footerText = (page: Page) => page.locator(".riel-pie").innerText();

describe("a fresh start", () => {
  it("shows the rail counts at 0, the unpaired status line and the version", async () => {
    const page = await openFrame();
    expect(await page.title()).toBe("ZADAZ Ovoderuziv");
    expect(await railEntries(page)).toEqual([
      ["Inicio", null],
      ["Facturas", "0"], ["Proveedores", "0"], ["Agenda y vencimientos", "0"], ["Cálculos e historial", "0"],
      ["Perfiles", "0"], ["Historial tributario", "0"], ["Recibir facturas", null],
      ["Retenciones", null], ["UVT y conversiones", null], ["Sanción por extemporaneidad", null],
      ["Sanción por corrección", null], ["Intereses de mora", null], ["Préstamo y cuotas", null],
      ["Conversión de tasas", null], ["Ahorro y metas", null],
    ]);
    expect(await page.locator(".riel .entrada.activa").innerText()).toBe("Inicio");

    const link = page.locator(".riel-pie .enlace");
    expect(await link.innerText()).toBe("Teléfono sin vincular");
    expect(await link.locator(".punto").getAttribute("class")).toBe("punto");
    const footer = await footerText(page);
    expect(footer).not.toContain("Olvidar teléfono");
    expect(footer).not.toContain("Última sincronización");
    expect(footer).not.toContain("cambio(s) esperan");
    expect(await page.locator(".riel-pie .version").innerText()).toBe("ZADAZ Ovoderuziv v0.1.2");

    expect(await page.locator(".hoja-cabeza h1").innerText()).toBe("Inicio");
    expect(await page.locator(".hoja-cabeza p").innerText()).toBe("Tu información de RUREV Aze, en el computador");
    const cardLine = page.locator(".planilla .estado-linea");
    expect(await cardLine.innerText()).toBe("Sin vincular");
    expect(await cardLine.locator(".punto").getAttribute("class")).toBe("punto encendido pulso");
    expect(await page.locator(".mes-resumen").innerText()).toContain("Aún no hay facturas con fecha de este mes.");
    expect(await page.locator(".proximos").innerText())
      .toContain("No hay pendientes con fecha próxima. Envía tu agenda desde el celular para verla aquí.");

    // With no private network both ways to start a pairing stay disabled.
    const interfaces = await host.invoke<unknown[]>("list_lan_interfaces");
    const none = interfaces.ok && interfaces.value?.length === 0;
    expect(await page.getByRole("button", { name: "Vincular teléfono" }).isDisabled()).toBe(none);
    expect(await page.getByRole("button", { name: "Generar código" }).isDisabled()).toBe(none);
    if (none) expect(await page.locator(".vinculo").innerText()).toContain("No encuentro una red local privada.");
  });

  it("opens every rail entry's screen under its title", async () => {
    const page = await openFrame();
    const cases: [string, string][] = [
      ["Facturas", "0 registros recibidos del teléfono"],
      ["Perfiles", "0 registros recibidos del teléfono"],
      ["Historial tributario", "Fotografías de tus cálculos: no se recalculan con reglas nuevas"],
      ["Retenciones", "ReteFuente, ReteIVA y pagos al exterior con el motor de RUREV Aze"],
      ["Intereses de mora", "Herramientas con reglas verificadas"],
      ["Inicio", "Tu información de RUREV Aze, en el computador"],
    ];
    for (const [label, subtitle] of cases) {
      await railEntry(page, label).click();
      expect(await page.locator(".hoja-cabeza h1").innerText()).toBe(label);
      expect(await page.locator(".hoja-cabeza p").innerText()).toBe(subtitle);
      expect(await page.locator('.riel [aria-current="page"]').innerText()).toContain(label);
      // A data section with no records shows the records browser's empty state.
      if (subtitle.endsWith("registros recibidos del teléfono"))
        expect(await page.locator(".hoja-cuerpo h2").first().innerText()).toBe(`Todavía no hay ${label.toLowerCase()}`);
    }
    // A home counter opens its section too.
    await page.locator(".resumen button", { hasText: "Agenda y vencimientos" }).click();
    expect(await page.locator(".hoja-cabeza h1").innerText()).toBe("Agenda y vencimientos");
  });

  it("looks right at 1280 by 800 and at the smallest window, 960 by 640", async () => {
    for (const viewport of [{ width: 1280, height: 800 }, { width: 960, height: 640 }]) {
      const page = await openFrame({ viewport });
      await page.screenshot({ path: join(SHOTS, `frame-home-${viewport.width}x${viewport.height}.png`) });
      // The narrow window takes the narrow rail; nothing of the sheet spills sideways.
      const rail = await page.locator(".riel").boundingBox();
      expect(rail?.width).toBe(viewport.width > 1040 ? 264 : 216);
      const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
      expect(overflow).toBe(0);
    }
  });
});

describe("saved records", () => {
  it("raise the rail and home counts and fill this month's summary", async (ctx) => {
    const user = await startTestHost();
    try {
      const save = (payloadType: string, payload: object, push = false) =>
        user.invoke("save_local_item", { payloadType, payloadJson: JSON.stringify(payload), push });
      const first = await save("invoice_capture", {
        id: "desk-f1", status: "borrador", origin: "manual", createdAt: NOW, updatedAt: NOW,
        fields: { issueDate: { value: "2026-03-02" }, subtotal: { value: 1000000 }, vat: { value: 190000 }, total: { value: 1190000 } },
      });
      if (!first.ok && String(first.error).includes(MISSING)) ctx.skip(`save_local_item aún no guarda: ${first.error}`);
      expect(first.ok).toBe(true);

      const page = await openPage(browser, user.url, { now: NOW });
      await pageStarted(page);
      const counts = async () => Object.fromEntries((await railEntries(page)).filter(([, c]) => c !== null));
      await expect.poll(counts).toMatchObject({ Facturas: "1", "Agenda y vencimientos": "0" });

      // Saved while the page is open: "Actualizar" reads them again.
      await save("workspace_profile", { id: "ws-1", displayName: "Tienda La 14", updatedAt: NOW });
      await save("organizer_item", {
        id: "desk-a1", title: "<b>Declarar</b> IVA", type: "deadline", status: "pending", localDate: "2026-03-02",
        profileId: "ws-1", createdAt: NOW, updatedAt: NOW,
      }, true);
      await save("organizer_item", { id: "desk-a2", title: "Reunión", type: "meeting", status: "pending", localDate: TODAY, priority: "high", createdAt: NOW, updatedAt: NOW });
      await save("organizer_item", { id: "desk-a3", title: "Hecha", status: "completed", localDate: TODAY, createdAt: NOW, updatedAt: NOW });
      // The button says "Actualizado ✓" for 2.5 s of real time, which a busy machine can spend
      // between the click and a look: what it said is kept from before the click.
      await page.evaluate(() => {
        const labels: string[] = [];
        const button = () => document.querySelector(".riel-pie .pie-botones button");
        new MutationObserver(() => labels.push(button()?.textContent ?? "")).observe(
          document.querySelector(".riel-pie")!, { subtree: true, childList: true, characterData: true });
        (window as unknown as { refreshLabels: string[] }).refreshLabels = labels;
      });
      await page.getByRole("button", { name: "Actualizar" }).click();
      await expect.poll(() => page.evaluate(() => (window as unknown as { refreshLabels: string[] }).refreshLabels))
        .toContain("Actualizado ✓");
      await expect.poll(counts).toEqual({
        Facturas: "1", Proveedores: "0", "Agenda y vencimientos": "3", "Cálculos e historial": "0", Perfiles: "1",
        "Historial tributario": "0",
      });
      expect(await page.locator(".resumen").innerText()).toMatch(/^1\s+Facturas\s+0\s+Proveedores\s+3\s+Agenda/);
      expect(await page.locator(".mes-resumen p").innerText())
        .toBe("1 factura(s) · Subtotal 1.000.000 · IVA 190.000 · Total 1.190.000");
      expect(await footerText(page)).toContain("1 cambio(s) esperan al teléfono");

      const upcoming = page.locator(".proximos");
      expect(await upcoming.locator("h3").innerText()).toBe("Vencimientos y tareas · 1 vencido(s)");
      expect(await upcoming.innerText()).toContain("Última recepción: ");
      const rows = await upcoming.locator(".proximo").evaluateAll((els) => els.map((e) => ({
        dia: e.querySelector(".proximo-dia")?.textContent, mes: e.querySelector(".proximo-mes")?.textContent,
        titulo: e.querySelector(".proximo-titulo")?.textContent, perfil: e.querySelector(".proximo-perfil")?.textContent,
        pill: e.querySelector(".pastilla")?.textContent,
      })));
      expect(rows).toEqual([
        { dia: "2", mes: "mar", titulo: "<b>Declarar</b> IVA", perfil: "Tienda La 14", pill: "Vencido" },
        { dia: "10", mes: "mar", titulo: "Reunión", perfil: "Sin perfil", pill: "Alta" },
      ]);
      // A phone's text is shown as text, never as markup.
      expect(await upcoming.locator(".proximo-titulo b").count()).toBe(0);
      expect(await page.locator(".hoja-cuerpo").count()).toBe(1);
      await railEntry(page, "Agenda y vencimientos").click();
      expect(await page.locator(".hoja-cabeza p").innerText()).toBe("3 registros recibidos del teléfono");
    } finally {
      await user.stop();
    }
  });
});

describe("the upcoming items' pills", () => {
  it("are the shared pill: the overdue and soon fills, else paper or the alert colours of a high priority", async () => {
    const user = await startTestHost();
    try {
      const item = (id: string, title: string, localDate: string, priority?: string) => user.invoke("save_local_item", {
        payloadType: "organizer_item", push: false,
        payloadJson: JSON.stringify({ id, title, type: "task", status: "pending", localDate, priority, createdAt: NOW, updatedAt: NOW }),
      });
      for (const saved of await Promise.all([
        item("desk-p1", "Vencida", "2026-03-02", "high"), item("desk-p2", "Pronto", "2026-03-12"),
        item("desk-p3", "Urgente", "2026-03-25", "high"), item("desk-p4", "Más adelante", "2026-03-30"),
      ])) expect(saved.ok).toBe(true);
      const page = await openPage(browser, user.url, { now: NOW });
      const pills = page.locator(".proximos .proximo .pastilla");
      await expect.poll(() => pills.count()).toBe(4);
      const looks = await pills.evaluateAll((els) => els.map((e) => {
        const c = getComputedStyle(e);
        return [e.textContent, c.backgroundColor, c.color, c.fontSize, c.fontWeight, c.borderRadius, c.whiteSpace];
      }));
      const pill = ["12px", "600", "999px", "nowrap"];
      expect(looks).toEqual([
        ["Vencido", "rgb(248, 212, 207)", "rgb(142, 31, 20)", ...pill],
        ["Pendiente", "rgb(252, 231, 176)", "rgb(107, 70, 0)", ...pill],
        ["Alta", "rgb(251, 228, 225)", "rgb(163, 32, 21)", ...pill],
        ["Pendiente", "rgb(235, 239, 238)", "rgb(86, 100, 114)", ...pill],
      ]);
    } finally {
      await user.stop();
    }
  });
});

const raiseNotice = (page: Page, detail: Record<string, unknown>) =>
  page.evaluate((d) => window.dispatchEvent(new CustomEvent("zunda:aviso", { detail: d })), detail);

describe("notices", () => {
  it("close after 12 s, restart that time when replaced, and an error notice stays", async () => {
    const page = await openFrame({ installClock: true });
    // Stop the clock too, so a slow machine's real seconds never count toward the 12 s.
    // A busy machine may pass a near target before the call lands: aim again from the new now.
    for (let tries = 1; ; tries++) {
      try {
        await page.clock.pauseAt((await page.evaluate(() => Date.now())) + 1_000);
        break;
      } catch (e) {
        if (tries === 10 || !String(e).includes("to the past")) throw e;
      }
    }
    const notice = page.locator(".aviso");

    await raiseNotice(page, { texto: "Excel guardado en Descargas: ZUNDA_Todo_2026-03-10.xlsx", ruta: "/tmp/ZUNDA_Todo_2026-03-10.xlsx" });
    // Read out from the live region that stands from the start; the box leaves the reading to it.
    expect(await page.locator(".aviso-voz").innerText()).toBe("Excel guardado en Descargas: ZUNDA_Todo_2026-03-10.xlsx");
    expect(await notice.innerText()).toContain("Excel guardado en Descargas: ZUNDA_Todo_2026-03-10.xlsx");
    expect(await notice.getByRole("button", { name: "Mostrar en carpeta" }).count()).toBe(1);
    await page.clock.runFor(11_000);
    expect(await notice.count()).toBe(1);

    await raiseNotice(page, { texto: "<img src=x>Segundo aviso" });
    expect(await notice.innerText()).toBe("<img src=x>Segundo aviso");
    expect(await notice.locator("img").count()).toBe(0);
    expect(await notice.getByRole("button", { name: "Mostrar en carpeta" }).count()).toBe(0);
    await page.clock.runFor(2_000); // 13 s after the first, 2 s after the second
    expect(await notice.count()).toBe(1);
    await page.clock.runFor(10_100);
    expect(await notice.count()).toBe(0);

    await raiseNotice(page, { texto: "No se pudo guardar: disco lleno", error: true });
    await page.clock.runFor(60_000);
    expect(await notice.getAttribute("class")).toBe("aviso error");
    expect(await notice.innerText()).toBe("No se pudo guardar: disco lleno");
    await page.getByRole("button", { name: "Cerrar aviso" }).click();
    expect(await notice.count()).toBe(0);
  });

  it("'Descargar todo en Excel' saves the whole workbook to Downloads and says where", async () => {
    const page = await openFrame();
    await page.getByRole("button", { name: "Descargar todo en Excel" }).click();
    const notice = page.locator(".aviso");
    const text = await notice.innerText();
    const name = /^Excel guardado en Descargas: (ZUNDA_Todo_2026-03-10(?: \(\d+\))?\.xlsx)/.exec(text)?.[1];
    expect(name, text).toBeDefined();
    expect(await notice.getAttribute("class")).toBe("aviso");
    expect(await notice.getByRole("button", { name: "Mostrar en carpeta" }).count()).toBe(1);
    const files = unzipSync(new Uint8Array(readFileSync(join(host.user.downloads, name!))));
    const names = [...strFromU8(files["xl/workbook.xml"]).matchAll(/<sheet name="([^"]*)"/g)].map((m) => m[1]);
    expect(names).toEqual(["Agenda", "Mar 2026", "Abr 2026", "May 2026", "Leyenda"]);
  });
});

// zbarimg prints the symbol's text; --raw leaves out the "QR-Code:" prefix.
function decodeQr(file: string): string {
  const r = spawnSync("zbarimg", ["--raw", "-q", file], { encoding: "utf8" });
  expect(r.status, r.stderr).toBe(0);
  return r.stdout.replace(/\n$/, "");
}

// The code as drawn, in a file of this test's own (runs side by side share the
// screenshots' folder), and kept there to look at.
async function qrOnScreen(page: Page, name: string): Promise<string> {
  // With the sheet's entrance and the status dot's pulse stopped, the frame is still at
  // once: a busy machine's slow frames no longer hold the look at it.
  const image = await page.locator(".qr-marco").screenshot({ animations: "disabled" });
  writeFileSync(join(SHOTS, `${name}.png`), image);
  const file = join(mkdtempSync(join(tmpdir(), "zunda-qr-")), `${name}.png`);
  writeFileSync(file, image);
  return file;
}

// Answers some commands in place of the test host; the rest go through.
async function answerCommands(page: Page, answers: (cmd: string) => { value: unknown } | undefined): Promise<void> {
  await page.route("**/invoke", async (route) => {
    const { cmd } = JSON.parse(route.request().postData() ?? "{}") as { cmd: string };
    const a = answers(cmd);
    if (a === undefined) return route.continue();
    return route.fulfill({ contentType: "application/json", body: JSON.stringify({ ok: true, value: a.value }) });
  });
  await page.reload();
  await pageStarted(page);
}

// A pairing payload of the form the desktop writes: compact JSON, ASCII only.
const PAYLOAD = JSON.stringify({
  v: "zunda-desktop-pairing-v2", pairingId: "Qm3xT8aLw0ZkP4rJ9sVb2NcY", host: "192.168.1.20", port: 40213,
  expiresAt: "2026-03-10T15:10:00.000Z", desktopPublicKeyB64: "q1N0d3JtY2Z0b3ZlbGJ0c2NhbXBsZWtleWZvcnRlc3Q=",
  challengeHashB64: "Yy9VZ0lGQ0R3b1RjR0VqQkZ1c3VYbHJsSkZjV3ZkYmM=",
});

describe("the pairing panel", () => {
  // The machine's network and the pairing session stand in here: the test host's
  // machine has no private address, and the page is what is under test.
  it("shows a QR code that decodes to exactly the payload text and follows the pairing status", async () => {
    const page = await openFrame({ installClock: true });
    let phase = { phase: "waiting", received: 4, sent: 0, error: null as string | null };
    await answerCommands(page, (cmd) => {
      if (cmd === "list_lan_interfaces") return { value: [{ name: "Wi-Fi", host: "192.168.1.20", kind: "ipv4-private" }] };
      if (cmd === "start_pairing") return { value: PAYLOAD };
      if (cmd === "pairing_status") return { value: phase };
      if (cmd === "stop_pairing") return { value: null };
      return undefined;
    });
    expect(await page.getByLabel("Red local").locator("option").allInnerTexts()).toEqual(["Wi-Fi · 192.168.1.20"]);
    await page.getByRole("button", { name: "Generar código" }).click();
    await page.locator(".qr").waitFor();

    expect(await page.locator(".qr").getAttribute("width")).toBe("248");
    expect(decodeQr(await qrOnScreen(page, "frame-qr"))).toBe(PAYLOAD);
    expect(await page.locator(".qr-copia textarea").inputValue()).toBe(PAYLOAD);
    expect(await page.locator(".qr-copia summary").innerText()).toBe("¿No escanea? Copia el código");

    const cardLine = page.locator(".planilla .estado-linea");
    // The first status answer may already be in on a slow machine.
    expect(["Esperando que escanees el código…", "Esperando que escanees el código… · 4 guardados"])
      .toContain(await cardLine.innerText());
    expect(await page.locator(".riel-pie .enlace").innerText()).toBe("Esperando al teléfono");
    expect(await page.getByRole("button", { name: "Ver código" }).count()).toBe(1);

    await page.clock.runFor(1_000);
    await expect.poll(() => cardLine.innerText()).toBe("Esperando que escanees el código… · 4 guardados");
    phase = { phase: "connected", received: 12, sent: 0, error: null };
    await page.clock.runFor(1_000);
    await expect.poll(() => cardLine.innerText()).toBe("Teléfono conectado, recibiendo datos… · 12 guardados");
    phase = { phase: "done", received: 12, sent: 0, error: null };
    await page.clock.runFor(1_000);
    await expect.poll(() => cardLine.innerText()).toBe("Transferencia completada");
    expect(await page.locator(".exito-vista").innerText()).toBe("12 elemento(s) guardados");
    expect(await page.getByRole("button", { name: "Vincular de nuevo" }).count()).toBe(1);
    expect(await page.locator(".riel-pie .enlace").innerText()).toBe("Última sincronización lista");

    // The poll stopped on "done": a later answer changes nothing.
    phase = { phase: "error", received: 0, sent: 0, error: "cancelado" };
    await page.clock.runFor(3_000);
    expect(await cardLine.innerText()).toBe("Transferencia completada");

    // A new code, then "Cancelar": back to no code.
    phase = { phase: "waiting", received: 0, sent: 0, error: null };
    await page.getByRole("button", { name: "Vincular de nuevo" }).click();
    await page.getByRole("button", { name: "Cancelar" }).click();
    expect(await cardLine.innerText()).toBe("Sin vincular");
    expect(await page.locator(".qr").count()).toBe(0);
    expect(await page.getByRole("button", { name: "Generar código" }).isEnabled()).toBe(true);
  });

  // Where the panel's columns stack, the code falls below the sheet's fold; once shown,
  // it is brought whole into view, so the phone can scan it at once.
  it.each([[1280, 800], [960, 640]])("brings the whole code into view once generated from the keyboard, at %d by %d", async (width, height) => {
    const page = await openFrame({ viewport: { width, height } });
    await answerCommands(page, (cmd) => {
      if (cmd === "list_lan_interfaces") return { value: [{ name: "Wi-Fi", host: "192.168.1.20", kind: "ipv4-private" }] };
      if (cmd === "start_pairing") return { value: PAYLOAD };
      if (cmd === "pairing_status") return { value: { phase: "waiting", received: 0, sent: 0, error: null } };
      if (cmd === "stop_pairing") return { value: null };
      return undefined;
    });
    const generate = page.getByRole("button", { name: "Generar código" });
    await expect.poll(() => generate.isEnabled()).toBe(true);
    await generate.focus();
    await page.keyboard.press("Enter");
    await page.locator(".qr").waitFor();
    // Once the sheet has settled: its body rises a few px as a screen opens.
    await page.evaluate(async () => {
      await Promise.all((document.querySelector(".hoja-cuerpo")?.getAnimations() ?? []).map((a) => a.finished.catch(() => undefined)));
      await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
    });
    const sheet = (await page.locator(".hoja-cuerpo").boundingBox())!;
    for (const what of [".qr", ".qr-marco"]) {
      const code = (await page.locator(what).boundingBox())!;
      expect(code.y, `${what} at ${width}: its top`).toBeGreaterThanOrEqual(sheet.y - 0.5);
      expect(code.y + code.height, `${what} at ${width}: its bottom`).toBeLessThanOrEqual(sheet.y + sheet.height + 0.5);
    }
    await shot(page, `inicio-codigo-${width}`);
    await page.context().close();
  });

  it("goes back to the idle panel when a new code cannot be started after an expired one", async () => {
    const page = await openFrame({ installClock: true });
    let starts = 0;
    await page.route("**/invoke", async (route) => {
      const { cmd } = JSON.parse(route.request().postData() ?? "{}") as { cmd: string };
      const reply = (body: unknown) => route.fulfill({ contentType: "application/json", body: JSON.stringify(body) });
      if (cmd === "list_lan_interfaces") return reply({ ok: true, value: [{ name: "Wi-Fi", host: "192.168.1.20", kind: "ipv4-private" }] });
      if (cmd === "start_pairing") {
        starts += 1;
        return reply(starts === 1 ? { ok: true, value: PAYLOAD } : { ok: false, error: "no se pudo abrir el puerto de vinculación" });
      }
      if (cmd === "pairing_status") return reply({ ok: true, value: { phase: "expired", received: 0, sent: 0, error: null } });
      return route.continue();
    });
    await page.reload();
    await pageStarted(page);
    await page.getByRole("button", { name: "Generar código" }).click();
    await page.locator(".qr").waitFor();
    await page.clock.runFor(1_000);
    await page.getByRole("button", { name: "Vincular de nuevo" }).waitFor();

    await page.getByRole("button", { name: "Vincular de nuevo" }).click();
    const card = page.locator(".planilla");
    await expect.poll(() => page.locator(".vinculo-texto .nota.error").innerText()).toBe("no se pudo abrir el puerto de vinculación");
    expect(await page.locator(".aviso.error .aviso-texto").innerText()).toBe("no se pudo abrir el puerto de vinculación");
    expect(await page.locator(".qr").count()).toBe(0);
    expect(await card.locator(".estado-linea").innerText()).toBe("Sin vincular");
    expect(await page.getByRole("button", { name: "Cancelar" }).count()).toBe(0);
    expect(await page.locator(".riel-pie .enlace").innerText()).not.toBe("Esperando al teléfono");
    expect(await page.getByRole("button", { name: "Generar código" }).isEnabled()).toBe(true);
  });

  it("shows a failed pairing's phase and its error text", async () => {
    const page = await openFrame({ installClock: true });
    await answerCommands(page, (cmd) => {
      if (cmd === "list_lan_interfaces") return { value: [{ name: "Wi-Fi", host: "192.168.1.20", kind: "ipv4-private" }] };
      if (cmd === "start_pairing") return { value: PAYLOAD };
      if (cmd === "pairing_status") return { value: { phase: "error", received: 0, sent: 0, error: "<i>clave</i> pública inválida" } };
      return undefined;
    });
    await page.getByRole("button", { name: "Generar código" }).click();
    await page.locator(".qr").waitFor();
    await page.clock.runFor(1_000);
    const card = page.locator(".planilla");
    await expect.poll(() => card.locator(".estado-linea").innerText()).toBe("No se pudo completar la vinculación");
    expect(await card.locator(".estado-linea .punto").getAttribute("class")).toBe("punto alerta");
    expect(await card.locator(".nota.error").innerText()).toBe("<i>clave</i> pública inválida");
    expect(await card.innerText()).toContain("El código aparece aquí");
  });

  it("pairs through the program's own start_pairing", async (ctx) => {
    const page = await openFrame();
    // Loopback stands in for the machine's private network.
    await answerCommands(page, (cmd) =>
      cmd === "list_lan_interfaces" ? { value: [{ name: "lo", host: "127.0.0.1", kind: "ipv4-private" }] } : undefined);
    const probe = await host.invoke("start_pairing", { host: "127.0.0.1" });
    if (!probe.ok && String(probe.error).includes(MISSING)) ctx.skip(`start_pairing aún no está: ${probe.error}`);
    await host.invoke("stop_pairing");

    await page.getByRole("button", { name: "Generar código" }).click();
    await page.locator(".qr").waitFor();
    const payload = await page.locator(".qr-copia textarea").inputValue();
    expect(payload).not.toBe("");
    expect(decodeQr(await qrOnScreen(page, "frame-qr-real"))).toBe(payload);
    await expect.poll(() => page.locator(".planilla .estado-linea").innerText()).toContain("Esperando que escanees el código…");
    await page.getByRole("button", { name: "Cancelar" }).click();
    expect(await page.locator(".planilla .estado-linea").innerText()).toBe("Sin vincular");
  });
});
