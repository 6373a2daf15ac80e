// The sheet body's visible height, kept on the body as the custom property
// --alto-visible (px), for the columns that stay put beside a scrolling form and
// are never taller than the visible area. Measured by an observer, only when the
// body changes size: a size container would give the same length, but makes the
// browser recompute the whole sheet's style several times for every key typed.
import { useCallback, useRef } from "preact/hooks";

const VISIBLE_HEIGHT = "--alto-visible";

export function useVisibleHeight(): (body: HTMLElement | null) => void {
  const observer = useRef<ResizeObserver | null>(null);
  // The body is rebuilt on every change of screen: each new one is observed in turn.
  return useCallback((body: HTMLElement | null) => {
    observer.current?.disconnect();
    observer.current = null;
    if (body === null || typeof ResizeObserver === "undefined") return;
    const watch = new ResizeObserver((entries) => {
      for (const e of entries) {
        // The content box, as the columns measure against it (padding excluded).
        (e.target as HTMLElement).style.setProperty(VISIBLE_HEIGHT, `${e.contentRect.height}px`);
      }
    });
    watch.observe(body);
    observer.current = watch;
  }, []);
}
