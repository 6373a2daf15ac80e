// The copy-link button of the withholding and calendar screens: the link goes
// to the clipboard; where the clipboard refuses, a prompt shows it to copy by hand.
import type { VNode } from "preact";
import { useEffect, useState } from "preact/hooks";
import { Icon } from "../../base/icons";

const NOTICE_MS = 2500;

export function BotonCopiarEnlace({ url, etiqueta = "Copiar enlace" }: { url: string; etiqueta?: string }): VNode {
  const [copied, setCopied] = useState(false);
  useEffect(() => {
    if (!copied) return undefined;
    const t = setTimeout(() => setCopied(false), NOTICE_MS);
    return () => clearTimeout(t);
  }, [copied]);
  const copy = async () => {
    try {
      await navigator.clipboard.writeText(url);
      setCopied(true);
    } catch {
      window.prompt("Copia el enlace", url);
    }
  };
  return (
    <button type="button" class="btn sec" title={url} onClick={() => void copy()}>
      <Icon name="copiar" size={17} />
      {copied ? "Enlace copiado" : etiqueta}
    </button>
  );
}
