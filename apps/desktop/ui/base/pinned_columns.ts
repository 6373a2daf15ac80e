// Pinned amounts (cells of class `fija`) stay at a table's right edge while its
// other columns scroll beneath them, but only while the box leaves the columns
// that name a row (header cells of class `nombra`) room of their own beside
// them. Where it cannot, the table drops its pinning (class `fijas`) and every
// column scrolls in its place, so what a row is never hides under its figures.
import { useLayoutEffect, useState } from "preact/hooks";

/** The least width (px) of each naming column left in view beside the pinned ones. */
export const NAMING_ROOM = 40;

export interface ColumnBox {
  width: number;
  naming: boolean;
  pinned: boolean;
}

// [from, to) minus every interval of `covers`, as a length.
function uncovered(from: number, to: number, covers: readonly (readonly [number, number])[]): number {
  let parts: [number, number][] = [[from, to]];
  for (const [a, b] of covers) {
    parts = parts.flatMap(([x, y]): [number, number][] => (b <= x || a >= y ? [[x, y]] : [[x, Math.min(y, a)], [Math.max(x, b), y]]));
  }
  return parts.reduce((sum, [x, y]) => sum + Math.max(0, y - x), 0);
}

/**
 * The px of each naming column in view when the table is scrolled to its start,
 * its pinned columns stacked at the right edge of a view `view` px wide (each
 * one stops short of the pinned ones after it), in column order.
 */
export function namingInView(columns: readonly ColumnBox[], view: number): number[] {
  const starts: number[] = [];
  columns.reduce((x, c) => (starts.push(x), x + c.width), 0);
  const covers: [number, number][] = [];
  let after = 0;
  for (let i = columns.length - 1; i >= 0; i--) {
    const c = columns[i];
    if (!c.pinned) continue;
    const left = Math.max(0, Math.min(starts[i], view - after - c.width));
    covers.push([left, left + c.width]);
    after += c.width;
  }
  return columns.flatMap((c, i) => (c.naming ? [uncovered(Math.max(0, starts[i]), Math.min(view, starts[i] + c.width), covers)] : []));
}

/** Whether pinning leaves every naming column its room (a column narrower than the room needs all of itself). */
export function pinningFits(columns: readonly ColumnBox[], view: number, room = NAMING_ROOM): boolean {
  const naming = columns.filter((c) => c.naming);
  const unpinned = namingInView(columns.map((c) => ({ ...c, pinned: false })), view);
  return namingInView(columns, view).every((px, k) => px >= Math.min(room, naming[k].width, unpinned[k]) - 0.5);
}

function measure(box: HTMLElement): boolean {
  const heads = [...box.querySelectorAll<HTMLElement>(":scope > table > thead > tr:first-child > th")];
  if (!heads.some((th) => th.classList.contains("fija"))) return false;
  const columns = heads.map((th) => ({
    width: th.getBoundingClientRect().width,
    naming: th.classList.contains("nombra"),
    pinned: th.classList.contains("fija"),
  }));
  return pinningFits(columns, box.clientWidth);
}

// Whether the table in the box that `ref` is given (the element that scrolls it
// sideways) may pin its amounts, measured again whenever the box, the table or a
// column changes size, or the head gets other columns. Sticking moves no column,
// so the answer never depends on itself.
export function usePinning(): [(el: HTMLElement | null) => void, boolean] {
  const [box, setBox] = useState<HTMLElement | null>(null);
  const [pin, setPin] = useState(false);
  useLayoutEffect(() => {
    if (box === null) return;
    const update = () => setPin(measure(box));
    update();
    if (typeof ResizeObserver === "undefined") return;
    const sizes = new ResizeObserver(update);
    const watchAll = () => {
      sizes.disconnect();
      sizes.observe(box);
      box.querySelectorAll(":scope > table, :scope > table > thead th").forEach((e) => sizes.observe(e));
    };
    watchAll();
    const heads = new MutationObserver((changes) => {
      if (!changes.some((m) => m.target === box || /^(TABLE|THEAD)$/.test(m.target.nodeName) || m.target.parentElement?.nodeName === "THEAD")) return;
      watchAll();
      update();
    });
    heads.observe(box, { childList: true, subtree: true });
    return () => {
      sizes.disconnect();
      heads.disconnect();
    };
  }, [box]);
  return [setBox, pin];
}
