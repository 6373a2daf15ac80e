// The tool screens in the real browser against the test host: the UVT converter,
// the loan, rate and savings tools, and the late-filing, correction and interest
// screens, with a result saved as a calculation record.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Browser, Locator, Page } from "playwright-core";
import { openPage, paste, railEntry } from "./support/browser";
import type { TestHost } from "./support/host";
import { CENTAVOS, expectKeyedSnapshots, keyStream, toolFields, typeKeyed } from "./support/whole_pesos";
import { runSteps } from "./support/form_steps";
import { startHostAndBrowser, stopHostAndBrowser } from "./support/stage";

// 10:00 in Bogotá; August 2026 has the verified moratorium rate.
const NOW = "2026-08-20T15:00:00.000Z";
// 21:00 in Bogotá, already the next day in UTC.
const EVENING = "2026-08-21T02:00:00.000Z";

let host: TestHost;
let browser: Browser;

beforeAll(async () => {
  [host, browser] = await startHostAndBrowser();
});
afterAll(() => stopHostAndBrowser(host, browser));

async function openTool(title: string, now = NOW): Promise<Page> {
  const page = await openPage(browser, host.url, { now });
  await railEntry(page, title).click();
  await page.locator(".herr-cab h2", { hasText: title }).waitFor();
  return page;
}

const result = (page: Page) => page.locator(".herr-res");
const headline = (page: Page) => page.locator(".res .res-valor").innerText();
const rows = (page: Page) =>
  page.$$eval(".res .desglose tr", (trs) => trs.map((tr) => Array.from(tr.children, (c) => (c.textContent ?? "").trim())));

async function calculations(): Promise<Record<string, unknown>[]> {
  const r = await host.invoke<{ payloadType: string; payloadJson: string }[]>("list_received", { limit: 100 });
  return (r.value ?? []).filter((i) => i.payloadType === "calculation").map((i) => JSON.parse(i.payloadJson));
}

describe("loan and instalments", () => {
  it("gives the worked example, saves it once per panel and lists it in the records", async () => {
    const page = await openTool("Préstamo y cuotas");
    expect(await result(page).innerText())
      .toBe("Escribe el valor, la tasa y el plazo para ver la cuota y la tabla de amortización.");
    const amount = page.getByLabel("Valor del préstamo");
    await amount.fill("10000000x");
    expect(await amount.inputValue()).toBe("10.000.000");
    await page.getByLabel("Tasa (%)").fill("24,5");
    await page.getByLabel("Plazo en meses").fill("12 meses");
    expect(await page.getByLabel("Plazo en meses").inputValue()).toBe("12");

    expect(await page.locator(".res .res-et").innerText()).toBe("Cuota mensual");
    expect(await headline(page)).toBe("$ 936.497");
    expect(await rows(page)).toEqual([
      ["Tasa efectiva mensual", "1,8429 %"], ["Total a pagar", "$ 11.237.960"], ["Total de intereses", "$ 1.237.960"],
    ]);
    expect(await page.locator(".res .fundamentos").innerText())
      .toBe("Cálculo financiero informativo: no corresponde a una norma tributaria.");
    const schedule = await page.$$eval(".amortizacion tr", (trs) => trs.map((tr) => Array.from(tr.children, (c) => c.textContent)));
    expect(schedule[0]).toEqual(["Mes", "Interés", "Abono a capital", "Saldo"]);
    expect(schedule[1]).toEqual(["1", "$ 184.291", "$ 752.206", "$ 9.247.794"]);
    expect(schedule).toHaveLength(13);

    const save = result(page).getByRole("button", { name: /historial/ });
    await save.click();
    await page.getByRole("button", { name: "Guardado en el historial" }).waitFor();
    expect(await save.isDisabled()).toBe(true);
    await page.getByLabel("Tasa (%)").fill("24");
    expect(await save.innerText()).toBe("Guardado en el historial");

    const saved = (await calculations()).find((c) => c.kind === "prestamo");
    expect(saved).toMatchObject({
      resultLabel: "Cuota mensual", resultAmount: 936497, ruleSetVersion: "redirazora",
      explanation: "Tasa efectiva mensual: 1,8429 % · Total a pagar: $ 11.237.960 · Total de intereses: $ 1.237.960",
      inputs: { monto: "10.000.000", tasa: "24,5", tipoTasa: "EA", meses: "12" },
    });
    expect(String(saved?.id)).toMatch(/^desk-[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    expect(saved?.createdAt).toBe(saved?.updatedAt);
    await railEntry(page, "Cálculos e historial").locator(".cuenta", { hasText: "1" }).waitFor();

    // The empty state ends the saved state; the filled form offers saving again.
    await page.getByLabel("Plazo en meses").fill("601");
    expect(await result(page).innerText()).toContain("Escribe el valor, la tasa y el plazo");
    await page.getByLabel("Plazo en meses").fill("600");
    expect(await page.getByRole("button", { name: "Guardar en el historial" }).isEnabled()).toBe(true);
  });
});

describe("rate conversion and savings", () => {
  it("gives the equivalences of 28 EA and keeps -100 EA empty", async () => {
    const page = await openTool("Conversión de tasas");
    await page.getByLabel("Tasa (%)").fill("28");
    expect(await headline(page)).toBe("28 %");
    expect(await rows(page)).toEqual([
      ["Efectiva mensual", "2,0785 %"], ["Nominal mensual vencida (anual)", "24,9417 %"],
      ["Efectiva diaria (365 días)", "0,0677 %"],
    ]);
    await page.getByLabel("Tasa (%)").fill("-100");
    expect(await result(page).innerText()).toBe("Escribe una tasa para ver sus equivalencias.");
  });

  it("projects the balance and then the contribution for a goal", async () => {
    const page = await openTool("Ahorro y metas");
    expect(await result(page).innerText()).toBe("Completa los datos para ver la proyección.");
    await page.getByLabel("Capital inicial").fill("1000000");
    await page.getByLabel("Aporte mensual").fill("200000");
    await page.getByLabel("Tasa (%)").fill("10");
    await page.getByLabel("Plazo en meses").fill("12");
    expect(await headline(page)).toBe("$ 3.608.107");
    expect(await rows(page)).toEqual([["Capital inicial + aportes", "$ 3.400.000"], ["Intereses ganados", "$ 208.107"]]);
    await page.getByLabel("¿Qué quieres calcular?").selectOption("meta");
    await page.getByLabel("Meta de ahorro").fill("5000000");
    expect(await page.locator(".res .res-et").innerText()).toBe("Aporte mensual requerido");
    expect(await headline(page)).toBe("$ 310.991");
    expect(await rows(page)).toEqual([["Meta", "$ 5.000.000"], ["Total aportado", "$ 3.731.898"]]);
    // The hidden contribution keeps its text.
    await page.getByLabel("¿Qué quieres calcular?").selectOption("saldo");
    expect(await page.getByLabel("Aporte mensual").inputValue()).toBe("200.000");
  });
});

describe("UVT converter", () => {
  it("asks for a quantity, converts both ways and copies the result", async () => {
    const page = await openTool("UVT y conversiones");
    await page.context().grantPermissions(["clipboard-read", "clipboard-write"], { origin: host.url });
    expect(await page.locator(".res.problema .res-titulo").innerText()).toBe("Falta información");
    expect(await page.locator(".res.problema .res-linea").innerText()).toBe("Escribe la cantidad a convertir.");
    expect(await page.getByLabel("Vigencia").inputValue()).toBe("2026");
    await page.getByLabel("Cantidad").fill("10");
    expect(await headline(page)).toBe("$ 523.740");
    expect(await page.locator(".res .res-exp").innerText()).toBe("10 UVT × $52.374 · UVT 2026, Resolución DIAN 000238 de 2025.");
    await page.getByRole("button", { name: "Copiar resultado" }).click();
    await page.getByRole("button", { name: "Copiado" }).waitFor();
    expect(await page.evaluate(() => navigator.clipboard.readText()))
      .toBe("Equivalencia en pesos: $ 523.740\n10 UVT × $52.374 · UVT 2026, Resolución DIAN 000238 de 2025.");

    await page.getByLabel("Convertir").selectOption("pesos_a_uvt");
    await page.getByLabel("Cantidad").fill("1.000.000");
    expect(await headline(page)).toBe("19,09");
    await page.getByRole("button", { name: "Guardar en el historial" }).click();
    await page.getByRole("button", { name: "Guardado en el historial" }).waitFor();
    const saved = (await calculations()).find((c) => c.kind === "uvt");
    expect(saved).toMatchObject({ resultLabel: "Equivalencia en UVT: 19,09", inputs: { cantidad: "1.000.000", direccion: "pesos_a_uvt", vigencia: "2026" } });
    expect(saved && "resultAmount" in saved).toBe(false);
  });
});

describe("figures exact, or too large to show", () => {
  const problem = (page: Page) => page.locator(".res.problema").evaluate((el) =>
    Array.from(el.querySelectorAll("p"), (p) => p.textContent));
  const AMOUNTS = "ZUNDA calcula con exactitud importes de hasta 90.071.992.547.409 pesos. Revisa el valor escrito.";

  it("converts UVT on the exact digits typed, and says when the pesos are too large", async () => {
    const page = await openTool("UVT y conversiones");
    const quantity = page.getByLabel("Cantidad");
    for (const [typed, figure, explanation] of [
      // A double would end this product in ,5 and round it up to 41.629.663.272.
      ["794853,615754", "$ 41.629.663.271", "794853.615754 UVT × $52.374 · UVT 2026, Resolución DIAN 000238 de 2025."],
      ["1719784483", "$ 90.071.992.512.642", "1719784483 UVT × $52.374 · UVT 2026, Resolución DIAN 000238 de 2025."],
      ["0,0000001", "$ 0", "0.0000001 UVT × $52.374 · UVT 2026, Resolución DIAN 000238 de 2025."],
    ]) {
      await quantity.fill(typed);
      expect(await headline(page)).toBe(figure);
      expect(await page.locator(".res .res-exp").innerText()).toBe(explanation);
    }
    for (const typed of ["999999999999999999", "123456789012345678901234"]) {
      await quantity.fill(typed);
      expect(await problem(page)).toEqual(["El valor es demasiado grande", AMOUNTS]);
      expect(await result(page).getByRole("button").count()).toBe(0);
    }
    await page.getByLabel("Convertir").selectOption("pesos_a_uvt");
    await quantity.fill("90.071.992.547.409");
    expect(await headline(page)).toBe("1.719.784.483,66");
    await quantity.fill("90.071.992.547.410");
    expect(await problem(page)).toEqual(["El valor es demasiado grande", AMOUNTS]);
    await page.context().close();
  });

  it("refuses a rate whose equivalences are too large, and shows a large one in full", async () => {
    const page = await openTool("Conversión de tasas");
    await page.getByLabel("Tipo de tasa").selectOption("NMV");
    await page.getByLabel("Tasa (%)").fill("1000000000");
    expect(await problem(page)).toEqual([
      "El valor es demasiado grande", "ZUNDA muestra con exactitud tasas de hasta 900.719.925.474 %. Revisa la tasa escrita.",
    ]);
    expect(await result(page).getByRole("button").count()).toBe(0);
    await page.getByLabel("Tipo de tasa").selectOption("EM");
    await page.getByLabel("Tasa (%)").fill("500");
    expect(await headline(page)).toBe("217.678.233.500 %");
    expect(await result(page).innerText()).not.toMatch(/e[+-]\d/);
    await page.context().close();
  });

  it("refuses a loan past the exact amounts", async () => {
    const page = await openTool("Préstamo y cuotas");
    await page.getByLabel("Valor del préstamo").fill("100000000000000");
    await page.getByLabel("Tasa (%)").fill("24,5");
    await page.getByLabel("Plazo en meses").fill("12");
    expect(await problem(page)).toEqual(["El valor es demasiado grande", AMOUNTS]);
    expect(await page.locator(".amortizacion").count()).toBe(0);
    await page.context().close();
  });
});

describe("sanction and interest screens", () => {
  it("late filing waits for its facts, then shows the engine's sanction and grounds", async () => {
    const page = await openTool("Sanción por extemporaneidad");
    const empty = "Completa las fechas y la base para ver la sanción con su desglose.";
    expect(await result(page).innerText()).toBe(empty);
    await page.getByLabel("Fecha de vencimiento").fill("2026-04-10");
    await page.getByLabel("Fecha de presentación").fill("2026-06-15");
    await page.getByLabel("Impuesto o retención a cargo").fill("abc");
    expect(await result(page).innerText()).toBe(empty);
    await page.getByLabel("Impuesto o retención a cargo").fill("10000000");
    expect(await page.locator(".res .res-et").innerText()).toBe("Sanción por extemporaneidad");
    expect(await headline(page)).toBe("$ 1.500.000");
    expect((await rows(page)).at(-1)).toEqual(["Sanción final", "", "$ 1.500.000"]);
    expect(await page.locator(".res .fundamentos").innerText()).toBe("Fundamento: Art. 641 E.T. · Art. 639 E.T.");

    await page.getByLabel("Actuación de la DIAN").selectOption("no_se");
    expect(await page.locator(".res.problema strong").innerText()).toBe("Falta saber si hubo emplazamiento o inspección");
    expect(await page.getByRole("button", { name: "Guardar en el historial" }).count()).toBe(0);

    await page.getByLabel("Actuación de la DIAN").selectOption("sin_emplazamiento");
    await page.getByLabel("Impuesto o retención a cargo").fill("9".repeat(25));
    expect(await page.locator(".res.problema strong").innerText()).toBe("El valor es demasiado grande");
  });

  it("correction that lowers what is due runs on the three dates alone", async () => {
    const page = await openTool("Sanción por corrección");
    await page.getByLabel("Efecto de la corrección").selectOption("disminuye_valor_a_pagar");
    expect(await page.getByLabel("Valor de la diferencia").count()).toBe(0);
    await page.getByLabel("Fecha de vencimiento").fill("2026-03-10");
    await page.getByLabel("Presentación de la declaración inicial").fill("2026-03-10");
    await page.getByLabel("Fecha de la corrección").fill("2026-05-20");
    await page.locator(".res.problema strong").waitFor();
  });

  it("interest suggests today's local date, shows $ 0 on the due date and refuses partial payments", async () => {
    const evening = await openTool("Intereses de mora", EVENING);
    expect(await evening.getByLabel("Fecha de pago").inputValue()).toBe("20/08/2026");

    const page = await openTool("Intereses de mora");
    await page.getByLabel("Saldo insoluto").fill("1000000");
    await page.getByLabel("Fecha de vencimiento").fill("2026-08-20");
    expect(await page.locator(".res .res-et").innerText()).toBe("Intereses moratorios");
    expect(await headline(page)).toBe("$ 0");
    expect((await rows(page)).length).toBeGreaterThan(0);
    await page.getByRole("button", { name: "Guardar en el historial" }).click();
    await page.getByRole("button", { name: "Guardado en el historial" }).waitFor();
    expect((await calculations()).find((c) => c.kind === "intereses")).toMatchObject({
      resultLabel: "Intereses moratorios", resultAmount: 0,
      inputs: { saldo: "1.000.000", vence: "2026-08-20", paga: "2026-08-20", abonosParciales: "no" },
    });

    await page.getByLabel("Hubo abonos parciales").check();
    await page.locator(".res.problema").waitFor();
    expect(await result(page).getByRole("button", { name: /historial/ }).count()).toBe(0);
  });
});

describe("whole-peso fields of the tools", () => {
  // The table's keys, some five hundred, typed one by one into each field: a busy machine is given the time they take.
  it.each(toolFields)("$screen, $field: typed key by key as the table says, pasted as typed", async (target) => {
    const page = await openTool(target.screen);
    await runSteps(page, target.setup);
    const field = page.getByLabel(target.field, { exact: true });
    const stream = keyStream();
    expectKeyedSnapshots(target.field, target, stream, await typeKeyed(page, field, target, stream));

    // Pasted, each reads as it does typed.
    await field.fill("");
    await paste(page, field, "1,500,000");
    await expect.poll(() => field.inputValue()).toBe("1,500,000");
    await result(page).locator(".res .res-valor").waitFor();
    const read = await headline(page);
    if (target.headline !== undefined) expect(read).toBe(target.headline);
    await field.fill("");
    await paste(page, field, CENTAVOS);
    await expect.poll(() => field.getAttribute("aria-invalid")).toBe("true");
    expect(await field.inputValue()).toBe(CENTAVOS);
    // No result, and so nothing to save, is made of a refused amount.
    await result(page).locator(".res.vacio-res").waitFor();
    expect(await result(page).getByRole("button", { name: /historial/ }).count()).toBe(0);
    await field.fill("");
    await field.pressSequentially("1");
    await paste(page, field, ",500,000");
    await field.blur();
    await expect.poll(() => field.inputValue()).toBe("1,500,000");
    expect(await headline(page)).toBe(read);
    await page.context().close();
  }, 600_000);

  it("steps its own undo list for the engine's undo and redo too, while a plain field keeps the engine's", async () => {
    const page = await openTool("Préstamo y cuotas");
    await runSteps(page, [["fill", "Tasa (%)", "24,5"], ["fill", "Plazo en meses", "12"]]);
    const field = page.getByLabel("Valor del préstamo", { exact: true });
    await field.pressSequentially("1500000");
    const read = await headline(page);
    for (const key of ["Home", "ArrowRight", "ArrowRight", "Backspace"]) await page.keyboard.press(key);
    await expect.poll(() => field.inputValue()).toBe("500.000");
    const taken = await headline(page);
    // The engine's own command, as its menu gives it: with its input events, or with none before the edit.
    const command = (name: string) => page.evaluate((c) => document.execCommand(c), name);
    const announced = (inputType: string) => field.evaluate((el, t) => el.dispatchEvent(new InputEvent("beforeinput", { inputType: t, bubbles: true, cancelable: true })), inputType);
    const stands = async () => ({ text: await field.inputValue(), figure: await headline(page),
      caret: await field.evaluate((el: HTMLInputElement) => [el.selectionStart, el.selectionEnd]) });
    await command("undo");
    expect(await stands()).toEqual({ text: "1.500.000", figure: read, caret: [2, 2] });
    await command("redo");
    expect(await stands()).toEqual({ text: "500.000", figure: taken, caret: [0, 0] });
    expect(await announced("historyUndo")).toBe(false);
    expect(await stands()).toEqual({ text: "1.500.000", figure: read, caret: [2, 2] });
    expect(await announced("historyRedo")).toBe(false);
    expect(await stands()).toEqual({ text: "500.000", figure: taken, caret: [0, 0] });
    // Nothing left to redo: the text stands.
    await page.keyboard.press("Control+Shift+Z");
    expect(await field.inputValue()).toBe("500.000");
    const rate = page.getByLabel("Tasa (%)");
    await rate.click();
    await rate.press("End");
    await rate.pressSequentially("7");
    await rate.press("Control+z");
    expect(await rate.inputValue()).toBe("24,5");
    await page.context().close();
  });

  it("keeps a hidden field's refused text, marked, for when it shows again", async () => {
    const page = await openTool("Ahorro y metas");
    await page.getByLabel("Aporte mensual").pressSequentially(CENTAVOS);
    await page.getByLabel("¿Qué quieres calcular?").selectOption("meta");
    await page.getByLabel("¿Qué quieres calcular?").selectOption("saldo");
    expect(await page.getByLabel("Aporte mensual").inputValue()).toBe(CENTAVOS);
    expect(await page.getByLabel("Aporte mensual").getAttribute("aria-invalid")).toBe("true");
    await page.context().close();
  });
});
