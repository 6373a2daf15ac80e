// The walk over every text field of a screen, as the browser and the window tests take it:
// the fields are found from the page itself (every <input> that takes text and every
// <textarea> shown and open to typing), each typed into, then the focus moved to a neighbour
// of each kind the screen has (another field, a select, a button, a check box, a row, a tab,
// the rail, the page itself), where Ctrl+Z and Ctrl+Shift+Z are pressed, and back in the
// field its own Ctrl+Z and Ctrl+Shift+Z. The page's side is plain script, so that the window
// test sends the same into the page; the keys are real, from the test's side.
import { expect } from "vitest";

/**
 * The page's side: `window.fieldWalk` with `next()` (the next field not walked yet, by its
 * name, or null), `toField()` (the focus in it, the caret at its end), `value()`, `mark()`
 * (what every field shows now), `changed(keys)` (once the page has taken that many keys: the
 * fields whose text is no longer what `mark` saw, but for a neighbouring field that has the
 * focus, and where the focus is), `kinds()` and `toNeighbour(kind)` (the focus on it; for
 * the page, the point to click).
 */
export const FIELD_WALK = `(() => {
  // The engine's own handling of a key runs right after its handlers, and the page's drawing in a microtask: a task later both are done.
  const settled = () => new Promise((r) => setTimeout(r, 0));
  let keys = 0;
  document.addEventListener("keydown", (e) => { if (e.key !== "Shift" && e.key !== "Control") keys++; }, true);
  const shown = (el) => el.getClientRects().length > 0;
  const TEXT = "input:not([type]), input[type=text], input[type=search], input[type=password], textarea";
  const fields = () => [...document.querySelectorAll(TEXT)].filter((el) => shown(el) && !el.disabled && !el.readOnly);
  let within = null;
  const name = (el) => {
    if (el === null || el === document.body || el === document.documentElement) return "la página";
    const label = el.getAttribute("aria-label") || el.labels?.[0]?.querySelector(".campo-et")?.textContent || el.labels?.[0]?.textContent
      || el.getAttribute("placeholder") || el.textContent || "";
    return el.tagName.toLowerCase() + " «" + label.trim().slice(0, 60) + "»";
  };
  // By name: a field that a screen draws again (a result's note, once the figure changes) is walked once.
  const walked = new Set();
  const isWalked = (el) => walked.has(name(el));
  let field = null;
  let marked = new Map();
  let neighbour = null;
  // Of the controls given, the first after the field in the page's order, else the last before it.
  const nearest = (list) => list.find((el) => field.compareDocumentPosition(el) & Node.DOCUMENT_POSITION_FOLLOWING) ?? list[list.length - 1] ?? null;
  const inSheet = (el) => el.closest(".hoja-cuerpo") !== null && shown(el) && !el.disabled;
  const NEIGHBOURS = {
    field: () => nearest(fields().filter((el) => el !== field && !isWalked(el))) ?? nearest(fields().filter((el) => el !== field)),
    select: () => nearest([...document.querySelectorAll("select")].filter(inSheet)),
    button: () => nearest([...document.querySelectorAll("button:not([role=tab])")].filter(inSheet)),
    checkbox: () => nearest([...document.querySelectorAll("input[type=checkbox]")].filter(inSheet)),
    row: () => nearest([...document.querySelectorAll("tr[tabindex], [role=row][tabindex]")].filter(inSheet)),
    tab: () => [...document.querySelectorAll("[role=tab][aria-selected=true]")].find(shown) ?? null,
    rail: () => [...document.querySelectorAll(".riel .entrada")].find((e) => e.getAttribute("aria-current") !== null) ?? document.querySelector(".riel .entrada"),
    page: () => document.querySelector(".hoja-cabeza"),
  };
  window.fieldWalk = {
    within: (selector) => {
      within = selector;
      return true;
    },
    next: () => {
      field = fields().find((el) => !isWalked(el) && (within === null || el.closest(within) !== null)) ?? null;
      if (field === null) return null;
      walked.add(name(field));
      return name(field);
    },
    toField: async () => {
      if (!field.isConnected) return "gone";
      field.scrollIntoView({ block: "center" });
      field.focus();
      field.setSelectionRange(field.value.length, field.value.length);
      await settled();
      return document.activeElement === field;
    },
    value: async (count) => {
      const until = Date.now() + 60000;
      while (keys < count && Date.now() < until) await new Promise((r) => setTimeout(r, 10));
      await settled();
      return field.value;
    },
    mark: () => {
      marked = new Map(fields().map((el) => [el, el.value]));
      return true;
    },
    changed: async (count) => {
      const until = Date.now() + 60000;
      while (keys < count && Date.now() < until) await new Promise((r) => setTimeout(r, 10));
      await settled();
      const out = [];
      for (const [el, was] of marked) {
        if (el.isConnected && el !== neighbour && el.value !== was) out.push(name(el) + ": «" + was + "» → «" + el.value + "»");
      }
      return { changed: out, focus: name(document.activeElement), neighbour: neighbour === null ? null : neighbour.value === marked.get(neighbour) };
    },
    kinds: () => Object.keys(NEIGHBOURS).filter((k) => NEIGHBOURS[k]() !== null),
    toNeighbour: async (kind) => {
      const el = NEIGHBOURS[kind]();
      neighbour = kind === "field" ? el : null;
      el.scrollIntoView({ block: "nearest" });
      if (kind === "page") {
        // Off the control first, so that where the focus stands does not wait on the click.
        document.activeElement?.blur();
        const r = el.getBoundingClientRect();
        return { point: { x: Math.round(r.right - 8), y: Math.round(r.top + 6) } };
      }
      el.focus();
      await settled();
      return { focus: name(document.activeElement) };
    },
    focus: () => name(document.activeElement),
  };
  return true;
})()`;

/** How a test drives the walk in its engine: a call of `window.fieldWalk`, and real keys (or a click at a point). */
export interface WalkDriver {
  call<T>(method: string, ...args: unknown[]): Promise<T>;
  press(keys: readonly string[]): Promise<void>;
  click(point: { x: number; y: number }): Promise<void>;
  /** The keys that select a field's whole text. */
  selectAll: string;
}

const EVERY_FIELD = ["field", "select", "button"];

interface Changed {
  changed: string[];
  focus: string;
  neighbour: boolean | null;
}

/**
 * Walks every text field the page shows now (and those that come while it walks), as the
 * file's header says; each failure names the field, the neighbour and what changed. Gives
 * the names of the fields walked.
 */
export async function walkFields(d: WalkDriver, where: string, within?: string): Promise<string[]> {
  const names: string[] = [];
  const gone: string[] = [];
  if (within !== undefined) await d.call("within", within);
  let sent = 0;
  const press = async (keys: readonly string[]) => {
    await d.press(keys);
    sent += keys.length;
  };
  for (let name = await d.call<string | null>("next"); name !== null; name = await d.call<string | null>("next")) {
    names.push(name);
    const at = `${where}, ${name}`;
    expect(await d.call("toField"), `${at}: the focus in the field`).toBe(true);
    const before = await d.call<string>("value", sent);
    await press(["End", "1"]);
    let typed = await d.call<string>("value", sent);
    if (typed === before) {
      await press([d.selectAll, "1"]);
      typed = await d.call<string>("value", sent);
    }
    expect(typed, `${at}: a key typed`).not.toBe(before);
    // Every kind of neighbour for a screen's first field, and another field, a select and a button for each.
    const kinds = (await d.call<string[]>("kinds")).filter((k) => names.length === 1 || EVERY_FIELD.includes(k));
    for (const kind of kinds) {
      await d.call("mark");
      const to = await d.call<{ focus?: string; point?: { x: number; y: number } }>("toNeighbour", kind);
      if (to.point !== undefined) {
        await d.click(to.point);
      }
      const focus = to.focus ?? await d.call<string>("focus");
      let now: Changed | undefined;
      for (const key of ["Control+z", "Control+Shift+z"]) {
        await press([key]);
        now = await d.call<Changed>("changed", sent);
        expect({ changed: now.changed, focus: now.focus }, `${at}: ${key} with the focus on ${kind} ${focus}`).toEqual({ changed: [], focus });
      }
      // A neighbouring field steps its own list: one it had undone to where it stood is redone, and undone again.
      if (now!.neighbour === false) {
        await press(["Control+z"]);
        expect((await d.call<Changed>("changed", sent)).neighbour, `${at}: the neighbouring field ${focus} as it stood`).toBe(true);
      }
    }
    const back = await d.call<boolean | "gone">("toField");
    // A field that its screen drew again as a neighbour stepped (a result's note) has a list afresh.
    if (back === "gone") {
      gone.push(at);
      continue;
    }
    expect(back, `${at}: the focus back in the field`).toBe(true);
    await press(["Control+z"]);
    expect(await d.call<string>("value", sent), `${at}: its own Ctrl+Z`).toBe(before);
    await press(["Control+Shift+z"]);
    expect(await d.call<string>("value", sent), `${at}: its own Ctrl+Shift+Z`).toBe(typed);
    // The screen left as it stood, for the fields after it.
    await press(["Control+z"]);
    expect(await d.call<string>("value", sent), `${at}: its own Ctrl+Z again`).toBe(before);
  }
  if (gone.length > 0) console.log(`drawn again before its own undo: ${gone.join("; ")}`);
  return names;
}
