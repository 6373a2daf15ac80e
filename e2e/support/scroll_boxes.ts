// The boxes that scroll by themselves and hold nothing to focus, as a user reaches
// them from the keyboard: ReteFuente's result card after its last question, ReteICA's
// card beside its open findings, and the municipal calendar's table. The forms are
// plain data and the measures plain script, run alike in Chromium and in the window.
import { expect } from "vitest";
import type { Page } from "playwright-core";
import { railEntry } from "./browser";
import type { FormStep } from "./form_steps";

// ReteFuente as a buyer of goods from a company answers it, the amount last.
export const RETEFUENTE_365: readonly FormStep[] = [
  ["select", "Concepto", "bienes"],
  ["select", "¿El perfil que paga es agente de retención en la fuente a título de renta?", "yes"],
  ["select", "¿El perfil que paga está en el régimen SIMPLE de tributación?", "no"],
  ["select", "¿Dónde está domiciliado el proveedor?", "colombia"],
  ["select", "¿El proveedor está en el régimen SIMPLE de tributación?", "no"],
  ["select", "¿El proveedor está obligado a declarar renta?", "yes"],
  ["select", "¿El proveedor pertenece al Régimen Tributario Especial (RTE)?", "no"],
  ["select", "¿El proveedor está autorizado por la DIAN como autorretenedor general?", "no"],
  ["select", "¿El proveedor está sujeto a la autorretención especial del art. 365 E.T.?", "yes"],
  ["fill", "Base (antes de IVA)", "48750000"],
];
export const LAST_QUESTION = "¿El proveedor está sujeto a la autorretención especial del art. 365 E.T.?";

export const RETEICA_MEDELLIN: readonly FormStep[] = [
  ["select", "Municipio donde se causa el impuesto", "05001"],
  ["select", "Compra o servicio", "servicio"],
  ["fill", "Actividad del proveedor (código CIIU)", "6920"],
  ["fill", "Base del pago (antes de IVA)", "3200000"],
];
export const FINDINGS = "Lo que ZUNDA encontró";

export interface BoxView {
  focused: boolean; // the box has the focus
  name: string; // what names it (its aria-labelledby's text, or its aria-label)
  ring: string; // its outline while focused, as "style width"
  tabIndex: number;
  scrollTop: number;
  scrollLeft: number;
  overflows: boolean;
  // The card's details in view below its pinned headline, in px, and its last line
  // ("Calculado el") wholly in view, inside the box and inside the sheet.
  details: number;
  lastLine: boolean;
  // The table's last column wholly in view inside the box and the window.
  lastColumn: boolean;
}

/** The page's side: a `BoxView` of the box `selector`, run alike in both engines. */
export const MEASURE_BOX = `(selector) => {
  const box = document.querySelector(selector);
  const sheet = document.querySelector(".hoja-cuerpo").getBoundingClientRect();
  const r = box.getBoundingClientRect();
  const top = r.top + box.clientTop, bottom = top + box.clientHeight, left = r.left + box.clientLeft, right = left + box.clientWidth;
  const head = box.querySelector(":scope > .ret-titular");
  const below = head ? head.getBoundingClientRect().bottom : top;
  const details = Math.max(0, Math.min(bottom, sheet.bottom) - Math.max(below, sheet.top));
  const line = [...box.querySelectorAll("p")].find((p) => p.textContent.startsWith("Calculado el"));
  const l = line?.getBoundingClientRect();
  const lastLine = !!l && l.top >= Math.max(below, sheet.top) - 0.5 && l.bottom <= Math.min(bottom, sheet.bottom) + 0.5;
  const th = box.querySelector("thead th:last-child")?.getBoundingClientRect();
  const lastColumn = !!th && th.left >= left - 0.5 && th.right <= right + 0.5 && th.right <= innerWidth;
  const labelledBy = box.getAttribute("aria-labelledby");
  const name = labelledBy ? document.getElementById(labelledBy)?.textContent ?? "" : box.getAttribute("aria-label") ?? "";
  const s = getComputedStyle(box);
  return { focused: document.activeElement === box, name, ring: s.outlineStyle + " " + s.outlineWidth, tabIndex: box.tabIndex,
    scrollTop: box.scrollTop, scrollLeft: box.scrollLeft,
    overflows: box.scrollHeight > box.clientHeight + 1 || box.scrollWidth > box.clientWidth + 1, details, lastLine, lastColumn };
}`;

export const CARD = ".ret-resultado > .ret-tarjeta";
export const CALENDAR_BOX = ".calendario .tabla-caja";

// A withholding sub-tab, from the rail: the view settles on the tab it was opened with
// after its first paint, so the tab is chosen again until it is the one shown.
export async function openTab(page: Page, tab: string): Promise<void> {
  await railEntry(page, "Retenciones").click();
  const t = page.getByRole("tab", { name: tab, exact: true });
  await expect.poll(async () => {
    if (await t.getAttribute("aria-selected") !== "true") await t.click();
    return t.getAttribute("aria-selected");
  }).toBe("true");
}
