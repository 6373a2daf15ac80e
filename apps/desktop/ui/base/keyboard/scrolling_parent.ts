// The element that scrolls something up and down: the nearest of its parents
// whose content overflows in height and may scroll there. A table's rows are
// drawn, paged and brought into view against it; none means the page itself.
export function scrollingParent(el: HTMLElement): HTMLElement | null {
  for (let p = el.parentElement; p !== null; p = p.parentElement) {
    const y = getComputedStyle(p).overflowY;
    if ((y === "auto" || y === "scroll") && p.scrollHeight > p.clientHeight) return p;
  }
  return null;
}
