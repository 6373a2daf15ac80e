// The collection screen drawn by the real page code in Chromium against the
// test host: a code is created, a package sent to it is imported once into the
// store, the keys are backed up to Downloads and restored into an empty key
// store, and the keys are changed. The private keys rest sealed for the user
// by the desktop side, and open again after the page restarts.
import { existsSync, statSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Browser, Page } from "playwright-core";
import { nextNotice, openPage } from "./support/browser";
import { bundleModules } from "./support/bundle";
import type { TestHost } from "./support/host";
import { startHostAndBrowser, stopHostAndBrowser } from "./support/stage";

let host: TestHost;
let browser: Browser;
let page: Page;

const bundle = () => bundleModules(
  ["screens/collection/collection_screen.tsx", "collection/sender.fixture.ts", "node_modules/preact/dist/preact.mjs"], "zundaRecibir",
);

type BundleModule = {
  render(v: unknown, el: HTMLElement): void;
  h(c: unknown, p: unknown): unknown;
  CollectionScreen: unknown;
  buildPackage(content: unknown, pubB64: string): string;
};

// A fresh screen, as the shell builds it each time the user opens it.
const showScreen = () => page.evaluate(() => {
  const m = (window as unknown as { zundaRecibir: BundleModule }).zundaRecibir;
  document.body.innerHTML = '<div id="rec"></div>';
  const el = document.getElementById("rec")!;
  m.render(null, el);
  m.render(m.h(m.CollectionScreen, { recibidas: 0 }), el);
});

const packageForActiveKey = (content: unknown) => page.evaluate((c) => {
  const m = (window as unknown as { zundaRecibir: BundleModule }).zundaRecibir;
  const active = JSON.parse(localStorage.getItem("zunda.recopilar.duenio.v1")!) as { pubB64: string };
  return m.buildPackage(c, active.pubB64);
}, content);

const screenText = () => page.locator("#rec").innerText();
const codeBox = () => page.getByLabel("Código de recopilación", { exact: true });
const button = (name: string) => page.getByRole("button", { name, exact: true });

beforeAll(async () => {
  const [stage, code] = await Promise.all([startHostAndBrowser(), bundle()]);
  [host, browser] = stage;
  page = await openPage(browser, host.url, { now: "2026-03-05T15:00:00-05:00" });
  await page.context().grantPermissions(["clipboard-read", "clipboard-write"], { origin: host.url });
  await page.addScriptTag({ content: code });
  await showScreen();
});
afterAll(() => stopHostAndBrowser(host, browser));

describe("collection screen", () => {
  it("offers creation only, then shows the new code and copies it", async () => {
    await expect(page.getByLabel("Paquete de facturas").isDisabled()).resolves.toBe(true);
    await expect(page.locator("#rec").getByText("Guardar respaldo").count()).resolves.toBe(0);
    await page.getByLabel("Nombre que verán quienes envían").fill("Tienda   La Sur");
    await button("Crear mi código").click();
    await expect(codeBox().inputValue()).resolves.toMatch(/^ZIRUDURU2/);
    await page.getByText("Tus claves actuales todavía no tienen respaldo.").waitFor();
    const notice = nextNotice(page);
    await button("Copiar código").click();
    await expect(notice).resolves.toEqual({ texto: "Código copiado. Envíaselo a quienes te mandarán facturas." });
  });

  it("keeps the private key sealed in local storage, and the code opens packages after a restart", async () => {
    const code = await codeBox().inputValue();
    const stored = await page.evaluate(() => {
      const found: string[] = [];
      const walk = (v: unknown) => {
        if (Array.isArray(v)) v.forEach(walk);
        else if (v !== null && typeof v === "object") {
          for (const [k, x] of Object.entries(v)) k === "privB64" && typeof x === "string" ? found.push(x) : walk(x);
        }
      };
      for (let i = 0; i < localStorage.length; i++) walk(JSON.parse(localStorage.getItem(localStorage.key(i)!)!));
      return found.map((b64) => atob(b64).length);
    });
    expect(stored).toEqual([24 + 32 + 16]);  // nonce, sealed key and tag: never the 32 plain bytes
    const identifier = "com.revideduvaravaredirere.zunda.desktop";
    expect(statSync(join(host.user.home, ".local", "share", identifier, "zunda-sellado.key")).mode & 0o777).toBe(0o600);
    expect(existsSync(join(host.user.configDir, identifier, "zunda-sellado.key"))).toBe(false);

    await page.reload();
    await page.addScriptTag({ content: await bundle() });
    await showScreen();
    await expect(codeBox().inputValue()).resolves.toBe(code);
    await page.getByLabel("Paquete de facturas").fill(await packageForActiveKey({
      facturas: [{ fields: { invoiceNumber: { value: "FE-90" } } }], remitente: { nombre: "Luis" }, enviadoEn: "2026-03-04T10:00:00.000Z",
    }));
    await button("Importar facturas").click();
    await page.getByText("Se importaron 1 factura de Luis.", { exact: true }).waitFor();
  });

  it("imports a package once into the store and refuses it the second time", async () => {
    const text = await packageForActiveKey({
      facturas: [{ status: "analizada", fields: { invoiceNumber: { value: "FE-1" } } }, { id: "propio", fields: { invoiceNumber: { value: "FE-2" } } }],
      remitente: { nombre: "Ana <b>Ruiz</b>", correo: "ana@example.com" },
      enviadoEn: "2026-03-04T12:00:00.000Z",
    });
    const paste = page.getByLabel("Paquete de facturas");
    await paste.fill(text);
    const notice = nextNotice(page);
    await button("Importar facturas").click();
    await expect(notice).resolves.toEqual({ texto: "Facturas recibidas de Ana <b>Ruiz</b> <ana@example.com>: 2" });
    await page.locator("#rec .recibir-msg").getByText("Se importaron 2 facturas de Ana <b>Ruiz</b> <ana@example.com>.", { exact: true }).waitFor();
    await expect(paste.inputValue()).resolves.toBe("");

    const listed = await host.invoke<{ payloadType: string; payloadJson: string }[]>("list_received", { limit: 10 });
    const payloads = (listed.value ?? []).map((i) => ({ type: i.payloadType, d: JSON.parse(i.payloadJson) as Record<string, unknown> }))
      .filter((p) => (p.d.remitente as { nombre?: string }).nombre === "Ana <b>Ruiz</b>");
    expect(payloads.map((p) => p.type)).toEqual(["invoice_capture", "invoice_capture"]);
    expect(payloads.map((p) => p.d.id).sort()).toEqual([expect.stringMatching(/^rcv-[0-9a-f]{24}-0$/), expect.stringMatching(/^rcv-[0-9a-f]{24}-1$/)]);
    expect(payloads.every((p) => p.d.origin === "recibida" && p.d.updatedAt === "2026-03-04T12:00:00.000Z")).toBe(true);
    await expect(host.invoke("pending_to_phone")).resolves.toMatchObject({ ok: true, value: 0 });

    await paste.fill(text);
    await button("Importar facturas").click();
    await page.locator("#rec .recibir-msg.error").getByText("Este paquete ya se importó completo.", { exact: true }).waitFor();
    await paste.fill(text + " ");
    await expect(page.locator("#rec").getByText("Este paquete ya se importó completo.").count()).resolves.toBe(0);
  });

  it("hides the three passwords, offering only the backup's two to the password manager", async () => {
    const shape = (label: string) => page.getByLabel(label, { exact: true })
      .evaluate((i: HTMLInputElement) => [i.type, i.getAttribute("autocomplete")]);
    await expect(shape("Contraseña del respaldo (mínimo 12 caracteres)")).resolves.toEqual(["password", "new-password"]);
    await expect(shape("Repite la contraseña")).resolves.toEqual(["password", "new-password"]);
    await expect(shape("Contraseña del respaldo")).resolves.toEqual(["password", "off"]);
  });

  it("checks the passwords, then saves the backup to Downloads", async () => {
    const saveButton = button("Guardar respaldo");
    await page.getByLabel("Contraseña del respaldo (mínimo 12 caracteres)").fill("contraseña-1");
    await expect(saveButton.isDisabled()).resolves.toBe(true);
    await page.getByLabel("Repite la contraseña").fill("contraseña-2");
    await saveButton.click();
    await expect(screenText()).resolves.toContain("Las dos contraseñas no coinciden.");
    await page.getByLabel("Repite la contraseña").fill("contraseña-1");
    await saveButton.click();
    const file = join(host.user.downloads, "ZUNDA-respaldo-claves-2026-03-05.zuzazado");
    await page.getByText(/^Respaldo guardado en: /).waitFor();
    await expect(screenText()).resolves.toContain(`Respaldo guardado en: ${file}. Cópialo a un lugar fuera de este computador`);
    expect(existsSync(file)).toBe(true);
    await page.getByText(/Último respaldo: .+\. Claves guardadas: 1 \(anteriores: 0\)\./).waitFor();
    await expect(page.getByLabel("Repite la contraseña").inputValue()).resolves.toBe("");
  });

  it("restores the backup into an empty key store and gets the same code back", async () => {
    const before = await codeBox().inputValue();
    const file = join(host.user.downloads, "ZUNDA-respaldo-claves-2026-03-05.zuzazado");
    await page.evaluate(() => localStorage.clear());
    await showScreen();
    await expect(codeBox().count()).resolves.toBe(0);

    const big = join(host.user.home, "grande.zuzazado");
    writeFileSync(big, "x".repeat(1_000_001));
    await page.getByLabel("Archivo de respaldo (.zuzazado)").setInputFiles(big);
    await expect(screenText()).resolves.toContain("Ese archivo es demasiado grande para ser un respaldo de claves.");
    await expect(button("Restaurar").isDisabled()).resolves.toBe(true);

    await page.getByLabel("Archivo de respaldo (.zuzazado)").setInputFiles(file);
    await page.getByLabel("Contraseña del respaldo", { exact: true }).fill("otra-contraseña");
    await button("Restaurar").click();
    await page.getByText("La contraseña no es correcta, o el archivo está dañado o fue modificado.").waitFor();
    await page.getByLabel("Contraseña del respaldo", { exact: true }).fill("contraseña-1");
    await button("Restaurar").click();
    await page.getByText("Respaldo restaurado: 1 clave añadida. Vuelves a tener tu código de antes.").waitFor();
    await expect(codeBox().inputValue()).resolves.toBe(before);
  });

  it("changes the keys only after the confirmation", async () => {
    const before = await codeBox().inputValue();
    await button("Cambiar mis claves…").click();
    await button("Cancelar").click();
    await expect(codeBox().inputValue()).resolves.toBe(before);
    await button("Cambiar mis claves…").click();
    await button("Sí, generar código nuevo").click();
    await page.getByText("Listo: tienes un código nuevo.", { exact: false }).waitFor();
    await expect(codeBox().inputValue()).resolves.not.toBe(before);
    await expect(screenText()).resolves.toContain("Listo: tienes un código nuevo.");
    await page.getByText("Tus claves actuales todavía no tienen respaldo.").waitFor();
  });
});
