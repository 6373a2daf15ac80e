// The form kit's controls drawn by the page's own code in Chromium: how each is
// named, what it hands on as it is used, and what it keeps on screen.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Browser, Page } from "playwright-core";
import { launchBrowser, patient } from "./support/browser";
import { bundleModules } from "./support/bundle";

let browser: Browser;
let page: Page;

const kitBundle = () => bundleModules(
  ["base/fields/form_kit.tsx", "node_modules/preact/dist/preact.mjs", "node_modules/preact/hooks/dist/hooks.mjs"], "zundaKit");

beforeAll(async () => {
  const [b, code] = await Promise.all([launchBrowser(), kitBundle()]);
  browser = b;
  page = patient(await browser.newPage());
  await page.addScriptTag({ content: code });
  await page.evaluate(() => {
    type Props = Record<string, unknown>;
    type Kit = Record<string, unknown> & {
      h(c: unknown, p: Props | null, ...children: unknown[]): unknown; render(v: unknown, el: HTMLElement): void;
      useState<T>(v: T): [T, (v: T) => void];
    };
    const m = (window as unknown as { zundaKit: Kit }).zundaKit;
    const { h } = m;
    // The last value each control handed on, by control.
    const seen: Record<string, unknown> = {};
    (window as unknown as { seen: typeof seen }).seen = seen;
    const options = (pairs: string[][]) => pairs.map(([value, label]) => ({ value, label }));
    function Harness() {
      const state = (key: string, initial = "") => {
        const [value, set] = m.useState(initial);
        return { value, onChange: (v: string) => { seen[key] = v; set(v); } };
      };
      return h("div", null,
        h(m.TextInput, { label: "Nota para el historial", placeholder: "Nota (opcional)", ...state("nota") }),
        h(m.TextField, { label: "Plazo en meses", inputMode: "numeric", hint: "Solo cifras",
          keep: (t: string) => t.replace(/\D/g, ""), ...state("meses") }),
        h(m.SuggestField, { label: "Proveedor", placeholder: "Nombre o razón social", suggestions: ["Papelería Ana", "Hotel Ñandú"],
          ...state("proveedor") }),
        h(m.Select, { label: "Red local", options: options([["10.0.0.7", "eth0 · 10.0.0.7"], ["192.168.1.20", "Wi-Fi · 192.168.1.20"]]),
          ...state("red", "192.168.1.20") }),
        h(m.SelectField, { label: "Tipo de tasa", hint: "La que dice el contrato",
          options: options([["EA", "Efectiva anual (E.A.)"], ["NMV", "Nominal mensual vencida (N.M.V., anual)"]]), ...state("tasa", "EA") }),
        h(m.SelectField, { label: "¿Es autorretenedor?", hint: "Dato del perfil · por confirmar", pending: true,
          extra: h("span", { class: "nota" }, "Queda guardado en el historial."),
          options: [{ value: "sin_dato", label: "Sin dato", hidden: true }, ...options([["yes", "Sí"], ["no", "No"]])],
          ...state("autorretenedor", "sin_dato") }),
        h(m.SearchBox, { class: "buscador", label: "Buscar en facturas", placeholder: "Buscar en facturas", ...state("buscaFacturas") }),
        h(m.SearchBox, { class: "hist-buscar", iconSize: 18, placeholder: "Buscar proveedor, NIT, concepto o nota", ...state("buscaHistorial") }),
        h(m.CodeBox, { label: "Código de vinculación", rows: 4, value: "ZIRUDURU2abc123" }),
        h(m.CodeBox, { label: "Paquete de facturas", rows: 6, placeholder: "VEZODEVE2…", ...state("paquete") }),
        h(m.CodeBox, { label: "Paquete apagado", rows: 6, disabled: true, ...state("apagado") }),
        h(m.FileField, { label: "Archivo de respaldo (.zuzazado)", accept: ".zuzazado,.txt",
          onChange: (f: File | undefined) => { seen.archivo = f === undefined ? null : f.name; } }),
        h(m.FilterBar, { label: "Filtros" },
          h(m.FilterSelect, { label: "Tributo", options: options([["", "Todos"], ["reteiva", "ReteIVA"]]), ...state("tributo") }),
          h(m.FilterDate, { label: "Desde", ...state("desde") }),
          h("span", { class: "tenue" }, "3 de 5")),
      );
    }
    document.body.innerHTML = '<div id="kit"></div>';
    m.render(h(Harness, null), document.getElementById("kit")!);
  });
});
afterAll(async () => {
  await browser?.close();
});

const seen = (key: string) => page.evaluate((k) => (window as unknown as { seen: Record<string, unknown> }).seen[k], key);

describe("lines of text", () => {
  it("names a bare line for assistive technology and hands on what is typed", async () => {
    const note = page.getByRole("textbox", { name: "Nota para el historial" });
    await note.fill("pagada en efectivo");
    expect(await seen("nota")).toBe("pagada en efectivo");
    expect(await note.getAttribute("placeholder")).toBe("Nota (opcional)");
  });

  it("keeps on screen only what its rewrite keeps, key by key", async () => {
    const months = page.getByLabel("Plazo en meses");
    await months.pressSequentially("1a2-");
    expect(await months.inputValue()).toBe("12");
    expect(await seen("meses")).toBe("12");
    expect(await months.getAttribute("inputmode")).toBe("numeric");
    expect(await page.locator(".campo", { has: months }).locator(".campo-ayuda").innerText()).toBe("Solo cifras");
  });

  it("offers its suggestions and still takes any other text", async () => {
    const supplier = page.getByLabel("Proveedor");
    const list = await supplier.getAttribute("list");
    expect(list).toBeTruthy();
    expect(await page.locator(`datalist[id="${list}"] option`).evaluateAll((os) => os.map((o) => (o as HTMLOptionElement).value)))
      .toEqual(["Papelería Ana", "Hotel Ñandú"]);
    await supplier.fill("Otra casa");
    expect(await seen("proveedor")).toBe("Otra casa");
  });
});

describe("choices", () => {
  it("names a select without a shown label and hands on the value chosen", async () => {
    const net = page.getByRole("combobox", { name: "Red local" });
    expect(await net.inputValue()).toBe("192.168.1.20");
    expect(await net.locator("option").allInnerTexts()).toEqual(["eth0 · 10.0.0.7", "Wi-Fi · 192.168.1.20"]);
    await net.selectOption("10.0.0.7");
    expect(await seen("red")).toBe("10.0.0.7");
  });

  // The engine's select keeps its keys; the face the kit draws over it shows what they chose.
  it("shows the chosen option on its face, which follows a choice made with the keys", async () => {
    const net = page.getByRole("combobox", { name: "Red local" });
    const face = page.locator(".eleccion", { has: net }).locator(".eleccion-cara");
    await net.selectOption("10.0.0.7");
    expect(await face.innerText()).toBe("eth0 · 10.0.0.7");
    expect(await face.getAttribute("aria-hidden")).toBe("true");
    await net.focus();
    await page.keyboard.press("ArrowDown");
    expect(await seen("red")).toBe("192.168.1.20");
    expect(await face.innerText()).toBe("Wi-Fi · 192.168.1.20");
  });
});

describe("labelled choices", () => {
  it("is found by its label alone, shows its hint under it and hands on the value chosen", async () => {
    const rate = page.getByRole("combobox", { name: "Tipo de tasa", exact: true });
    expect(await rate.inputValue()).toBe("EA");
    expect(await rate.locator("option").allInnerTexts()).toEqual(["Efectiva anual (E.A.)", "Nominal mensual vencida (N.M.V., anual)"]);
    const field = page.locator(".campo", { has: rate });
    expect(await field.locator(".campo-et").innerText()).toBe("Tipo de tasa");
    expect(await field.locator(".campo-ayuda").innerText()).toBe("La que dice el contrato");
    expect(await field.locator(".campo-ayuda.pendiente").count()).toBe(0);
    await rate.selectOption("NMV");
    expect(await seen("tasa")).toBe("NMV");
  });

  it("marks a pending hint, keeps what stands under it, and shows a value its list does not offer", async () => {
    const answer = page.getByRole("combobox", { name: "¿Es autorretenedor?", exact: true });
    const field = page.locator(".campo", { has: answer });
    expect(await field.locator(".campo-ayuda.pendiente").innerText()).toBe("Dato del perfil · por confirmar");
    expect(await field.locator(".nota").innerText()).toBe("Queda guardado en el historial.");
    expect(await answer.inputValue()).toBe("sin_dato");
    expect(await answer.locator("option:not([hidden])").allInnerTexts()).toEqual(["Sí", "No"]);
    await answer.selectOption("no");
    expect(await seen("autorretenedor")).toBe("no");
  });
});

describe("search boxes", () => {
  it.each([
    ["buscador", "Buscar en facturas", "buscaFacturas", "20", "Buscar en facturas"],
    ["hist-buscar", "Buscar proveedor, NIT, concepto o nota", "buscaHistorial", "18", null],
  ])("the %s box holds its icon in its label and hands on the text", async (cls, placeholder, key, size, name) => {
    const box = page.getByPlaceholder(placeholder, { exact: true });
    expect(await box.getAttribute("type")).toBe("search");
    expect(await box.getAttribute("aria-label")).toBe(name);
    await box.fill("papel");
    expect(await seen(key)).toBe("papel");
    expect(await page.locator(`label.${cls}`).locator("svg.ico").getAttribute("width")).toBe(size);
    expect(await page.locator(`label.${cls}`).locator("input[type=search]").count()).toBe(1);
  });
});

describe("code boxes", () => {
  it("a read-only box selects its whole text when it takes the focus, and typing changes nothing", async () => {
    const code = page.getByRole("textbox", { name: "Código de vinculación" });
    await code.focus();
    expect(await code.evaluate((e: HTMLTextAreaElement) => [e.selectionStart, e.selectionEnd, e.readOnly, e.rows]))
      .toEqual([0, "ZIRUDURU2abc123".length, true, 4]);
    await code.press("x");
    expect(await code.inputValue()).toBe("ZIRUDURU2abc123");
  });

  it("a box to paste into hands on its text, and a disabled one takes none", async () => {
    const paste = page.getByRole("textbox", { name: "Paquete de facturas" });
    await paste.fill("VEZODEVE2xyz");
    expect(await seen("paquete")).toBe("VEZODEVE2xyz");
    expect(await paste.evaluate((e: HTMLTextAreaElement) => [e.readOnly, e.rows, e.placeholder])).toEqual([false, 6, "VEZODEVE2…"]);
    expect(await page.getByRole("textbox", { name: "Paquete apagado" }).isDisabled()).toBe(true);
  });
});

describe("the file chooser", () => {
  it("offers the kinds it names and hands on the file chosen, then none", async () => {
    const chooser = page.getByLabel("Archivo de respaldo (.zuzazado)");
    expect(await chooser.getAttribute("accept")).toBe(".zuzazado,.txt");
    await chooser.setInputFiles({ name: "respaldo.zuzazado", mimeType: "text/plain", buffer: Buffer.from("DEDIZORO1.x") });
    expect(await seen("archivo")).toBe("respaldo.zuzazado");
    await chooser.setInputFiles([]);
    expect(await seen("archivo")).toBe(null);
  });
});

describe("the filter bar", () => {
  it("is one named group of labelled filters with what stands beside them", async () => {
    const bar = page.getByRole("group", { name: "Filtros" });
    await bar.getByRole("combobox", { name: "Tributo" }).selectOption("reteiva");
    expect(await seen("tributo")).toBe("reteiva");
    expect(await bar.locator(".filtro").count()).toBe(2);
    expect(await bar.locator(".tenue").innerText()).toBe("3 de 5");
  });

  it("a date bound hands on the ISO date, and its reading error stands outside its label", async () => {
    const from = page.getByLabel("Desde", { exact: true });
    await from.pressSequentially("31022026");
    await from.blur();
    expect(await seen("desde")).toBe("");
    const filter = page.getByRole("group", { name: "Filtros" }).locator("div.filtro", { has: from });
    expect(await filter.locator(".fecha-aviso").count()).toBe(1);
    expect(await filter.locator("label").innerText()).toBe("Desde");
    await from.fill("");
    await from.pressSequentially("05032026");
    expect(await seen("desde")).toBe("2026-03-05");
    expect(await filter.locator(".fecha-aviso").count()).toBe(0);
  });
});
