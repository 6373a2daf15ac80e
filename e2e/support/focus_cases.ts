// The cases where the focus used to fall to the page or out of view after a change,
// as a user meets them by keys only, for the browser and the window alike: each a
// list of steps, answered in the page by one script (FOCUS_KIT) and by real keys.
import { formInPage, typeInPage, untilInPage } from "./window";
import { FOCUS_VIEW } from "./keyboard_sweep";
import type { FormStep } from "./form_steps";

/** A key by its name in both drivers: the browser's and the X keyboard's. */
export type Key = "Enter" | "Space" | "Tab";
export const X_KEY: Record<Key, string> = { Enter: "Return", Space: "space", Tab: "Tab" };

export type CaseStep =
  | readonly ["screen", string, string?] // a screen opened afresh, and its tab
  | readonly ["fill", readonly FormStep[]]
  | readonly ["focus", string] // the control whose name starts so; "fila:TEXT" the row holding TEXT, "fila:N" the Nth drawn row
  | readonly ["keys", readonly Key[]]
  | readonly ["shown", string] // waits for a control whose name starts so
  | readonly ["gone", string] // waits until none does
  | readonly ["said", string] // waits until the sheet shows a text: the change's outcome, so that its focus is settled
  | readonly ["code", string]; // the collection's code, made under that name unless one stands

export interface FocusCase {
  name: string;
  size: readonly [number, number];
  steps: readonly CaseStep[];
}

export const RETEICA_BOGOTA: readonly FormStep[] = [
  ["select", "Municipio donde se causa el impuesto", "11001"],
  ["select", "¿El pagador es agente de retención de ICA en ese municipio?", "yes"],
  ["select", "Compra o servicio", "servicio"],
  ["fill", "Actividad del proveedor (código CIIU)", "6920"],
  ["fill", "Base del pago (antes de IVA)", "3200000"],
];

const editRow = (screen: string, row: string, fill: readonly FormStep[]): CaseStep[] => [
  ["screen", screen], ["focus", `fila:${row}`], ["keys", ["Enter"]], ["focus", "Editar"], ["keys", ["Enter"]],
  ["fill", fill], ["focus", "Guardar cambios"], ["keys", ["Enter"]], ["gone", "Guardar cambios"],
];
const removeRow = (screen: string, row: string, remove: string): CaseStep[] => [
  ["screen", screen], ["focus", `fila:${row}`], ["keys", ["Enter"]], ["focus", remove],
  ["keys", ["Enter"]], ["shown", "Confirmar"], ["keys", ["Enter"]], ["gone", "Confirmar"],
];
// A record of the desktop's own, made in its editor (only those are edited here).
const newRecord = (screen: string, open: string, fill: readonly FormStep[], save: string): CaseStep[] => [
  ["screen", screen], ["focus", open], ["keys", ["Enter"]], ["fill", fill], ["focus", save], ["keys", ["Enter"]], ["gone", save],
];

export const FOCUS_CASES: readonly FocusCase[] = [
  ...([[960, 640, "FE-2026-001"], [1280, 800, "FE-2026-002"]] as const).flatMap(([w, h, phoneInvoice]): FocusCase[] => {
    const size = [w, h] as const;
    const event = `Revisar IVA ${w}`;
    return [
      { name: "an invoice's editor saved on a record that moves", size, steps: [
        ...newRecord("Facturas", "Nueva factura", [["fill", "Emisor", `Ferretería ${w}`], ["fill", "Subtotal", "100000"]], "Guardar factura"),
        ...editRow("Facturas", "Papelería Ana", [["fill", "Nota", `Revisada ${w}`]])] },
      { name: "a profile's editor saved on a row but the first", size, steps: editRow("Perfiles", "1", []) },
      { name: "an error line put above «Guardar evento»", size, steps: [
        ["screen", "Agenda y vencimientos"], ["focus", "Nuevo evento"], ["keys", ["Enter"]], ["focus", "Guardar evento"],
        ["keys", ["Enter"]], ["shown", "Guardar evento"]] },
      { name: "an event's editor saved on a record of the desktop's", size, steps: [
        ...newRecord("Agenda y vencimientos", "Nuevo evento", [["fill", "Título", event]], "Guardar evento"),
        ...editRow("Agenda y vencimientos", event, [["fill", "Notas", "Con el contador"]])] },
      { name: "the row after a removal from the invoices", size, steps: removeRow("Facturas", phoneInvoice, "Quitar del redirazora") },
      { name: "the row after a removal from the tax history", size, steps: removeRow("Historial tributario", "0", "Quitar del historial") },
      { name: "a sort mark that widens «Origen»", size, steps: [["screen", "Facturas"], ["focus", "Origen"], ["keys", ["Enter"]], ["shown", "Origen ▲"]] },
      { name: "a sort mark that widens «IVA»", size, steps: [["screen", "Facturas"], ["focus", "IVA"], ["keys", ["Enter"]], ["shown", "IVA ▲"]] },
    ];
  }),
  { name: "«Guardar respaldo» pressed with both passwords typed", size: [960, 640], steps: [
    ["screen", "Recibir facturas"], ["code", "María Fernanda Gómez Rojas"],
    ["fill", [["fill", "Contraseña del respaldo (mínimo 12 caracteres)", "clave-de-respaldo-2026"], ["fill", "Repite la contraseña", "clave-de-respaldo-2026"]]],
    ["focus", "Guardar respaldo"], ["keys", ["Enter"]], ["said", "Respaldo guardado en: "]] },
  { name: "ReteICA's «Qué falta» closed in its box", size: [960, 640], steps: [
    ["screen", "Retenciones", "ReteICA"], ["fill", RETEICA_BOGOTA], ["focus", "Qué falta"], ["keys", ["Enter"]]] },
];

/**
 * The page's side of the cases, as plain script for the browser and the window:
 * `window.focusKit` opens screens, answers forms, puts the focus on a control as the
 * Tab would, waits for controls, and answers the focused control's FocusView.
 */
export const FOCUS_KIT = `
  ${untilInPage}
  ${typeInPage}
  ${formInPage}
  const visible = (e) => e.getClientRects().length > 0;
  const nameOf = (e) => (e.getAttribute("aria-label") || e.textContent || "").trim();
  const controls = () => [...document.querySelectorAll(".hoja-cuerpo :is(button, summary, a[href])")].filter(visible);
  // What a sweep presses: the sheet's buttons and summaries that work, but a tab list's tabs (the column heads are buttons).
  const pressable = () => [...document.querySelectorAll(".hoja-cuerpo :is(button:not([disabled]):not([role=tab]), summary)")].filter(visible);
  const rows = () => [...document.querySelectorAll(".hoja-cuerpo tbody tr[data-fila]")].filter(visible);
  const find = (name) => {
    if (name.startsWith("fila:")) {
      const which = name.slice(5);
      const all = rows();
      const row = /^\\d+$/.test(which) ? all[Number(which)] : all.find((r) => r.textContent.includes(which));
      return row?.firstElementChild ?? undefined;
    }
    return controls().find((e) => nameOf(e).startsWith(name));
  };
  // The stop the Tab goes to next from the focused one, as the page's order has it.
  const stops = () => [...document.querySelectorAll("a[href], button, input, select, textarea, summary, [tabindex]")]
    .filter((e) => e.tabIndex >= 0 && !e.disabled && e.closest("[inert]") === null && visible(e));
  let next = null;
  window.focusKit = {
    title: () => document.querySelector(".hoja-cabeza h1")?.textContent ?? "",
    pressable: () => pressable().map(nameOf),
    focusAt: async (i) => { pressable()[i].focus(); await frame(); return true; },
    markNext: () => { const all = stops(); next = all[all.indexOf(document.activeElement) + 1] ?? null; return true; },
    onNext: () => next === null || document.activeElement === next,
    screen: async (title, tab) => { await openScreen(title, tab); await frame(); return true; },
    fill: async (steps) => { await runSteps(steps); return true; },
    focus: async (name) => { (await until(() => find(name), name)).focus(); await frame(); return true; },
    shown: async (name) => { await until(() => find(name), name); await frame(); return true; },
    code: async (name) => {
      if (find("Copiar código") === undefined) {
        await runSteps([["fill", "Nombre que verán quienes envían", name]]);
        find("Crear mi código").click();
      }
      return window.focusKit.shown("Copiar código");
    },
    said: async (text) => { await until(() => document.querySelector(".hoja-cuerpo")?.textContent.includes(text), text); await frame(); return true; },
    gone: async (name) => { await until(() => find(name) === undefined, "sin " + name); await frame(); return true; },
    view: async () => { await frame(); return (${FOCUS_VIEW})(); },
  };
  return true;
`;

/** The next Tab from the focused control lands where the page's order says, not back at the top. */
export const NEXT_TAB = "after the Tab, the control that follows in the page's order";

/** What a case's check found wrong after its last step, or "" when the focus is on the screen, wholly in view. */
export function focusFault(v: { where: string; onBody: boolean; inSheet: boolean; cut: string[] }): string {
  if (v.onBody) return "the focus on the body";
  if (v.cut.length > 0) return `${v.where} cut: ${v.cut.join("; ")}`;
  return "";
}
