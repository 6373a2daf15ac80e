// A box that scrolls by itself and holds nothing the keyboard stops on (a result
// card's details, a table wider than its box) would be out of the keyboard's reach:
// Chromium makes such a box a Tab stop on its own, WebKitGTK does not. While its
// content overflows, the box is a Tab stop (it names itself, and wears the page's
// focus ring), and with the focus on it Up, Down, PageUp, PageDown, Home and End
// scroll it up and down (Home and End sideways in a box that scrolls only so),
// Left and Right sideways, the same in both engines. A key
// that finds the box already at that end is left to the page, which scrolls
// whatever holds the box, as it would without it.
import { useCallback, useRef } from "preact/hooks";
import { FOCUS_STOPS, takesTab } from "./focus_stops";

export interface ScrollMetrics {
  top: number;
  left: number;
  /** The box's visible size and its content's. */
  height: number;
  width: number;
  contentHeight: number;
  contentWidth: number;
  /** What stays pinned at the box's top (a sticky headline): a page is what shows below it. */
  pinned: number;
}

// A line of text and a bit: what an arrow key moves.
export const LINE_PX = 40;

/** Where a key scrolls the box to, or null when the key does not move it (not a scroll key, or the box at that end). */
export function scrollTarget(key: string, m: ScrollMetrics): { top: number; left: number } | null {
  const maxTop = Math.max(0, m.contentHeight - m.height);
  const maxLeft = Math.max(0, m.contentWidth - m.width);
  // A page keeps a line of the last one in view.
  const page = Math.max(LINE_PX, m.height - m.pinned - LINE_PX);
  const clamp = (v: number, max: number) => Math.min(max, Math.max(0, v));
  let top = m.top;
  let left = m.left;
  switch (key) {
    case "ArrowDown": top = clamp(m.top + LINE_PX, maxTop); break;
    case "ArrowUp": top = clamp(m.top - LINE_PX, maxTop); break;
    case "PageDown": top = clamp(m.top + page, maxTop); break;
    case "PageUp": top = clamp(m.top - page, maxTop); break;
    // A box that scrolls only sideways takes them sideways: to its first and its last column.
    case "Home": if (maxTop === 0) left = 0; else top = 0; break;
    case "End": if (maxTop === 0) left = maxLeft; else top = maxTop; break;
    case "ArrowRight": left = clamp(m.left + LINE_PX, maxLeft); break;
    case "ArrowLeft": left = clamp(m.left - LINE_PX, maxLeft); break;
    default: return null;
  }
  // Less than a pixel is the end already: the engines keep fractions of one.
  if (Math.abs(top - m.top) < 1 && Math.abs(left - m.left) < 1) return null;
  return { top, left };
}

/**
 * Whether the box is a Tab stop. A box of text is one while its content overflows;
 * a box of controls (`holdsControls` when it is one and holds a control the focus
 * stops on) leaves the stops to them. Never is the stop taken from a box while it
 * holds the focus, or the focus would fall to the page: it keeps it until the focus leaves.
 */
export function isTabStop(s: { overflows: boolean; holdsControls: boolean; holdsFocus: boolean }): boolean {
  return s.holdsFocus || (s.overflows && !s.holdsControls);
}

/** Whether a box's content is larger than the box, either way. */
export function overflows(m: Pick<ScrollMetrics, "height" | "width" | "contentHeight" | "contentWidth">): boolean {
  return m.contentHeight > m.height + 1 || m.contentWidth > m.width + 1;
}

function metricsOf(box: HTMLElement, pinned: string | undefined): ScrollMetrics {
  const head = pinned !== undefined ? box.querySelector<HTMLElement>(pinned) : null;
  return {
    top: box.scrollTop, left: box.scrollLeft, height: box.clientHeight, width: box.clientWidth,
    contentHeight: box.scrollHeight, contentWidth: box.scrollWidth, pinned: head?.offsetHeight ?? 0,
  };
}

/**
 * For the scrolling box: its ref (ScrollBox, the kit's one scrolling element, is
 * the way to make one). `pinned` selects what stays at the box's top while it
 * scrolls; `controls` says the box holds controls the focus walks. The box's name
 * and role are its own (aria-labelledby, role="region").
 */
export function useScrollBox(pinned?: string, controls = false): (box: HTMLElement | null) => void {
  const done = useRef<(() => void) | null>(null);
  return useCallback((box: HTMLElement | null) => {
    done.current?.();
    done.current = null;
    if (box === null) return;
    const onKey = (e: KeyboardEvent) => {
      // Keys on what the box holds (a summary, a button) are theirs; held modifiers keep the engine's own.
      if (e.target !== box || e.altKey || e.ctrlKey || e.metaKey || e.shiftKey) return;
      const to = scrollTarget(e.key, metricsOf(box, pinned));
      if (to === null) return;
      e.preventDefault();
      box.scrollTop = to.top;
      box.scrollLeft = to.left;
    };
    box.addEventListener("keydown", onKey);
    // Read once the engine has laid the box out (the observer's turn), so that no
    // reading forces a layout; the attribute is written only when it changes.
    const judge = () => {
      // A box that holds the focus keeps its stop until the focus leaves, or the focus would fall to the page.
      const stop = isTabStop({
        overflows: overflows(metricsOf(box, undefined)),
        holdsControls: controls && [...box.querySelectorAll(FOCUS_STOPS)].some(takesTab),
        holdsFocus: document.activeElement === box,
      });
      if (stop !== (box.getAttribute("tabindex") === "0")) {
        if (stop) box.setAttribute("tabindex", "0");
        else box.removeAttribute("tabindex");
      }
    };
    // The box keeps its size while what it holds grows: its children are watched too,
    // each as it comes, and let go as it leaves (a result swapped for another while the user types).
    let watch: ResizeObserver | null = null;
    let children: MutationObserver | null = null;
    if (typeof ResizeObserver !== "undefined") {
      watch = new ResizeObserver(judge);
      const sizes = watch;
      sizes.observe(box);
      for (const el of box.children) sizes.observe(el);
      children = new MutationObserver((records) => {
        let removed = false;
        for (const r of records) {
          for (const n of r.removedNodes) if (n instanceof Element) { sizes.unobserve(n); removed = true; }
          for (const n of r.addedNodes) if (n instanceof Element && n.parentNode === box) sizes.observe(n);
        }
        // What went is no longer watched, so no observer tells of the content it took: it is judged once drawn.
        if (removed) requestAnimationFrame(judge);
      });
      children.observe(box, { childList: true });
    }
    box.addEventListener("focusout", judge);
    done.current = () => {
      box.removeEventListener("keydown", onKey);
      box.removeEventListener("focusout", judge);
      watch?.disconnect();
      children?.disconnect();
    };
  }, [pinned, controls]);
}
