// The rows of a long table that are worth drawing: those in view of the sheet
// that scrolls the table, plus a margin above and below. The rows outside are
// stood in for by two blank rows of their height, so the scroll bar, the
// scroll position and the table's height are those of the whole table.
import type { RefObject } from "preact";
import { useLayoutEffect, useRef, useState } from "preact/hooks";
import { scrollingParent } from "../../base/keyboard/scrolling_parent";

/** Rows drawn beyond what is in view, on each side. */
export const ROW_MARGIN = 40;
/** The window moves in steps of this many rows, so scrolling re-renders seldom. */
export const ROW_STEP = 20;
/** The height of one row until a drawn row has been measured (px). */
export const ROW_HEIGHT_GUESS = 39;

export interface RowWindow {
  first: number; // first row drawn
  last: number; // one past the last row drawn
}

// The window for count rows of rowHeight px, with the view viewTop px below the
// first row's top and viewHeight px tall.
export function rowWindow(count: number, rowHeight: number, viewTop: number, viewHeight: number): RowWindow {
  const h = rowHeight > 0 ? rowHeight : ROW_HEIGHT_GUESS;
  const top = Math.max(0, viewTop);
  const firstSeen = Math.floor(top / h);
  const lastSeen = Math.ceil((top + Math.max(0, viewHeight)) / h);
  const first = Math.max(0, Math.floor((firstSeen - ROW_MARGIN) / ROW_STEP) * ROW_STEP);
  const last = Math.min(count, Math.ceil((lastSeen + ROW_MARGIN) / ROW_STEP) * ROW_STEP);
  return first < last ? { first, last } : { first: Math.max(0, Math.min(first, count)), last: count };
}

export interface RowWindowState extends RowWindow {
  rowHeight: number;
}

// Follows the scroll of whatever holds the table body and answers the rows to draw.
export function useRowWindow(count: number, body: RefObject<HTMLTableSectionElement | null>): RowWindowState {
  const [rowHeight, setRowHeight] = useState(ROW_HEIGHT_GUESS);
  const initialView = typeof window === "undefined" ? 800 : window.innerHeight;
  const [win, setWin] = useState<RowWindow>(() => rowWindow(count, ROW_HEIGHT_GUESS, 0, initialView));
  const current = useRef(win);
  current.current = win;

  useLayoutEffect(() => {
    const el = body.current;
    if (el === null) return;
    const parent = scrollingParent(el);
    const update = () => {
      const rows = el.getBoundingClientRect();
      const viewTop = parent === null ? 0 : parent.getBoundingClientRect().top;
      const viewHeight = parent === null ? window.innerHeight : parent.clientHeight;
      const next = rowWindow(count, rowHeight, viewTop - rows.top, viewHeight);
      if (next.first !== current.current.first || next.last !== current.current.last) setWin(next);
    };
    update();
    const target: HTMLElement | Window = parent ?? window;
    target.addEventListener("scroll", update, { passive: true });
    window.addEventListener("resize", update);
    return () => {
      target.removeEventListener("scroll", update);
      window.removeEventListener("resize", update);
    };
  }, [count, rowHeight, body]);

  // One drawn row gives the height of all: cells never wrap.
  useLayoutEffect(() => {
    const row = body.current?.querySelector<HTMLTableRowElement>("tr[aria-rowindex]");
    const h = row?.getBoundingClientRect().height ?? 0;
    if (h > 0 && Math.abs(h - rowHeight) > 0.5) setRowHeight(h);
  });

  const last = Math.min(win.last, count);
  return { first: Math.min(win.first, last), last, rowHeight };
}
