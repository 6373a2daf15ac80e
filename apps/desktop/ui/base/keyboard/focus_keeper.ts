// The focus stays on a control of the screen, wholly in view, whatever changes
// around it. A control that is disabled, hidden, removed or replaced by what its own
// action brought (a new code where "Crear mi código" was, "Cambiar mis claves…" back
// where "Cancelar" was, a notice that closes itself, a saved record's row drawn
// anew) would leave the focus on the page's body, and the next Tab would start over
// from the top; a line put above it, a summary closed above it or a mark that widens
// it would leave it out of view. One keeper, set up by the frame, watches the page:
// it reads what gave way into a scene, hands the focus on where the choice says
// (focus_choice.ts), and brings the focused control wholly into view (in_view.ts)
// after every change and whenever a control takes the focus. Once the user scrolls
// by themselves (the wheel, a scroll bar, a key the page leaves to the engine) the
// focused control may stay out of view until the focus moves. Screens that place
// the focus themselves once something is drawn (a table's rows) say so with
// claimFocus while they wait; the keeper leaves it to them.
import { chooseFocus, type FocusScene, type Placed } from "./focus_choice";
import { FOCUS_STOPS, takesTab } from "./focus_stops";
import { bringIntoView } from "./in_view";

const BROUGHT_MAX = 400;
const LOOKS_MAX = 20;
const LOOK_MS = 50;

let claims = 0;
let recheck: (() => void) | null = null;

/** The focus is spoken for until the returned release is called, or for `ms` at most. */
export function claimFocus(ms: number): () => void {
  claims += 1;
  let done = false;
  const release = () => {
    if (done) return;
    done = true;
    clearTimeout(expiry);
    claims -= 1;
    if (claims === 0) recheck?.();
  };
  const expiry = setTimeout(release, ms);
  return release;
}

function disabled(el: HTMLElement): boolean {
  return (el as HTMLButtonElement).disabled === true || el.closest("[inert]") !== null;
}

function rendered(el: HTMLElement): boolean {
  return el.getClientRects().length > 0;
}

// A control the Tab stops on, as it stands now.
function isStop(el: Element): el is HTMLElement {
  return takesTab(el) && el.isConnected && el.matches(FOCUS_STOPS) && !disabled(el) && rendered(el);
}

function stopsIn(root: Element): HTMLElement[] {
  return [...(isStop(root) ? [root] : []), ...[...root.querySelectorAll(FOCUS_STOPS)].filter(isStop)];
}

// Where the control stood: the parent it was in, and what stood before it there.
interface Spot {
  parent: Element;
  before: Node | null;
  after: Node | null;
}

// Whether `el` stands at or after the spot (false: before it).
function atOrAfter(el: Node, spot: Spot): boolean {
  if (spot.before !== null && spot.before.isConnected && spot.before.parentNode === spot.parent) {
    return !spot.before.contains(el) && (spot.before.compareDocumentPosition(el) & Node.DOCUMENT_POSITION_FOLLOWING) !== 0;
  }
  if (spot.after !== null && spot.after.isConnected && spot.after.parentNode === spot.parent) {
    return spot.after === el || spot.after.contains(el) || (spot.after.compareDocumentPosition(el) & Node.DOCUMENT_POSITION_FOLLOWING) !== 0;
  }
  return true;
}

const placed = (spot: Spot) => (el: HTMLElement): Placed<HTMLElement> => ({ stop: el, after: atOrAfter(el, spot) });

// The stops of each scope around the spot, outward, read only as far as the choice asks.
function* around(spot: Spot): Generator<Placed<HTMLElement>[]> {
  for (let scope: Element | null = spot.parent; scope !== null; scope = scope.parentElement) yield stopsIn(scope).map(placed(spot));
}

const spotOf = (el: HTMLElement): Spot | null =>
  el.parentElement !== null ? { parent: el.parentElement, before: el.previousSibling, after: el.nextSibling } : null;

// The row of a record, drawn now: its first stop.
function rowStop(root: HTMLElement, record: string | null): HTMLElement | null {
  if (record === null) return null;
  const row = [...root.querySelectorAll<HTMLElement>("[data-fila]")].find((r) => r.dataset.fila === record);
  return row === undefined ? null : stopsIn(row)[0] ?? null;
}

// Keys the page leaves to the engine to scroll with, unless a control takes them.
const SCROLL_KEYS = new Set(["ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight", "PageUp", "PageDown", "Home", "End", " "]);
const TAKES_KEYS = "input, select, textarea, [contenteditable]";
const PRESSES = "button, summary, a[href], [role=button]";

/** Watches `root` (the page) and keeps the focus on it; returns the undoing. */
export function keepFocus(root: HTMLElement): () => void {
  let held: HTMLElement | null = null;
  let heldRecord: string | null = null;
  let prior: HTMLElement | null = null;
  // Once the held control gave way: where it stood, and what came since.
  let gave: { spot: Spot | null; brought: Node[] } | null = null;
  // The control the keeper put the focus on while the held one is disabled, until the user takes to it.
  let standIn: HTMLElement | null = null;
  let placing: HTMLElement | null = null;
  // The user scrolled by themselves since the focus last moved: what they scrolled to stays.
  let scrolledByUser = false;
  let timer: ReturnType<typeof setTimeout> | null = null;
  let frame: number | null = null;
  // Looks again, a while, at a disabled control that keeps the focus: an engine lets it go only once it has drawn.
  let looks = 0;

  const take = (el: HTMLElement) => {
    prior = held;
    held = el;
    heldRecord = el.closest<HTMLElement>("[data-fila]")?.dataset.fila ?? null;
    gave = null;
    standIn = null;
    looks = 0;
  };

  const onFocus = (e: FocusEvent) => {
    if (!(e.target instanceof HTMLElement)) return;
    scrolledByUser = false;
    bringIntoView(e.target);
    if (e.target === placing) {
      placing = null;
      return;
    }
    if (e.target !== held) take(e.target);
  };

  // The user types on the stand-in or presses a key there: it is theirs now.
  const onUse = (e: Event) => {
    if (standIn !== null && e.target === standIn) take(standIn);
  };

  const onKey = (e: KeyboardEvent) => {
    onUse(e);
    if (e.defaultPrevented || e.altKey || e.ctrlKey || e.metaKey || !SCROLL_KEYS.has(e.key)) return;
    const t = e.target instanceof Element ? e.target : null;
    if (t?.closest(TAKES_KEYS) != null) return;
    if (e.key === " " && t?.closest(PRESSES) != null) return;
    scrolledByUser = true;
  };
  const onPointer = () => { scrolledByUser = true; };

  const lost = () => {
    const a = document.activeElement;
    return a === null || a === document.body || a === document.documentElement;
  };

  const place = (el: HTMLElement, asStandIn: boolean) => {
    if (asStandIn) {
      standIn = el;
      placing = el;
    }
    el.focus();
    if (placing === el) placing = null;
  };

  const check = () => {
    timer = null;
    if (held === null || claims > 0) return;
    const a = document.activeElement;
    const focus = a === held ? "held" : standIn !== null && a === standIn ? "stand-in" : lost() ? "page" : null;
    // The user put the focus elsewhere: nothing to hand on.
    if (focus === null) return;
    const el = held;
    // Still on it and usable: nothing to read (no layout is forced while the user types).
    if (focus === "held" && el.isConnected && !disabled(el)) {
      gave = null;
      return;
    }
    const state = !el.isConnected || (!disabled(el) && !rendered(el)) ? "gone" : disabled(el) ? "disabled" : "usable";
    if (state === "disabled") gave ??= { spot: null, brought: [] };
    const spot = gave?.spot ?? spotOf(el);
    const scene: FocusScene<HTMLElement> = {
      held: state,
      focus,
      gave: gave !== null,
      ownRow: state === "gone" ? rowStop(root, heldRecord) : null,
      brought: spot === null ? [] : (gave?.brought ?? [])
        .filter((n): n is Element => n instanceof Element && n.isConnected && spot.parent.contains(n))
        .flatMap(stopsIn)
        .sort((x, y) => (x.compareDocumentPosition(y) & Node.DOCUMENT_POSITION_FOLLOWING ? -1 : 1))
        .map(placed(spot)),
      prior: prior !== null && isStop(prior) && spot !== null && spot.parent.contains(prior) ? prior : null,
      around: spot === null ? [] : around(spot),
    };
    const choice = chooseFocus(scene);
    switch (choice.kind) {
      case "stay":
        return;
      case "wait":
        if (focus === "held" && looks < LOOKS_MAX) {
          looks += 1;
          setTimeout(schedule, LOOK_MS);
        }
        return;
      case "again":
        gave = null;
        standIn = null;
        el.focus();
        return;
      case "forget":
        held = null;
        return;
      case "adopt":
        if (standIn !== null) take(standIn);
        return;
      case "to":
        if (choice.standIn) {
          place(choice.stop, true);
        } else {
          gave = null;
          choice.stop.focus();
        }
        return;
      case "none":
        gave = null;
    }
  };

  // After the change is drawn: the focus, once more (an engine drops the focus of a
  // control disabled under it when it draws), and the focused control into view.
  const afterDrawn = () => {
    frame = null;
    check();
    const a = document.activeElement;
    if (claims > 0 || scrolledByUser || !(a instanceof HTMLElement) || lost() || !root.contains(a)) return;
    bringIntoView(a);
  };

  const schedule = () => {
    if (timer === null) timer = setTimeout(check, 0);
    if (frame === null) frame = requestAnimationFrame(afterDrawn);
  };

  const watch = new MutationObserver((records) => {
    if (held === null) return;
    const el = held;
    if (gave?.spot == null) {
      for (const r of records) {
        for (const n of r.removedNodes) {
          // Taken out, even when put back at once (a row moved in its table): the engines may drop its focus.
          if ((n === el || n.contains(el)) && r.target instanceof Element) {
            gave = { spot: { parent: r.target, before: r.previousSibling, after: r.nextSibling }, brought: gave?.brought ?? [] };
          }
        }
      }
    }
    if (gave !== null) {
      for (const r of records) gave.brought.push(...r.addedNodes);
      // A control disabled for long while the page goes on drawing keeps only what came last.
      if (gave.brought.length > BROUGHT_MAX) gave.brought.splice(0, gave.brought.length - BROUGHT_MAX);
    }
    schedule();
  });
  watch.observe(root, {
    subtree: true, childList: true, characterData: true,
    attributes: true, attributeFilter: ["disabled", "hidden", "class", "style", "inert", "open"],
  });
  root.addEventListener("focusin", onFocus);
  root.addEventListener("focusout", schedule);
  root.addEventListener("input", onUse);
  window.addEventListener("keydown", onKey);
  window.addEventListener("wheel", onPointer, { passive: true });
  window.addEventListener("pointerdown", onPointer);
  window.addEventListener("resize", schedule);
  recheck = schedule;
  return () => {
    watch.disconnect();
    root.removeEventListener("focusin", onFocus);
    root.removeEventListener("focusout", schedule);
    root.removeEventListener("input", onUse);
    window.removeEventListener("keydown", onKey);
    window.removeEventListener("wheel", onPointer);
    window.removeEventListener("pointerdown", onPointer);
    window.removeEventListener("resize", schedule);
    if (timer !== null) clearTimeout(timer);
    if (frame !== null) cancelAnimationFrame(frame);
    recheck = null;
  };
}
