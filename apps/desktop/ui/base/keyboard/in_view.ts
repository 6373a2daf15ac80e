// A focused control stands wholly in view, with its focus ring: inside every box
// that scrolls around it and in the window. The engines scroll a control only until
// it shows at an edge when it takes the focus, under whatever is pinned there (the
// sticky cells of a table's row), and not at all when the page changes around it (a
// line put above it, a summary closed above it, a sort mark that widens it). The
// focus keeper brings it in after each such change and whenever it takes the focus.

// Its focus ring (2 px, 2 px off the control) and a pixel of air.
const RING = 5;

/**
 * How far (px) a box must scroll along one axis for a control spanning [start, end)
 * to be wholly in view between `viewStart` and `viewEnd`; 0 when it is. A control
 * larger than the view shows its start.
 */
export function shiftInto(c: { start: number; end: number; viewStart: number; viewEnd: number }): number {
  if (c.start < c.viewStart - 0.5) return c.start - c.viewStart;
  if (c.end > c.viewEnd + 0.5) return Math.min(c.end - c.viewEnd, c.start - c.viewStart);
  return 0;
}

// A cell that stays at the box's side while the rest scrolls beneath it (a head cell sticks only at the top).
function pinnedAside(cell: Element): boolean {
  const s = getComputedStyle(cell);
  return s.position === "sticky" && (s.left !== "auto" || s.right !== "auto");
}

// The part of a box that scrolls sideways in which `el` shows, the sticky cells of its
// row pinned over the box counted out; null for a pinned cell, which is always in view.
function sidewaysView(box: HTMLElement, el: HTMLElement, left: number): [number, number] | null {
  let viewLeft = left;
  let viewRight = left + box.clientWidth;
  const cell = el.closest("td, th");
  if (cell !== null && box.contains(cell) && cell.parentElement !== null) {
    if (pinnedAside(cell)) return null;
    let after = false;
    for (const c of cell.parentElement.children) {
      if (c === cell) { after = true; continue; }
      if (!pinnedAside(c)) continue;
      const w = c.getBoundingClientRect().width;
      if (after) viewRight -= w; else viewLeft += w;
    }
  }
  return [viewLeft, viewRight];
}

const scrolls = (v: string) => v === "auto" || v === "scroll";

/** Scrolls every box around `el`, inside out, and then the window, until `el` stands wholly in each. */
export function bringIntoView(el: HTMLElement): void {
  for (let box = el.parentElement; box !== null && box !== document.body; box = box.parentElement) {
    const s = getComputedStyle(box);
    const x = scrolls(s.overflowX) && box.scrollWidth > box.clientWidth + 1;
    const y = scrolls(s.overflowY) && box.scrollHeight > box.clientHeight + 1;
    if (!x && !y) continue;
    const b = box.getBoundingClientRect();
    const r = el.getBoundingClientRect();
    const side = x ? sidewaysView(box, el, b.left + box.clientLeft) : null;
    if (side !== null) {
      const dx = shiftInto({ start: r.left - RING, end: r.right + RING, viewStart: side[0], viewEnd: side[1] });
      if (dx !== 0) box.scrollLeft += dx;
    }
    if (y) {
      const top = b.top + box.clientTop;
      const dy = shiftInto({ start: r.top - RING, end: r.bottom + RING, viewStart: top, viewEnd: top + box.clientHeight });
      if (dy !== 0) box.scrollTop += dy;
    }
  }
  const r = el.getBoundingClientRect();
  const dx = shiftInto({ start: r.left - RING, end: r.right + RING, viewStart: 0, viewEnd: document.documentElement.clientWidth });
  const dy = shiftInto({ start: r.top - RING, end: r.bottom + RING, viewStart: 0, viewEnd: document.documentElement.clientHeight });
  if (dx !== 0 || dy !== 0) window.scrollBy(dx, dy);
}
