// A table row and its first cell, which takes the focus for it, are named by the
// cells that name the row (its date, number and issuer, say), so a screen reader
// says more than the first cell. The cells carry ids unique to the table and row.

export interface RowNaming {
  /** The id of cell `i` when it names the row, else none. */
  cellId: (i: number) => string | undefined;
  /** The row's and its first cell's aria-labelledby: the naming cells' ids, in order. */
  name: string;
}

/** The naming of row `row` of the table whose ids start with `table`, named by the cells `naming`. */
export function rowNaming(table: string, row: number, naming: readonly number[]): RowNaming {
  const id = (i: number) => `${table}-${row}-${i}`;
  return { cellId: (i) => (naming.includes(i) ? id(i) : undefined), name: naming.map(id).join(" ") };
}
