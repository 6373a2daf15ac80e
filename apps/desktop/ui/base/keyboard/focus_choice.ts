// Where the focus goes when the control that held it gives way: the focus keeper's
// rule, apart from its walk over the page. The keeper reads the page into a scene of
// plain facts (a stop is whatever the keeper gives: an element on the page, a name in
// a test) and does what the choice says. As a user would look, in this order:
// - the same control once it works again (disabled for a while, then back);
// - the record's own row, drawn anew (a saved record that moved in its table);
// - else the first control that the change brought in its place, at or after it first;
// - else back to the control the focus came from, when it stands beside it;
// - else the nearest control around the place, after it first, scope by scope outward.
// A control that is only disabled is waited for while the focus stays on it; once the
// focus fell to the page from it, a stand-in takes it by the same rules, and the control
// takes it back when it works again, unless the user has taken to the stand-in meanwhile.

/** A stop, and whether it stands at or after the place of the control that gave way (false: before it). */
export interface Placed<C> {
  stop: C;
  after: boolean;
}

export interface FocusScene<C> {
  /** The control that held the focus, as it stands now. */
  held: "usable" | "disabled" | "gone";
  /** Where the focus is: on that control, fallen to the page, or on the stand-in the keeper gave it. */
  focus: "held" | "page" | "stand-in";
  /** Whether the control gave way (was disabled, or taken out) since it last had the focus. */
  gave: boolean;
  /** The first stop of the row of the held control's record, when that row stands anew. */
  ownRow: C | null;
  /** The stops the change brought where the control stood, in the page's order. */
  brought: readonly Placed<C>[];
  /** The control the focus came from, when it is usable and stands beside the place. */
  prior: C | null;
  /** The stops around the place, scope by scope outward, each in the page's order (read lazily). */
  around: Iterable<readonly Placed<C>[]>;
}

export type FocusChoice<C> =
  | { kind: "stay" } // nothing gave way: the focus is where it belongs
  | { kind: "wait" } // the control is disabled: watch for it to work again, the focus where it is
  | { kind: "again" } // the control works again: it takes the focus back
  | { kind: "forget" } // the user left the control for the page (a click beside it)
  | { kind: "adopt" } // the control is gone and nothing came: the stand-in keeps the focus for good
  | { kind: "to"; stop: C; standIn: boolean } // hand the focus on (a stand-in while the control is disabled)
  | { kind: "none" }; // no control stands anywhere

// What the change brought: its first stop at or after the place, else its first.
function firstBrought<C>(stops: readonly Placed<C>[]): C | undefined {
  return (stops.find((s) => s.after) ?? stops[0])?.stop;
}

// Around the place: the first stop after it, else the last before it.
function nearest<C>(stops: readonly Placed<C>[]): C | undefined {
  return (stops.find((s) => s.after) ?? stops[stops.length - 1])?.stop;
}

/** The keeper's choice for the scene. */
export function chooseFocus<C>(s: FocusScene<C>): FocusChoice<C> {
  if (s.held === "usable") {
    if (s.focus === "held") return { kind: "stay" };
    if (s.gave) return { kind: "again" };
    return s.focus === "page" ? { kind: "forget" } : { kind: "stay" };
  }
  if (s.held === "disabled" && s.focus !== "page") return { kind: "wait" };
  const standIn = s.held === "disabled";
  if (s.held === "gone" && s.ownRow !== null) return { kind: "to", stop: s.ownRow, standIn };
  const brought = firstBrought(s.brought);
  if (brought !== undefined) return { kind: "to", stop: brought, standIn };
  // On a stand-in already, with nothing brought: it is where the rules below would go.
  if (s.focus === "stand-in") return { kind: "adopt" };
  if (s.prior !== null) return { kind: "to", stop: s.prior, standIn };
  for (const scope of s.around) {
    const near = nearest(scope);
    if (near !== undefined) return { kind: "to", stop: near, standIn };
  }
  return { kind: "none" };
}
