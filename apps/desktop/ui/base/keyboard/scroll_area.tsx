// The one element of the page that scrolls inside itself. Every such box is made
// here, so none of them can be out of the keyboard's reach: its overflow comes
// from the kit's classes (desliza, desliza-x, desliza-y; no other rule of the
// page's makes a box scroll, and a test holds the style sheets to that), and
// its keys and Tab stop from useScrollBox. A box of reading matter is a Tab stop
// while it overflows; a box whose content is controls the focus walks (a table
// of records) is one only while it holds none, and the focus keeper brings the
// focused one wholly into view instead.
import { createElement, type ComponentChildren, type VNode } from "preact";
import { useCallback } from "preact/hooks";
import { useScrollBox } from "./scroll_box";

export type ScrollAxis = "y" | "x" | "both";

const AXIS_CLASS: Record<ScrollAxis, string> = { y: "desliza-y", x: "desliza-x", both: "desliza" };

export interface ScrollBoxProps {
  as?: "div" | "article" | "section";
  class?: string;
  axis: ScrollAxis;
  /** What stays pinned at the box's top while it scrolls (a sticky headline). */
  pinned?: string;
  /** The box holds the controls the focus walks through it, rather than text to read. */
  controls?: boolean;
  /** A ref of the caller's on the same element (a table's pinning). */
  boxRef?: (box: HTMLElement | null) => void;
  label?: string;
  labelledBy?: string;
  children: ComponentChildren;
}

export function ScrollBox(p: ScrollBoxProps): VNode {
  const scroll = useScrollBox(p.pinned, p.controls === true);
  const { boxRef } = p;
  const ref = useCallback((box: HTMLElement | null) => {
    scroll(box);
    boxRef?.(box);
  }, [scroll, boxRef]);
  const Tag = p.as ?? "div";
  const attrs: Record<string, unknown> = {
    class: p.class === undefined ? AXIS_CLASS[p.axis] : `${p.class} ${AXIS_CLASS[p.axis]}`,
    ref,
    "aria-label": p.label,
    "aria-labelledby": p.labelledBy,
  };
  // A named box is a region, as its name is read when the Tab stops on it; an article is one by itself.
  if (Tag === "div" && (p.label !== undefined || p.labelledBy !== undefined)) attrs.role = "region";
  return createElement(Tag, attrs, p.children);
}
