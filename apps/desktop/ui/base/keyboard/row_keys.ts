// Table rows that a press chooses are reached from the keyboard too. One row at a
// time stands in the Tab order (the one last focused while it is drawn, else the
// chosen one, else the first), so Tab enters the table once and leaves it for
// what follows, the chosen row's detail; Up and Down move between the rows, Home
// and End to the first and the last, PageUp and PageDown by the rows that fit in
// view, and Enter or Space choose the row as a press does. Rows carry their id in
// `data-fila`; the focus goes to a row's first cell, which lies in view at the
// table's start: a focused row wider than its box would be scrolled sideways to
// its middle by the browser. A long table may draw only some of its rows: a move
// to one not drawn scrolls the sheet to where it stands and focuses it once drawn.
// When a detail closes or its record goes, the focus comes back to the table
// instead of falling to the page; a record just saved takes it once the reloaded
// rows list it, and until then it waits on the control that opened the editor.
// Escape on a row closes what the table has open beside it, and so does Escape
// anywhere in that panel (`closesOnEscape`).
import type { RefObject } from "preact";
import { useCallback, useEffect, useLayoutEffect, useRef, useState } from "preact/hooks";
import { claimFocus } from "./focus_keeper";
import { scrollingParent } from "./scrolling_parent";

export interface RowKeys {
  /** The id of the row that takes part in the Tab order, among the drawn ones. */
  tabbable: (drawn: readonly string[], chosen: string | null) => string | null;
  /** For the table body: its ref, the keys, and which row has the focus. The row's first cell takes tabIndex 0 or -1. */
  body: {
    ref: RefObject<HTMLTableSectionElement | null>;
    onKeyDown: (e: KeyboardEvent) => void;
    onFocusCapture: (e: FocusEvent) => void;
  };
  /** After the row's detail closes: the focus goes back to that row, unless the user has put it elsewhere. */
  focusRow: (id: string) => void;
  /** After the row's record is removed: the focus goes to the row that takes its place, or to `empty` when none is left. */
  focusAfterRemoving: (id: string) => void;
  /**
   * After a new record is saved: the focus waits on `hold` (it goes there now) until the
   * reloaded rows list the record, then goes to its row; it stays on `hold` when they never do.
   */
  focusNewRow: (id: string, hold: HTMLElement | null) => void;
}

export interface RowKeysOptions {
  /** Where the focus goes when a removal leaves no row (the table's search field). */
  empty?: () => HTMLElement | null;
  /** Escape on a row: closes what the table has open beside it, answering whether anything was open. */
  dismiss?: () => boolean;
}

/** Whether a key is the plain Escape that closes a panel (not one an input method or a control took). */
export function isDismissKey(e: Pick<KeyboardEvent, "key" | "altKey" | "ctrlKey" | "metaKey" | "shiftKey" | "isComposing" | "defaultPrevented">): boolean {
  return e.key === "Escape" && !e.altKey && !e.ctrlKey && !e.metaKey && !e.shiftKey && !e.isComposing && !e.defaultPrevented;
}

/** A panel's key handler: Escape anywhere inside it does what its close button does. */
export function closesOnEscape(close: () => void): (e: KeyboardEvent) => void {
  return (e) => {
    if (!isDismissKey(e)) return;
    e.preventDefault();
    close();
  };
}

/** The id of the row in the Tab order: the focused one while drawn, else the chosen one while drawn, else the first. */
export function tabbableRow(drawn: readonly string[], focused: string | null, chosen: string | null): string | null {
  if (focused !== null && drawn.includes(focused)) return focused;
  if (chosen !== null && drawn.includes(chosen)) return chosen;
  return drawn[0] ?? null;
}

/** The row that takes a removed row's place: the next one, else the one before, else none. */
export function rowAfterRemoval(ids: readonly string[], id: string): string | null {
  const i = ids.indexOf(id);
  if (i < 0) return null;
  return ids[i + 1] ?? ids[i - 1] ?? null;
}

/** The index a key moves the focus to from row `index` of `count`, `page` rows to a page; null for a key that moves nothing. */
export function keyTarget(key: string, index: number, count: number, page: number): number | null {
  if (count <= 0) return null;
  const last = count - 1;
  const step = Math.max(1, page);
  switch (key) {
    case "ArrowDown": return Math.min(last, index + 1);
    case "ArrowUp": return Math.max(0, index - 1);
    case "Home": return 0;
    case "End": return last;
    case "PageDown": return Math.min(last, index + step);
    case "PageUp": return Math.max(0, index - step);
    default: return null;
  }
}

// The row of a focused first cell.
function rowOf(target: EventTarget | null): HTMLElement | null {
  const cell = target as HTMLElement | null;
  const row = cell?.parentElement ?? null;
  return row !== null && row.dataset.fila !== undefined && row.firstElementChild === cell ? row : null;
}

function drawnRow(body: HTMLElement, id: string): HTMLElement | null {
  for (const r of body.querySelectorAll<HTMLElement>(":scope > tr[data-fila]")) if (r.dataset.fila === id) return r;
  return null;
}

// The band of the window in which rows are seen: the sheet's inside, within the window.
function viewBand(sheet: HTMLElement | null): { top: number; bottom: number } {
  if (sheet === null) return { top: 0, bottom: window.innerHeight };
  const r = sheet.getBoundingClientRect();
  const top = Math.max(0, r.top + sheet.clientTop);
  return { top, bottom: Math.min(window.innerHeight, r.top + sheet.clientTop + sheet.clientHeight) };
}

// A row that takes the focus from outside the table shows what names it: the
// table's sideways scroll goes back to its start, where the naming columns keep
// their room beside the pinned amounts.
function showStart(row: HTMLElement): void {
  for (let p = row.parentElement; p !== null; p = p.parentElement) {
    const x = getComputedStyle(p).overflowX;
    if ((x === "auto" || x === "scroll") && p.scrollWidth > p.clientWidth) {
      if (p.scrollLeft > 0) p.scrollLeft = 0;
      return;
    }
  }
}

// How long a row the focus waits for may take to be drawn (ms), and a new record
// to be listed by the reload that follows its save (the focus holds a control meanwhile).
const PENDING_MS = 3000;
const NEW_ROW_MS = 15000;

function focusDrawn(row: HTMLElement): void {
  (row.firstElementChild as HTMLElement | null)?.focus({ preventScroll: true });
  // Up and down only: the sideways scroll stays where the user left it.
  row.scrollIntoView({ block: "nearest", inline: "nearest" });
}

// The focus is free for the table to take: it fell to the page when what held it
// went, it is still in the table, or on the control that holds it for the table.
function focusFree(body: HTMLElement, hold: HTMLElement | null): boolean {
  const a = document.activeElement;
  return a === null || a === document.body || a === document.documentElement || !a.isConnected || body.contains(a) || (hold !== null && a === hold);
}

/** The rows' keys for a table whose rows, drawn or not, are `ids` in order. */
export function useRowKeys(choose: (id: string) => void, ids: readonly string[], options: RowKeysOptions = {}): RowKeys {
  const [focused, setFocused] = useState<string | null>(null);
  const body = useRef<HTMLTableSectionElement | null>(null);
  const order = useRef(ids);
  // The rows before the last change: a removal may be told after the reloaded rows have dropped it.
  const before = useRef(ids);
  if (order.current !== ids) {
    before.current = order.current;
    order.current = ids;
  }
  const opts = useRef(options);
  opts.current = options;
  // The row to focus once it is drawn (none: the empty target), since when it waits, and,
  // for a record not listed yet, the control that holds the focus meanwhile.
  const pending = useRef<{ id: string | null; since: number; scrolled: boolean; hold: HTMLElement | null } | null>(null);
  // While a row is awaited the focus is the table's to place.
  const claim = useRef<(() => void) | null>(null);
  const settle = () => {
    pending.current = null;
    claim.current?.();
    claim.current = null;
  };
  useEffect(() => () => claim.current?.(), []);

  // Scrolls the sheet to where row `index` stands, drawn or not: rows stand at one
  // height, the undrawn ones too, so its place follows from a drawn row's.
  const scrollToRow = useCallback((el: HTMLElement, index: number) => {
    const ref = el.querySelector<HTMLElement>(":scope > tr[data-fila]");
    const refIndex = ref === null ? -1 : order.current.indexOf(ref.dataset.fila ?? "");
    if (ref === null || refIndex < 0) return;
    const r = ref.getBoundingClientRect();
    const top = r.top + (index - refIndex) * r.height;
    const sheet = scrollingParent(el);
    const band = viewBand(sheet);
    const by = top < band.top ? top - band.top : top + r.height > band.bottom ? top + r.height - band.bottom : 0;
    if (sheet === null) window.scrollBy(0, by);
    else sheet.scrollTop += by;
  }, []);

  // Focuses the waiting row once it is drawn. A wait ends when the user has put the
  // focus elsewhere, the row is gone, or it outlasts what drawing the row takes.
  const land = useCallback(() => {
    const want = pending.current;
    const el = body.current;
    if (want === null || el === null || !el.isConnected) return;
    const index = want.id === null ? -1 : order.current.indexOf(want.id);
    const unlisted = want.id !== null && index < 0;
    if (!focusFree(el, want.hold) || (unlisted && want.hold === null)
      || performance.now() - want.since > (want.hold === null ? PENDING_MS : NEW_ROW_MS)) {
      settle();
      return;
    }
    if (unlisted) return;
    if (want.id === null) {
      settle();
      opts.current.empty?.()?.focus();
      return;
    }
    const row = drawnRow(el, want.id);
    if (row !== null) {
      settle();
      focusDrawn(row);
    } else if (!want.scrolled) {
      want.scrolled = true;
      scrollToRow(el, index);
    }
  }, [scrollToRow]);

  useLayoutEffect(land);

  const wait = (id: string | null, hold: HTMLElement | null = null) => {
    claim.current?.();
    claim.current = claimFocus((hold === null ? PENDING_MS : NEW_ROW_MS) + 100);
    pending.current = { id, since: performance.now(), scrolled: false, hold };
  };

  // Moves the focus to row `index` of the table, at once when drawn, else once the scroll has it drawn.
  const moveTo = useCallback((index: number) => {
    const id = order.current[index];
    if (id === undefined) return;
    wait(id);
    land();
  }, [land]);

  const onKeyDown = useCallback((e: KeyboardEvent) => {
    const row = rowOf(e.target);
    const id = row?.dataset.fila;
    if (row === null || id === undefined) return;
    if (isDismissKey(e)) {
      // The focus stays on the row the key was pressed on.
      if (opts.current.dismiss?.() === true) e.preventDefault();
      return;
    }
    if (e.altKey || e.ctrlKey || e.metaKey) return;
    if (e.key === "Enter" || e.key === " ") {
      e.preventDefault();
      if (!e.repeat) choose(id);
      return;
    }
    const h = row.getBoundingClientRect().height;
    const band = viewBand(body.current === null ? null : scrollingParent(body.current));
    const page = h > 0 ? Math.floor((band.bottom - band.top) / h) : 1;
    const target = keyTarget(e.key, order.current.indexOf(id), order.current.length, page);
    if (target === null) return;
    e.preventDefault();
    moveTo(target);
  }, [choose, moveTo]);

  const onFocusCapture = useCallback((e: FocusEvent) => {
    const row = rowOf(e.target);
    const id = row?.dataset.fila;
    if (row === null || id === undefined) return;
    setFocused(id);
    const from = e.relatedTarget as Node | null;
    if (from === null || !(e.currentTarget as HTMLElement).contains(from)) showStart(row);
  }, []);

  const focusRow = useCallback((id: string) => wait(id), []);
  const focusAfterRemoving = useCallback((id: string) => {
    wait(rowAfterRemoval(order.current.includes(id) ? order.current : before.current, id));
  }, []);
  const focusNewRow = useCallback((id: string, hold: HTMLElement | null) => {
    hold?.focus();
    wait(id, hold);
    land();
  }, [land]);

  const tabbable = useCallback((drawn: readonly string[], chosen: string | null) => tabbableRow(drawn, focused, chosen), [focused]);
  return { tabbable, body: { ref: body, onKeyDown, onFocusCapture }, focusRow, focusAfterRemoving, focusNewRow };
}
