// Table rows that a press chooses are reached from the keyboard too. One row at a
// time stands in the Tab order (the one last focused while it is drawn, else the
// chosen one, else the first), so Tab enters the table once and leaves it for
// what follows, the chosen row's detail; Up and Down move between the rows, and
// Enter or Space choose the row as a press does. Rows carry their id in
// `data-fila`; the focus goes to a row's first cell, which lies in view at the
// table's start: a focused row wider than its box would be scrolled sideways to
// its middle by the browser.
import { useCallback, useState } from "preact/hooks";

export interface RowKeys {
  /** The id of the row that takes part in the Tab order, among the drawn ones. */
  tabbable: (drawn: readonly string[], chosen: string | null) => string | null;
  /** For the table body: the keys, and which row has the focus. The row's first cell takes tabIndex 0 or -1. */
  body: { onKeyDown: (e: KeyboardEvent) => void; onFocusCapture: (e: FocusEvent) => void };
}

/** The id of the row in the Tab order: the focused one while drawn, else the chosen one while drawn, else the first. */
export function tabbableRow(drawn: readonly string[], focused: string | null, chosen: string | null): string | null {
  if (focused !== null && drawn.includes(focused)) return focused;
  if (chosen !== null && drawn.includes(chosen)) return chosen;
  return drawn[0] ?? null;
}

// The row of a focused first cell.
function rowOf(target: EventTarget | null): HTMLElement | null {
  const cell = target as HTMLElement | null;
  const row = cell?.parentElement ?? null;
  return row !== null && row.dataset.fila !== undefined && row.firstElementChild === cell ? row : null;
}

function rowBeside(row: HTMLElement, step: 1 | -1): HTMLElement | null {
  for (let r = step > 0 ? row.nextElementSibling : row.previousElementSibling; r !== null;
    r = step > 0 ? r.nextElementSibling : r.previousElementSibling) {
    if (r instanceof HTMLElement && r.dataset.fila !== undefined) return r;
  }
  return null;
}

export function useRowKeys(choose: (id: string) => void): RowKeys {
  const [focused, setFocused] = useState<string | null>(null);
  const onKeyDown = useCallback((e: KeyboardEvent) => {
    const row = rowOf(e.target);
    const id = row?.dataset.fila;
    if (row === null || id === undefined || e.altKey || e.ctrlKey || e.metaKey) return;
    if (e.key === "ArrowDown" || e.key === "ArrowUp") {
      e.preventDefault();
      const next = rowBeside(row, e.key === "ArrowDown" ? 1 : -1);
      if (next === null) return;
      // Up and down only: the sideways scroll stays where the user left it.
      (next.firstElementChild as HTMLElement | null)?.focus({ preventScroll: true });
      next.scrollIntoView({ block: "nearest", inline: "nearest" });
    } else if (e.key === "Enter" || e.key === " ") {
      e.preventDefault();
      if (!e.repeat) choose(id);
    }
  }, [choose]);
  const onFocusCapture = useCallback((e: FocusEvent) => {
    const id = rowOf(e.target)?.dataset.fila;
    if (id !== undefined) setFocused(id);
  }, []);
  const tabbable = useCallback((drawn: readonly string[], chosen: string | null) => tabbableRow(drawn, focused, chosen), [focused]);
  return { tabbable, body: { onKeyDown, onFocusCapture } };
}
