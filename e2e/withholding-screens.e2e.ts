// The withholding view drawn by the real page code in Chromium against the test
// host's store: amounts typed as whole pesos, results saved to the history and
// listed back, each tab's result column and card before and after its inputs,
// the ReteICA tab with a profile's municipalities, the history's filters,
// totals, exports and deletion in two presses.
import { readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Browser, Page } from "playwright-core";
import { clickRow, launchBrowser, nextNotice, openPage } from "./support/browser";
import { bundleModules } from "./support/bundle";
import type { TestHost } from "./support/host";
import { expectKeyedSnapshots, keyStream, typeKeyed, withholdingFields } from "./support/whole_pesos";
import { startHostAndBrowser, stopHostAndBrowser } from "./support/stage";

let host: TestHost;
let browser: Browser;
let page: Page;

const perfil = {
  id: "tax_profile:p1", tipo: "tax_profile", recibido: "2026-03-01T00:00:00Z",
  d: {
    id: "p1", legalName: "Mi Empresa SAS", documentNumber: "900111222",
    withholdingRoles: { incomeTaxAgent: "yes", vatWithholdingAgent: "unknown", icaWithholdingAgent: "unknown" },
    municipalities: [{ name: "Medellín", department: "Antioquia" }, { name: "Leticia", department: "Amazonas" }],
  },
};

beforeAll(async () => {
  const code = bundleModules(
    ["screens/withholding/withholding_view.tsx", "base/commands.ts", "node_modules/preact/dist/preact.mjs"], "zundaRetenciones",
  );
  const [stage, c] = await Promise.all([startHostAndBrowser(), code]);
  [host, browser] = stage;
  page = await openPage(browser, host.url, { now: "2026-03-05T15:00:00-05:00" });
  await page.addScriptTag({ content: c });
  await page.evaluate((p) => {
    type BundleModule = {
      render(v: unknown, el: HTMLElement): void; h(c: unknown, p: unknown): unknown; WithholdingView: unknown;
      listTaxHistory(): Promise<unknown[]>;
    };
    const m = (window as unknown as { zundaRetenciones: BundleModule }).zundaRetenciones;
    document.body.innerHTML = '<div id="ret"></div>';
    const w = window as unknown as { inicial: string; dibujar(): Promise<void> };
    w.inicial = "retefuente";
    w.dibujar = async () => {
      const historial = await m.listTaxHistory();
      m.render(m.h(m.WithholdingView, { inicial: w.inicial, perfiles: [p], proveedores: [], historial, recargar: () => void w.dibujar() }),
        document.getElementById("ret")!);
    };
    window.addEventListener("zunda:tributario", () => void w.dibujar());
    return w.dibujar();
  }, perfil);
});
afterAll(() => stopHostAndBrowser(host, browser));

const view = () => page.locator("#ret");
const pestana = (nombre: string | RegExp) => page.getByRole("tab", { name: nombre });
const save = () => page.getByRole("button", { name: /Guardad?o? en el historial|Guardar en el historial/ });
const card = () => page.locator(".ret-tarjeta");
const CLOSING = "ZUNDA no muestra un valor cuando falta algo que cambia el resultado.";
const headline = () => card().locator(".ret-grande").innerText();
// A block's card opens with its title and explanation, what to do when there is an alternativa, and the closing line
// (the card's own paragraphs, under its headline and in its body).
const expectBlock = (titulo: string, explicacion: string, alternativa?: string) => {
  const lines = [titulo, explicacion, ...(alternativa !== undefined ? [`Qué hacer: ${alternativa}`] : []), CLOSING];
  return expect.poll(async () => (await card().locator(":scope > div > p").allInnerTexts()).slice(0, lines.length)).toEqual(lines);
};
const cardTable = () => card().locator("tr").evaluateAll((trs) =>
  Object.fromEntries(trs.map((tr) => [tr.querySelector("th")?.textContent ?? "", tr.querySelector("td")?.textContent ?? ""])));

describe("withholding calculators", () => {
  it("keeps whole pesos in the base, saves a ReteFuente result and re-enables saving only on a real edit", async () => {
    await expect.poll(() => pestana("ReteFuente").getAttribute("aria-selected")).toBe("true");
    const base = page.getByLabel("Base (antes de IVA)");
    await expect.poll(headline).toBe("Faltan 2 datos que cambian el resultado");
    // Centavos are refused, never folded into the digits.
    // Typed key by key: the field groups the digits as they come, and keeps the decimal part as typed.
    for (const [withCentavos, seen] of [["1.500.000,75", "1.500.000,75"], ["1500000,5", "1.500.000,5"]]) {
      await base.fill("");
      await base.pressSequentially(withCentavos);
      await expect.poll(() => base.inputValue()).toBe(seen);
      await expect.poll(() => view().innerText()).toContain("Escribe la base en pesos enteros, sin centavos.");
      await expect.poll(() => save().count()).toBe(0);
      await expect.poll(headline).toBe("Faltan 2 datos que cambian el resultado");
    }
    // Commas in groups of three are thousands: typed key by key, they stay as typed and read as whole pesos.
    await base.fill("");
    await base.pressSequentially("1,500,000");
    await expect.poll(() => base.inputValue()).toBe("1,500,000");
    await expect.poll(() => view().innerText()).not.toContain("sin centavos");
    await expect.poll(() => page.locator(".ret-tarjeta").innerText()).not.toBe("Escribe la base para calcular");
    await base.fill("");
    await base.pressSequentially("1.500.000");
    await expect.poll(() => base.inputValue()).toBe("1.500.000");
    await expect.poll(() => view().innerText()).not.toContain("sin centavos");
    await page.getByLabel("Proveedor", { exact: true }).fill("Panadería Sol");
    await page.getByLabel("NIT o documento del proveedor").fill("800.123.456");
    await page.getByLabel("Nota para el historial").fill("factura 12; pagada");
    await save().click();
    await expect.poll(() => pestana("Historial (1)").count()).toBe(1);
    await expect.poll(() => save().innerText()).toBe("Guardado en el historial");
    await expect.poll(() => save().isDisabled()).toBe(true);
    await page.getByLabel("Proveedor", { exact: true }).fill("Panadería Sol y Luna");
    await expect.poll(() => save().isDisabled()).toBe(true);
    await base.fill("2.000.000");
    await expect.poll(() => save().innerText()).toBe("Guardar en el historial");
    await expect.poll(() => save().isDisabled()).toBe(false);
  });

  it("calculates ReteIVA on the VAT, saves it, and starts again from the initial form after leaving the tab", async () => {
    await pestana("ReteIVA").click();
    await expect.poll(() => page.locator("#ret option", { hasText: "Sin perfil · respondo aquí" }).count()).toBe(1);
    await page.getByLabel("¿El pagador es agente de retención de IVA?").selectOption("yes");
    await page.getByLabel("Supuesto de la operación").selectOption("general");
    await page.getByLabel("IVA de la operación").pressSequentially("100000");
    await expect.poll(() => page.locator(".ret-tarjeta .ret-grande").innerText()).toBe("$ 15.000");
    await expect.poll(() => page.locator(".ret-tarjeta").innerText()).toContain("15 %");
    await save().click();
    await expect.poll(() => pestana("Historial (2)").count()).toBe(1);
    await pestana("ReteICA").click();
    await pestana("ReteIVA").click();
    await expect.poll(() => page.getByLabel("Supuesto de la operación").inputValue()).toBe("");
    await expect.poll(() => page.getByLabel("Fecha del pago o abono en cuenta").inputValue()).toBe("05/03/2026");
  });

  it("shows ReteICA as not determined for a profile's loaded municipality and never offers to save it", async () => {
    await pestana("ReteICA").click();
    // As first shown: the missing municipality's card, no detail panel, and the line about amounts.
    await expectBlock(
      "Falta el municipio",
      "La ReteICA la fija cada municipio. Sin saber dónde se causa el impuesto no hay norma que aplicar, y ZUNDA no usa la del municipio del pagador por defecto.",
    );
    expect(await page.locator(".ret-ica").count()).toBe(0);
    expect(await page.locator(".ret-resultado > p.nota").innerText()).toBe("Esta pantalla solo guarda en el historial los cálculos que llegan a un importe.");
    expect(await save().count()).toBe(0);
    await page.getByLabel("Base del pago (antes de IVA)").pressSequentially("2000000");
    await expect.poll(headline).toBe("Falta el municipio");
    await page.getByLabel("Perfil que paga").selectOption("p1");
    await expect.poll(() => page.getByLabel("Municipio donde se causa el impuesto").inputValue()).toBe("05001");
    await expect.poll(() => view().innerText()).toContain(
      "Sugerido del perfil. El perfil declara Leticia, Amazonas: ZUNDA todavía no lo tiene cargado. Este municipio aún no se puede calcular.",
    );
    await expect.poll(headline).toBe("ReteICA: No determinada");
    await expect.poll(cardTable).toMatchObject({ Regla: "ReteICA — Medellín (Acuerdo 093 de 2023) · Medellín" });
    expect((await cardTable()).RuleSet).toMatch(/^RETEICA_05001 · v\S+ · vigente desde \d{4}-\d{2}-\d{2}$/);
    await expect.poll(() => page.locator(".ret-ica details").first().getAttribute("open")).toBe("");
    // The panel says once, first, that the municipal research is pending.
    await expect.poll(() => page.locator(".ret-ica > :first-child").innerText()).toContain("La investigación de las normas municipales de ICA está pendiente.");
    await expect.poll(() => page.locator(".ret-ica").getByText("está pendiente", { exact: false }).count()).toBe(1);
    await expect.poll(() => save().count()).toBe(0);
  });
});

describe("the result column", () => {
  const freshRetefuente = async () => {
    await pestana("ReteIVA").click();
    await pestana("ReteFuente").click();
    await expect.poll(headline).toBe("Faltan 2 datos que cambian el resultado");
  };

  // With no base typed, a block still shows its card; the save control waits for the base.
  it.each([
    {
      caso: "a date in the suspension", step: ["fill", "Fecha del pago o abono en cuenta", "15/06/2026"],
      block: [
        "El Decreto 572 de 2025 estaba suspendido en esa fecha",
        "Entre el 8 de mayo y el 30 de junio de 2026 los artículos 2 a 8 del Decreto 572 de 2025 estuvieron suspendidos provisionalmente por el Consejo de Estado (auto del 7 de mayo de 2026, expediente 11001-03-27-000-2025-00055-00, interno 30229; la Sección Cuarta revocó la suspensión el 2 de junio de 2026 y los efectos se restablecieron el 1 de julio de 2026). En ese lapso la DIAN instruyó aplicar las bases y tarifas del Decreto 1625 de 2016 anteriores al Decreto 572 —27 UVT en compras y 4 UVT en servicios, entre otras— y ZUNDA no tiene cargada esa matriz. Calcular con las bases de 10 y 2 UVT daría un importe plausible y equivocado.",
        "Si tienes que resolver una operación de ese período, aplica las bases del Decreto 1625 de 2016 anteriores al Decreto 572 y déjalo documentado. ZUNDA no las tiene cargadas y prefiere no darte una cifra a que sea la equivocada.",
      ],
    },
    {
      // The payments-abroad tab calculates what this stop refuses, so the card sends the user there.
      caso: "a supplier abroad", step: ["select", "¿Dónde está domiciliado el proveedor?", "foreign"],
      block: [
        "Pago al exterior",
        "Los pagos a beneficiarios del exterior tienen una matriz distinta (tarifas por tipo de renta, convenios de doble imposición y otras reglas). ZUNDA la calcula aparte y no va a aplicarle la matriz doméstica.",
        "Calcúlalo en la pestaña Pagos al exterior.",
      ],
      help: "Los pagos al exterior se calculan en la pestaña Pagos al exterior",
    },
  ] as const)("shows ReteFuente's card for $caso with no base", async ({ step: [action, label, value], block, help }) => {
    await freshRetefuente();
    const field = page.getByLabel(label);
    await (action === "fill" ? field.fill(value) : field.selectOption(value));
    await expectBlock(...block);
    expect(await save().count()).toBe(0);
    if (help !== undefined) expect(await view().innerText()).toContain(help);
  });

  it("shows ReteFuente's placeholder only with no base and no block, and names the rule of an amount by its ids", async () => {
    await freshRetefuente();
    const simple = page.getByLabel("¿El perfil que paga está en el régimen SIMPLE de tributación?");
    await simple.selectOption("yes");
    await expect.poll(() => card().innerText()).toBe("Escribe la base para calcular");
    expect(await page.locator(".ret-tarjeta.problema").count()).toBe(0);
    expect(await save().count()).toBe(0);
    await page.getByLabel("Base (antes de IVA)").pressSequentially("1000000");
    await expect.poll(headline).toBe("$ 0");
    await expect.poll(() => save().count()).toBe(1);
    await simple.selectOption("no");
    await page.getByLabel("¿El perfil que paga es agente de retención en la fuente a título de renta?").selectOption("yes");
    await expect.poll(() => card().locator(".ret-grande + p").innerText()).toBe("Retención a practicar.");
    await expect.poll(cardTable).toMatchObject({
      Regla: "Servicio general no calificado · RF_SERVICE_GENERAL_DOMESTIC_v1",
      RuleSet: "RETEFUENTE_NACIONAL_DOMESTICA · v2026.08.1 · vigente desde 2025-06-01",
    });
  });

  it("shows ReteIVA's card before any VAT is typed, and its save control once a case is chosen", async () => {
    await pestana("ReteIVA").click();
    await expectBlock(
      "Falta confirmar si actúas como agente de retención de IVA",
      "Sin la calidad de agente de retención de IVA (art. 437-2 E.T.) no hay obligación de practicarla. Se declara en el perfil tributario.",
    );
    expect(await save().count()).toBe(0);
    await page.getByLabel("¿El pagador es agente de retención de IVA?").selectOption("yes");
    await expect.poll(headline).toBe("Falta el supuesto de la operación");
    expect(await save().count()).toBe(0);
    const supuesto = page.getByLabel("Supuesto de la operación");
    await supuesto.selectOption("general");
    await expect.poll(headline).toBe("Falta el IVA de la operación");
    await expect.poll(() => save().count()).toBe(1);
    await expect.poll(cardTable).toMatchObject({ Regla: "Caso general · Art. 437-1 E.T.", RuleSet: "RETEIVA_NACIONAL · v2026.08.1 · vigente desde 2020-01-01" });
    // A case with no reference shows its label alone.
    await supuesto.selectOption("otro_no_se");
    await expect.poll(cardTable).toMatchObject({ Regla: "Otro / no sé", RuleSet: "RETEIVA_NACIONAL · v2026.08.1 · vigente desde 2020-01-01" });
  });

  it("shows the payments-abroad card and its save control from the start", async () => {
    await pestana("Pagos al exterior").click();
    await expect.poll(headline).toBe("Falta el concepto del pago");
    await expect.poll(() => save().count()).toBe(1);
    await page.getByLabel("Concepto del pago").selectOption("general_408");
    await expect.poll(cardTable).toMatchObject({
      Regla: "Intereses, honorarios, regalías, arrendamientos, servicios, software · art. 408 inc. 1",
      RuleSet: "RETENCION_PAGOS_EXTERIOR · v2026.08.1",
    });
    await page.getByLabel("Tratamiento").selectOption("con_convenio");
    await page.getByLabel("País del beneficiario").selectOption("ES");
    await page.getByLabel("Tarifa que fija el convenio (%) — la pones tú").fill("10");
    await expect.poll(cardTable).toMatchObject({ Regla: "Convenio — España", RuleSet: "RETENCION_PAGOS_EXTERIOR · v2026.08.1 · vigente desde 2008-10-23" });
    expect(await save().count()).toBe(1);
  });
});

describe("the whole-peso bases", () => {
  // Each tab's amount field, with the choices that bring its card to the amount, typed key by key
  // as the table says. The row that shows the amount read, where the card has one (no
  // municipality's ReteICA is determined yet, so its card shows none).
  const rowOf: Record<string, string> = { ReteFuente: "Base", ReteIVA: "IVA de la operación", "Pagos al exterior": "Base" };
  it.each(withholdingFields)("$screen, $field: typed key by key as the table says", async (target) => {
    await pestana(target.screen).click();
    for (const [, select, value] of target.setup) await page.getByLabel(select).selectOption(value);
    const field = page.getByLabel(target.field, { exact: true });
    const stream = keyStream();
    expectKeyedSnapshots(target.screen, target, stream, await typeKeyed(page, field, target, stream));
    const row = rowOf[target.screen];
    await field.fill("");
    await field.pressSequentially("1,500,000");
    await expect.poll(async () => (row === undefined ? undefined : (await cardTable())[row])).toBe(row === undefined ? undefined : "$ 1.500.000");
  }, 600_000);
});

describe("tax history", () => {
  const filas = () => page.locator(".hist-cuerpo table.tabla > tbody > tr");

  it("lists, filters, totals and exports the saved rows", async () => {
    await page.evaluate(() => {
      const w = window as unknown as { inicial: string; dibujar(): Promise<void> };
      w.inicial = "historial";
      return w.dibujar();
    });
    await expect.poll(() => pestana("Historial (2)").getAttribute("aria-selected")).toBe("true");
    await expect.poll(() => filas().count()).toBe(2);
    await expect.poll(() => page.getByRole("status").innerText()).toContain("$ 15.000");
    await page.getByPlaceholder("Buscar proveedor, NIT, concepto o nota").fill("PANADERÍA");
    await expect.poll(() => filas().count()).toBe(1);
    await page.getByPlaceholder("Buscar proveedor, NIT, concepto o nota").fill("panaderia");
    await expect.poll(() => view().innerText()).toContain("Ningún resultado con estos filtros.");
    await expect.poll(() => page.getByRole("button", { name: "Descargar CSV" }).isDisabled()).toBe(true);
    await page.getByPlaceholder("Buscar proveedor, NIT, concepto o nota").fill("");
    await page.getByLabel("Tributo").selectOption("reteica");
    await expect.poll(() => page.getByRole("status").innerText()).toContain("Retenido en lo filtrado $ 0");
    await page.getByLabel("Tributo").selectOption("");

    const notice = () => nextNotice(page).then((n) => n.texto);
    let text = notice();
    await page.getByRole("button", { name: "Descargar CSV" }).click();
    await expect(text).resolves.toBe("CSV guardado en Descargas: ZUNDA_Historial_tributario_2026-03-05.csv");
    const csv = readFileSync(join(host.user.downloads, "ZUNDA_Historial_tributario_2026-03-05.csv"));
    expect([...csv.subarray(0, 3)]).toEqual([0xef, 0xbb, 0xbf]);
    const lines = csv.toString("utf8").slice(1).split("\r\n");
    expect(lines).toHaveLength(4);
    expect(lines.some((l) => l.endsWith(';"factura 12; pagada"'))).toBe(true);
    text = notice();
    await page.getByRole("button", { name: "Descargar Excel" }).click();
    await expect(text).resolves.toBe("Excel guardado en Descargas: ZUNDA_Historial_tributario_2026-03-05.xlsx");
    expect(readdirSync(host.user.downloads).sort()).toEqual([
      "ZUNDA_Historial_tributario_2026-03-05.csv", "ZUNDA_Historial_tributario_2026-03-05.xlsx",
    ]);
  });

  it("shows a row's frozen result and removes it on the second press", async () => {
    await clickRow(filas().filter({ hasText: "Panadería Sol" }));
    const detalle = page.locator(".hist-detalle");
    await expect.poll(() => detalle.innerText()).toContain("Nota: factura 12; pagada");
    await expect.poll(() => detalle.innerText()).toContain("Es una fotografía del cálculo de ese día: no se recalcula.");
    await page.getByRole("button", { name: "Quitar del historial" }).click();
    await expect.poll(() => filas().count()).toBe(2);
    await page.getByRole("button", { name: "Confirmar: quitar del historial" }).click();
    await expect.poll(() => filas().count()).toBe(1);
    await expect.poll(() => detalle.count()).toBe(0);
    await expect.poll(() => pestana("Historial (1)").count()).toBe(1);
  });
});

describe("a row saved by a newer version", () => {
  it("lists and opens with the notice instead of its result", async () => {
    const row = {
      id: "00000000-0000-4000-8000-000000000001", tributo: "retefuente", operationDate: "2026-02-01", calculatedAt: "2026-02-01T10:00:00.000Z",
      concept: "Servicios", baseMinor: 100000000, rate: 0.04, amountMinor: 4000000, state: "PRODUCTIVE_VERIFIED", blocked: false,
      ruleset: null, rulesetVersion: null, profileId: null, profileName: null, supplierName: "Futuro SAS", supplierDocument: null, note: null,
      snapshotJson: JSON.stringify({ snapshotVersion: 3, tributo: "retefuente" }),
    };
    await expect(host.invoke("save_tax_snapshot", { rowJson: JSON.stringify(row) })).resolves.toMatchObject({ ok: true });
    await page.evaluate(() => window.dispatchEvent(new Event("zunda:tributario")));
    const line = page.locator(".hist-cuerpo table.tabla > tbody > tr", { hasText: "Futuro SAS" });
    await expect.poll(() => line.innerText()).toContain("$ 1.000.000");
    await line.click();
    await expect.poll(() => page.locator(".hist-detalle").innerText()).toContain(
      "Este registro se guardó con una versión más reciente de ZUNDA o está dañado. Actualiza el programa para verlo; no se modificó.",
    );
  });
});
