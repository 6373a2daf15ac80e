// The copy-link button of the withholding and calendar screens: the link goes
// to the clipboard; where the clipboard refuses, a prompt shows it to copy by hand.
import type { VNode } from "preact";
import { useEffect, useState } from "preact/hooks";
import { Icon } from "../../base/icons";

const AVISO_MS = 2500;

export function BotonCopiarEnlace({ url, etiqueta = "Copiar enlace" }: { url: string; etiqueta?: string }): VNode {
  const [copiado, setCopiado] = useState(false);
  useEffect(() => {
    if (!copiado) return undefined;
    const t = setTimeout(() => setCopiado(false), AVISO_MS);
    return () => clearTimeout(t);
  }, [copiado]);
  const copiar = async () => {
    try {
      await navigator.clipboard.writeText(url);
      setCopiado(true);
    } catch {
      window.prompt("Copia el enlace", url);
    }
  };
  return (
    <button type="button" class="btn sec" title={url} onClick={() => void copiar()}>
      <Icon name="copiar" size={17} />
      {copiado ? "Enlace copiado" : etiqueta}
    </button>
  );
}
