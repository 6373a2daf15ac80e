// The page's side of the keyboard sweep, as plain script run alike in Chromium and
// in the window: every box of the page that scrolls inside itself and is out of
// the keyboard's reach, and whether the focused control stands wholly in view
// inside every box that scrolls around it.

/** What the focus stops on, as the engines have it. */
const STOPS = `"a[href], button:not([disabled]), input:not([disabled]), select:not([disabled]), textarea:not([disabled]), summary, [tabindex]:not([tabindex='-1'])"`;

/**
 * The source of a function of no argument that answers, for every element whose
 * content scrolls inside it (overflow auto or scroll, content larger than the box)
 * and that holds nothing to focus, a description of it unless it is a Tab stop.
 */
export const UNREACHABLE_BOXES = `() => {
  const describe = (el) => el.tagName.toLowerCase() + (el.className ? "." + String(el.className).trim().split(/\\s+/).join(".") : "");
  const out = [];
  for (const el of document.querySelectorAll("body *")) {
    const s = getComputedStyle(el);
    const y = /auto|scroll/.test(s.overflowY) && el.scrollHeight > el.clientHeight + 1;
    const x = /auto|scroll/.test(s.overflowX) && el.scrollWidth > el.clientWidth + 1;
    if ((!x && !y) || el.getClientRects().length === 0) continue;
    const holds = [...el.querySelectorAll(${STOPS})].some((e) => e.getClientRects().length > 0);
    if (!holds && el.tabIndex < 0) out.push(describe(el));
  }
  return out;
}`;

/**
 * The source of a function of no argument that answers every element that scrolls
 * its content (overflow auto or scroll, however it came: a style sheet, an inline
 * style) and is neither a box of the kit's scroll box nor one of the frame's two (a text
 * area or a list of choices scrolls its own text).
 */
export const FOREIGN_SCROLLERS = `() => [...document.querySelectorAll("body *")]
  .filter((el) => { const s = getComputedStyle(el); return /auto|scroll/.test(s.overflowX + " " + s.overflowY); })
  .filter((el) => !el.matches(".desliza, .desliza-x, .desliza-y, .hoja-cuerpo, .riel-entradas, textarea, select, input"))
  .map((el) => el.tagName.toLowerCase() + "." + String(el.className).trim().split(/\\s+/).join("."))`;

/**
 * The source of a function of no argument that answers the boxes made by the kit's
 * scroll box that are Tab stops while nothing in them overflows and they hold no focus.
 */
export const STRAY_STOPS = `() => [...document.querySelectorAll(".desliza, .desliza-x, .desliza-y")]
  .filter((el) => el.getAttribute("tabindex") === "0" && document.activeElement !== el
    && el.scrollHeight <= el.clientHeight + 1 && el.scrollWidth <= el.clientWidth + 1)
  .map((el) => el.tagName.toLowerCase() + "." + String(el.className).trim().split(/\\s+/).join("."))`;

export interface FocusView {
  where: string; // the focused element: its tag, text or name
  inSheet: boolean; // inside the sheet's body
  onBody: boolean; // the focus is on the page itself
  // The boxes that scroll around it in which it is not wholly in view, each with how far it is out.
  cut: string[];
}

/**
 * The source of a function of no argument that answers the `FocusView` of the
 * focused element. Inside a box that scrolls sideways, the sticky cells of its
 * row pinned over the box count out of its view.
 */
export const FOCUS_VIEW = `() => {
  const el = document.activeElement;
  const onBody = el === null || el === document.body || el === document.documentElement;
  if (onBody) return { where: "body", inSheet: false, onBody: true, cut: [] };
  const label = (el.getAttribute("aria-label") || el.textContent || el.getAttribute("placeholder") || "").trim().slice(0, 40);
  const where = el.tagName.toLowerCase() + (label ? " «" + label + "»" : "");
  const r = el.getBoundingClientRect();
  const cut = [];
  // A cell pinned at the box's side (a head cell sticks only at the top).
  const aside = (c) => { const s = getComputedStyle(c); return s.position === "sticky" && (s.left !== "auto" || s.right !== "auto"); };
  const cell = el.closest("td, th");
  const stickyCell = cell !== null && aside(cell);
  for (let box = el.parentElement; box !== null && box !== document.body; box = box.parentElement) {
    const s = getComputedStyle(box);
    const x = /auto|scroll/.test(s.overflowX) && box.scrollWidth > box.clientWidth + 1;
    const y = /auto|scroll/.test(s.overflowY) && box.scrollHeight > box.clientHeight + 1;
    if (!x && !y) continue;
    const b = box.getBoundingClientRect();
    let left = b.left + box.clientLeft, right = left + box.clientWidth;
    const top = b.top + box.clientTop, bottom = top + box.clientHeight;
    if (x && cell !== null && box.contains(cell) && !stickyCell) {
      let after = false;
      for (const c of cell.parentElement.children) {
        if (c === cell) { after = true; continue; }
        if (!aside(c)) continue;
        const w = c.getBoundingClientRect().width;
        if (after) right -= w; else left += w;
      }
    }
    const out = [];
    // What is larger than the view (a box of its own that the Tab stops on) cannot be wholly in it.
    if (x && r.width <= right - left + 1 && (r.left < left - 1 || r.right > right + 1)) out.push("sideways " + Math.round(Math.max(left - r.left, r.right - right)) + " px");
    if (y && r.height <= bottom - top + 1 && (r.top < top - 1 || r.bottom > bottom + 1)) out.push("up or down " + Math.round(Math.max(top - r.top, r.bottom - bottom)) + " px");
    if (out.length > 0) cut.push(box.tagName.toLowerCase() + "." + String(box.className).trim().split(/\\s+/).join(".") + ": " + out.join(", "));
  }
  return { where, inSheet: document.querySelector(".hoja-cuerpo")?.contains(el) ?? false, onBody: false, cut };
}`;
