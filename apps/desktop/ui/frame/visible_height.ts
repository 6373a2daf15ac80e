// The sheet body's visible height, kept as the custom property --alto-visible (px)
// for the columns that stay put beside a scrolling form and are never taller than
// the visible area. Measured by an observer, only when the body changes size: a
// size container would give the same length, but makes the browser recompute the
// whole sheet's style several times for every key typed. The value is kept on the
// sheet, which outlives its bodies, and written only when it changes: a new
// screen's body is mostly as tall as the last one, and a write would cost its
// opening one more style pass and layout.
import { useCallback, useRef } from "preact/hooks";

const VISIBLE_HEIGHT = "--alto-visible";

export function useVisibleHeight(): (body: HTMLElement | null) => void {
  const observer = useRef<ResizeObserver | null>(null);
  const written = useRef("");
  // The body is rebuilt on every change of screen: each new one is observed in turn.
  return useCallback((body: HTMLElement | null) => {
    observer.current?.disconnect();
    observer.current = null;
    const sheet = body?.parentElement ?? null;
    if (body === null || sheet === null || typeof ResizeObserver === "undefined") return;
    const watch = new ResizeObserver((entries) => {
      for (const e of entries) {
        // The content box, as the columns measure against it (padding excluded).
        const value = `${e.contentRect.height}px`;
        if (value === written.current && sheet.style.getPropertyValue(VISIBLE_HEIGHT) === value) continue;
        sheet.style.setProperty(VISIBLE_HEIGHT, value);
        written.current = value;
      }
    });
    watch.observe(body);
    observer.current = watch;
  }, []);
}
