// The focus never falls to the page when the control that holds it gives way.
// A control that is disabled, hidden, removed or replaced by what its own action
// brought (a new code where "Crear mi código" was, "Cambiar mis claves…" back
// where "Cancelar" was, a notice that closes itself) would leave the focus on the
// page's body, and the next Tab would start over from the top. One keeper, set up
// by the frame, watches the page and hands the focus on, as a user would look:
// - to the same control once it works again (disabled for a while, then back);
// - else to the first control that the change brought in its place;
// - else back to the control the focus came from, when it stands beside it;
// - else to the nearest control around the place, after it first.
// Screens that place the focus themselves once something is drawn (a table's
// rows) say so with claimFocus while they wait; the keeper leaves it to them.
import { FOCUS_STOPS, takesTab } from "./focus_stops";

const BROUGHT_MAX = 400;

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

function nextAt(spot: Spot, brought: readonly Node[], prior: HTMLElement | null): HTMLElement | null {
  const own = brought.filter((n): n is Element => n instanceof Element && n.isConnected && spot.parent.contains(n))
    .flatMap(stopsIn)
    .sort((a, b) => (a.compareDocumentPosition(b) & Node.DOCUMENT_POSITION_FOLLOWING ? -1 : 1));
  const first = own.find((el) => atOrAfter(el, spot)) ?? own[0];
  if (first !== undefined) return first;
  if (prior !== null && isStop(prior) && spot.parent.contains(prior)) return prior;
  for (let scope: Element | null = spot.parent; scope !== null; scope = scope.parentElement) {
    const stops = stopsIn(scope);
    const after = stops.find((el) => atOrAfter(el, spot));
    if (after !== undefined) return after;
    if (stops.length > 0) return stops[stops.length - 1];
  }
  return null;
}

/** Watches `root` (the page) and keeps the focus on it; returns the undoing. */
export function keepFocus(root: HTMLElement): () => void {
  let held: HTMLElement | null = null;
  let prior: HTMLElement | null = null;
  // Once the held control gave way: where it stood, and what came since.
  let gave: { spot: Spot | null; brought: Node[] } | null = null;
  let timer: ReturnType<typeof setTimeout> | null = null;

  const onFocus = (e: FocusEvent) => {
    if (!(e.target instanceof HTMLElement) || e.target === held) return;
    prior = held;
    held = e.target;
    gave = null;
  };

  const lost = () => {
    const a = document.activeElement;
    return a === null || a === document.body || a === document.documentElement;
  };

  const check = () => {
    timer = null;
    if (held === null || claims > 0) return;
    const a = document.activeElement;
    if (!lost() && a !== held) return;
    const el = held;
    // Still on it and usable: nothing to read (no layout is forced while the user types).
    if (a === el && el.isConnected && !disabled(el)) {
      gave = null;
      return;
    }
    if (el.isConnected && !disabled(el) && rendered(el)) {
      if (a === el) return;
      // Back after a while disabled: the same control takes the focus again.
      if (gave !== null) {
        gave = null;
        el.focus();
      } else {
        // The user left it for the page (a click beside it): nothing gave way.
        held = null;
      }
      return;
    }
    if (el.isConnected && disabled(el)) {
      gave ??= { spot: null, brought: [] };
      return;
    }
    const spot = gave?.spot ?? (el.parentElement !== null ? { parent: el.parentElement, before: el.previousSibling, after: el.nextSibling } : null);
    if (spot === null) return;
    const to = nextAt(spot, gave?.brought ?? [], prior);
    gave = null;
    to?.focus();
  };

  const schedule = () => {
    if (timer === null) timer = setTimeout(check, 0);
  };

  const watch = new MutationObserver((records) => {
    if (held === null) return;
    const el = held;
    if (!el.isConnected && gave?.spot == null) {
      for (const r of records) {
        for (const n of r.removedNodes) {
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
  watch.observe(root, { subtree: true, childList: true, attributes: true, attributeFilter: ["disabled", "hidden", "class", "style", "inert"] });
  root.addEventListener("focusin", onFocus);
  root.addEventListener("focusout", schedule);
  recheck = schedule;
  return () => {
    watch.disconnect();
    root.removeEventListener("focusin", onFocus);
    root.removeEventListener("focusout", schedule);
    if (timer !== null) clearTimeout(timer);
    recheck = null;
  };
}
