// A table whose chosen row opens a panel beside it (its detail, an editor) keeps
// the focus where the user expects while that panel comes and goes: closing it
// gives the focus back to the row, a removed record's panel gives it to the row
// that takes its place, and a new record's editor to the control that opened it
// and, once saved, to the new record's row. Escape on a row closes the panel and
// leaves the focus on that row. A chosen record that leaves the rows while its
// panel holds the focus (marked done under a filter of pending ones) closes as a
// removed one does. The table keeps the choice; this keeps the focus.
import type { Dispatch, StateUpdater } from "preact/hooks";
import { useCallback, useLayoutEffect, useRef } from "preact/hooks";
import { useRowKeys, type RowKeys } from "./row_keys";

export interface RowPanelOptions {
  /** The chosen row and its setter, kept by the table. */
  chosen: string | null;
  setChosen: Dispatch<StateUpdater<string | null>>;
  /** Whether a panel stands beside the table now. */
  open: boolean;
  /** Clears what the panel holds besides the choice (an editor, an armed deletion); runs whenever the choice changes or the panel closes. */
  reset: () => void;
  /** Where the focus goes when a removal leaves no row (the table's search field). */
  empty: () => HTMLElement | null;
}

export interface RowPanel {
  keys: RowKeys;
  /** A press on a row: opens its panel, or closes it when it is the chosen one. */
  choose: (id: string) => void;
  /** Closes the panel of row `id`; the focus goes back to that row. */
  closeToRow: (id: string) => void;
  /** Closes the panel of a record just removed; the focus goes to the row that takes its place. */
  closeRemoved: (id: string) => void;
  /** Closes a new record's editor; the focus goes to `hold` and, when it was saved as `saved`, on to that row once listed. */
  closeNew: (hold: HTMLElement | null, saved?: string) => void;
}

/** The focus around the panel beside a table whose rows, drawn or not, are `ids` in order. */
export function useRowPanel(ids: readonly string[], options: RowPanelOptions): RowPanel {
  const { chosen, setChosen } = options;
  // What the key and press handlers read: the latest render's, once committed.
  const latest = useRef(options);
  useLayoutEffect(() => {
    latest.current = options;
  });

  const choose = useCallback((id: string) => {
    latest.current.reset();
    latest.current.setChosen((cur) => (cur === id ? null : id));
  }, []);
  // Escape on a row: the focus stays on that row, and the key is taken only when a panel was open.
  const dismiss = useCallback(() => {
    const { open, reset, setChosen: set } = latest.current;
    reset();
    set(null);
    return open;
  }, []);
  const keys = useRowKeys(choose, ids, { empty: options.empty, dismiss });

  const close = () => {
    options.reset();
    setChosen(null);
  };
  const closeToRow = (id: string) => {
    keys.focusRow(id);
    close();
  };
  const closeRemoved = (id: string) => {
    keys.focusAfterRemoving(id);
    close();
  };
  const closeNew = (hold: HTMLElement | null, saved?: string) => {
    if (saved !== undefined) keys.focusNewRow(saved, hold);
    else hold?.focus();
    close();
  };

  // The chosen row whose panel was shown at the last render: when it has left the
  // rows since, and the focus fell to the page with its panel, the focus goes on
  // as after a removal.
  const shownBefore = useRef<string | null>(null);
  useLayoutEffect(() => {
    const was = shownBefore.current;
    const shown = chosen !== null && ids.includes(chosen) ? chosen : null;
    shownBefore.current = shown;
    if (was === null || shown !== null || chosen !== was) return;
    const a = document.activeElement;
    if (a !== null && a !== document.body && a.isConnected) return;
    keys.focusAfterRemoving(was);
    setChosen(null);
  });

  return { keys, choose, closeToRow, closeRemoved, closeNew };
}
