// A code the user reads (a rule's id, a RuleSet: capitals and digits joined by underscores)
// keeps its text and breaks only after an underscore, where a box too narrow for it would
// otherwise break it anywhere; the text around it breaks as any text does.
import type { ComponentChildren, VNode } from "preact";

const CODE = /[A-Z][A-Z0-9]*(?:_[A-Za-z0-9]+)+/g;

export function WithCodeBreaks({ text }: { text: string }): VNode {
  const parts: ComponentChildren[] = [];
  let at = 0;
  for (const m of text.matchAll(CODE)) {
    parts.push(text.slice(at, m.index));
    const pieces = m[0].split("_");
    parts.push(<span class="codigo" key={m.index}>{pieces.map((p, i) => i < pieces.length - 1 ? <>{p}_<wbr /></> : p)}</span>);
    at = m.index + m[0].length;
  }
  parts.push(text.slice(at));
  return <>{parts}</>;
}
