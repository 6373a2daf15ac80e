// Every text a screen shows whole, as plain script run alike in Chromium and in the
// window's WebKitGTK: the measure of one view (every button, label, tab, heading, column
// head, summary, chosen option of a select and placeholder, found from the page itself,
// against the room its box gives it), and the walk that opens every rail entry and every
// tab, in the store's empty or filled state, with the forms answered, a row's detail, the
// editors and the armed "Olvidar teléfono", and measures each view.
import { VIEW_CASES, filledSteps } from "./result_view";
import type { FormStep } from "./form_steps";

/**
 * The source of a function of no argument that answers a description of each text of the
 * view that is wider than its room: a line that leaves its element's content box, or a
 * box that clips it and does not scroll to it (a box that scrolls sideways reaches only
 * a table's columns); a select's chosen option or a placeholder wider than the control's
 * content width; and a code of capitals and underscores broken elsewhere than after an
 * underscore.
 */
export const CUT_TEXTS = `() => {
  const TOL = 1;
  const out = [];
  const KINDS = "button, label, [role=tab], h1, h2, h3, h4, h5, h6, th, summary, legend";
  const shown = (e) => e.getClientRects().length > 0 && getComputedStyle(e).visibility !== "hidden";
  const px = (v) => parseFloat(v) || 0;
  const said = (e, text) => e.tagName.toLowerCase() + " «" + text.trim().replace(/\\s+/g, " ").slice(0, 60) + "»";
  const content = (e) => {
    const r = e.getBoundingClientRect(), s = getComputedStyle(e);
    return { left: r.left + px(s.borderLeftWidth) + px(s.paddingLeft), right: r.right - px(s.borderRightWidth) - px(s.paddingRight),
      top: r.top + px(s.borderTopWidth) + px(s.paddingTop), bottom: r.bottom - px(s.borderBottomWidth) - px(s.paddingBottom) };
  };
  const scrolls = (v) => v === "auto" || v === "scroll";
  // The text nodes an element draws: none inside a control that draws its own.
  const texts = (e) => {
    const found = [];
    const walker = document.createTreeWalker(e, NodeFilter.SHOW_TEXT);
    for (let n = walker.nextNode(); n !== null; n = walker.nextNode()) {
      const p = n.parentElement;
      if (n.textContent.trim() === "" || p.closest("select, option, datalist, textarea, script, style") || !shown(p)) continue;
      found.push(n);
    }
    return found;
  };
  const lines = (n) => { const r = document.createRange(); r.selectNodeContents(n); return [...r.getClientRects()].filter((x) => x.width > 0); };
  // How far a line stands out of a box, or 0.
  const beyond = (l, b, x, y) => Math.max(0, x ? b.left - l.left : 0, x ? l.right - b.right : 0, y ? b.top - l.top : 0, y ? l.bottom - b.bottom : 0);
  // The boxes above the element that clip it: each with the axes it clips on. A box that
  // scrolls on an axis brings its content into view on it, so nothing above it counts there;
  // sideways that holds only for a table's columns, the one content that scrolls sideways.
  const clips = (e, n) => {
    const found = [];
    let x = true, y = true;
    for (let p = e.parentElement; p !== null && (x || y); p = p.parentElement) {
      const s = getComputedStyle(p);
      const inTable = p.contains(n) && n.parentElement.closest("table") !== null && p.contains(n.parentElement.closest("table"));
      const cx = x && s.overflowX !== "visible" && !(scrolls(s.overflowX) && inTable);
      const cy = y && s.overflowY !== "visible" && !scrolls(s.overflowY);
      if (cx || cy) {
        const r = p.getBoundingClientRect();
        const left = r.left + p.clientLeft, top = r.top + p.clientTop;
        found.push({ box: { left, right: left + p.clientWidth, top, bottom: top + p.clientHeight }, x: cx, y: cy, p });
      }
      if (scrolls(s.overflowX) && inTable) x = false;
      if (scrolls(s.overflowY)) y = false;
    }
    found.push({ box: { left: 0, right: innerWidth, top: 0, bottom: innerHeight }, x, y, p: null });
    return found;
  };
  const describe = (p) => p === null ? "la ventana" : p.tagName.toLowerCase() + (p.className ? "." + String(p.className).trim().split(/\\s+/).join(".") : "");
  const checkTexts = (e, kind) => {
    const own = content(e), s = getComputedStyle(e);
    const ownScrolls = scrolls(s.overflowX) || scrolls(s.overflowY);
    for (const n of texts(e)) {
      const ls = lines(n);
      if (!ownScrolls) {
        const far = Math.max(0, ...ls.map((l) => beyond(l, own, true, true)));
        if (far > TOL) { out.push(kind + " " + said(e, e.textContent) + ": " + Math.round(far) + " px fuera de su caja"); return; }
      }
      for (const c of clips(e, n)) {
        const far = Math.max(0, ...ls.map((l) => beyond(l, c.box, c.x, c.y)));
        if (far > TOL) { out.push(kind + " " + said(e, e.textContent) + ": " + Math.round(far) + " px cortados por " + describe(c.p)); return; }
      }
    }
  };
  const pen = document.createElement("canvas").getContext("2d");
  const fontOf = (s) => s.font || (s.fontStyle + " " + s.fontWeight + " " + s.fontSize + " " + s.fontFamily);
  const width = (text, s) => { pen.font = fontOf(s); return pen.measureText(text).width; };
  const room = (e) => { const s = getComputedStyle(e); return e.clientWidth - px(s.paddingLeft) - px(s.paddingRight); };
  // The size of a text laid at a control's font over lines of the given width, broken between words.
  const wrapped = (text, s, w) => {
    const probe = document.createElement("div");
    probe.textContent = text;
    Object.assign(probe.style, { position: "absolute", visibility: "hidden", font: fontOf(s), lineHeight: s.lineHeight, width: w + "px", whiteSpace: "pre-wrap" });
    document.body.append(probe);
    const r = { height: probe.getBoundingClientRect().height, width: probe.scrollWidth };
    probe.remove();
    return r;
  };
  const transparent = (c) => c === "transparent" || /rgba\\(.*,\\s*0\\)$/.test(c);

  for (const e of document.querySelectorAll(KINDS)) if (shown(e)) checkTexts(e, "");
  for (const sel of document.querySelectorAll("select")) {
    if (!shown(sel)) continue;
    const text = sel.selectedOptions[0]?.text.trim() ?? "";
    if (text === "") continue;
    const s = getComputedStyle(sel);
    if (px(s.opacity) > 0 && !transparent(s.color)) {
      // A select that wraps its text has room for as many lines as it stands tall.
      const r = room(sel);
      if (/^(normal|pre-wrap|pre-line)$/.test(s.whiteSpace)) {
        const h = wrapped(text, s, r), rh = sel.clientHeight - px(s.paddingTop) - px(s.paddingBottom);
        if (h.height > rh + TOL || h.width > r + TOL) out.push("elección «" + text + "»: " + Math.round(h.height) + " px de alto en " + Math.round(rh));
      } else {
        const w = width(text, s);
        if (w > r + TOL) out.push("elección «" + text + "»: " + Math.round(w) + " px en " + Math.round(r));
      }
      continue;
    }
    // A select that does not draw its choice is covered by what shows it.
    const face = [...sel.parentElement.querySelectorAll("*")].find((f) => f !== sel && !sel.contains(f) && shown(f) && f.textContent.trim() === text);
    if (face === undefined) out.push("elección «" + text + "»: no se ve");
    else checkTexts(face, "elección");
  }
  for (const f of document.querySelectorAll("input[placeholder], textarea[placeholder]")) {
    if (!shown(f) || f.value !== "" || f.placeholder === "") continue;
    const s = getComputedStyle(f), r = room(f);
    if (f.tagName === "TEXTAREA") {
      const h = wrapped(f.placeholder, s, r).height, rh = f.clientHeight - px(s.paddingTop) - px(s.paddingBottom);
      if (h > rh + TOL) out.push("texto de ejemplo «" + f.placeholder + "»: " + Math.round(h) + " px de alto en " + Math.round(rh));
    } else {
      const w = width(f.placeholder, s);
      if (w > r + TOL) out.push("texto de ejemplo «" + f.placeholder + "»: " + Math.round(w) + " px en " + Math.round(r));
    }
  }
  // A tab list keeps its tabs on one row.
  for (const list of document.querySelectorAll("[role=tablist]")) {
    const tops = new Set([...list.querySelectorAll("[role=tab]")].filter(shown).map((t) => Math.round(t.getBoundingClientRect().top)));
    if (tops.size > 1) out.push("pestañas «" + (list.getAttribute("aria-label") ?? "") + "» en " + tops.size + " filas");
  }
  // A code (capitals and underscores) breaks only after an underscore.
  const CODE = /[A-Z][A-Z0-9]*(?:_[A-Za-z0-9]+)+/g;
  for (const n of texts(document.body)) {
    for (const m of n.textContent.matchAll(CODE)) {
      const r = document.createRange();
      let top = null;
      for (let i = 0; i < m[0].length; i++) {
        r.setStart(n, m.index + i);
        r.setEnd(n, m.index + i + 1);
        const c = [...r.getClientRects()].find((x) => x.width > 0);
        if (c === undefined) continue;
        if (top !== null && c.top > top + c.height / 2 && m[0][i - 1] !== "_") out.push("código «" + m[0] + "» partido en «" + m[0].slice(0, i) + "»");
        top = c.top;
      }
    }
  }
  return out;
}`;

/** What the filled walk does on a screen or a tab after opening it: the steps of its form, then a button pressed and one waited for. */
export interface Filling {
  steps: readonly FormStep[];
  press?: string;
  until?: string;
}

// Every calculator answered to its result; ReteICA also with its longest municipality chosen,
// and the collection screen with its code made.
export const FILLINGS: Readonly<Record<string, Filling>> = {
  ...Object.fromEntries(VIEW_CASES.map((c) => [c.name, { steps: filledSteps(c) }])),
  ReteICA: { steps: [...filledSteps(VIEW_CASES.find((c) => c.name === "ReteICA")!), ["select", "Municipio donde se causa el impuesto", "11001"]] },
  "Recibir facturas": { steps: [["fill", "Nombre que verán quienes envían", "María Fernanda Gómez Rojas"]], press: "Crear mi código", until: "Copiar código" },
};

/**
 * The source of an async function of (fillings or null) that walks every rail entry and
 * every tab found in the page and answers the `CUT_TEXTS` of each view, each prefixed by
 * where it was seen. With fillings, each screen or tab named there is filled and measured
 * again; a records table's first row is opened, its "Editar" pressed where it has one, and
 * every "Nuevo"/"Nueva" editor opened; on the home screen "Olvidar teléfono" is armed.
 * It needs `untilInPage`, `typeInPage` and `formInPage` (support/window) before it.
 */
export const WALK_TEXTS = `async (fillings) => {
  const measure = ${CUT_TEXTS};
  const settle = async () => {
    const body = document.querySelector(".hoja-cuerpo");
    await Promise.all((body?.getAnimations() ?? []).map((a) => a.finished.catch(() => undefined)));
    await document.fonts.ready;
    await frame();
  };
  const cut = [];
  const look = async (where) => { await settle(); for (const c of measure()) cut.push(where + ": " + c); };
  const label = (e) => (e.querySelector(".entrada-texto") ?? e).textContent.trim();
  const buttons = (root, test) => [...document.querySelectorAll(root + " button")].filter((b) => !b.disabled && b.getClientRects().length > 0 && test(b.textContent.trim()));
  const press = async (root, text) => { (await until(() => buttons(root, (t) => t === text)[0], text)).click(); await frame(); };
  const fill = async (name, where) => {
    const f = fillings?.[name];
    if (!f) return;
    // What a press made stays made (a code once created): the walk at the next size finds it.
    const reached = () => buttons(".hoja-cuerpo", (t) => t === f.until)[0];
    if (!(f.until && reached())) {
      await runSteps(f.steps);
      if (f.press) await press(".hoja-cuerpo", f.press);
      if (f.until) await until(reached, f.until);
    }
    await look(where + ", lleno");
  };
  // A tab is chosen until it stays chosen: the view settles on the tab it opened with after its first paint.
  const tabs = () => [...document.querySelectorAll(".hoja-cuerpo [role=tab]")];
  const openTab = (name) => until(async () => {
    const t = tabs().find((e) => e.textContent.trim() === name);
    if (t?.getAttribute("aria-selected") !== "true") t?.click();
    await frame();
    return t?.getAttribute("aria-selected") === "true";
  }, "la pestaña " + name);
  // A table's first row opened, and its editor where it has one.
  const detail = async (where) => {
    const row = [...document.querySelectorAll(".hoja-cuerpo tbody tr[data-fila] > td:first-child")].find((e) => e.getClientRects().length > 0);
    if (!row) return;
    row.click();
    await until(() => document.querySelector(".panel-lateral, .hist-detalle"), "el detalle");
    await look(where + ", detalle");
    const edit = buttons(".hoja-cuerpo", (t) => t === "Editar")[0];
    if (!edit) return;
    edit.click();
    await until(() => document.querySelector(".panel-lateral form"), "el editor");
    await look(where + ", editor");
  };
  const walked = new Set();
  for (const screen of [...document.querySelectorAll(".riel .entrada")].map(label)) {
    await openScreen(screen);
    await look(screen);
    const names = tabs().map((t) => t.textContent.trim()).filter((t) => !walked.has(t));
    for (const tab of names) {
      walked.add(tab);
      await openTab(tab);
      await look(screen + " › " + tab);
      await fill(tab, screen + " › " + tab);
      if (fillings) await detail(screen + " › " + tab);
    }
    if (tabs().length > 0) continue;
    await fill(screen, screen);
    if (screen === "Inicio" && fillings) {
      await press(".riel-pie", "Olvidar teléfono");
      await until(() => buttons(".riel-pie", (t) => t === "Confirmar: olvidar teléfono")[0], "el olvido armado");
      await look(screen + ", «Olvidar teléfono» armado");
      document.activeElement?.blur();
    }
    if (fillings) await detail(screen);
    for (const name of buttons(".hoja-cuerpo", (t) => /^Nuev[oa] /.test(t)).map((b) => b.textContent.trim())) {
      await openScreen(screen);
      await press(".hoja-cuerpo", name);
      await until(() => document.querySelector(".panel-lateral form"), name);
      await look(screen + ", " + name);
    }
  }
  await openScreen("Inicio");
  await settle();
  return cut;
}`;
