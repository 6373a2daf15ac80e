// The notice box ("zunda:aviso"): one notice at a time, a newer one replaces it.
// A notice that is not an error closes itself 12 s after it was shown; an error
// stays until the user closes it. Its message is read out from one live region that
// stands on the page from the start (screen readers read what changes inside a
// region they already know, seldom a region that comes in with its text): politely,
// and at once for an error. The box shows it, and leaves the reading to the region.
import type { VNode } from "preact";
import { useCallback, useEffect, useState } from "preact/hooks";
import { revealInFolder, type Notice } from "../base/commands";
import { Icon } from "../base/icons";

export const NOTICE_MS = 12_000;

interface Shown {
  aviso: Notice;
  serial: number; // a new serial per notice restarts its time even for an equal text
}

export function useNotice(): { aviso: Notice | null; serial: number; show: (a: Notice) => void; close: () => void } {
  const [shown, setShown] = useState<Shown | null>(null);
  const show = useCallback((notice: Notice) => setShown((prev) => ({ aviso: notice, serial: (prev?.serial ?? 0) + 1 })), []);
  const close = useCallback(() => setShown(null), []);
  useEffect(() => {
    if (shown === null || shown.aviso.error === true) return;
    const timer = setTimeout(() => setShown(null), NOTICE_MS);
    return () => clearTimeout(timer);
  }, [shown]);
  return { aviso: shown?.aviso ?? null, serial: shown?.serial ?? 0, show, close };
}

export function NoticeBox({ aviso, onClose }: { aviso: Notice | null; onClose: () => void }): VNode | null {
  if (aviso === null) return null;
  const path = typeof aviso.ruta === "string" && aviso.ruta !== "" ? aviso.ruta : null;
  return (
    <div class={aviso.error === true ? "aviso error" : "aviso"}>
      <span class="aviso-texto" aria-hidden="true">{String(aviso.texto ?? "")}</span>
      {path !== null && (
        <button type="button" class="aviso-carpeta" onClick={() => void revealInFolder(path).catch(() => {})}>
          Mostrar en carpeta
        </button>
      )}
      <button type="button" class="aviso-cerrar" aria-label="Cerrar aviso" onClick={onClose}>
        <Icon name="cerrar" size={16} />
      </button>
    </div>
  );
}

/** The notices' live region: it stands from the start, and each notice's message is written into it anew. */
export function NoticeVoice({ aviso, serial }: { aviso: Notice | null; serial: number }): VNode {
  return (
    <div class="aviso-voz" aria-live={aviso?.error === true ? "assertive" : "polite"} aria-atomic="true">
      {aviso !== null && <span key={serial}>{String(aviso.texto ?? "")}</span>}
    </div>
  );
}
