// The notice box ("zunda:aviso"): one notice at a time, a newer one replaces it.
// A notice that is not an error closes itself 12 s after it was shown; an error
// stays until the user closes it.
import type { VNode } from "preact";
import { useCallback, useEffect, useState } from "preact/hooks";
import { revealInFolder, type Notice } from "../base/commands";
import { Icon } from "../base/icons";

export const NOTICE_MS = 12_000;

interface Shown {
  aviso: Notice;
  serial: number; // a new serial per notice restarts its time even for an equal text
}

export function useNotice(): { aviso: Notice | null; show: (a: Notice) => void; close: () => void } {
  const [shown, setShown] = useState<Shown | null>(null);
  const show = useCallback((notice: Notice) => setShown((prev) => ({ aviso: notice, serial: (prev?.serial ?? 0) + 1 })), []);
  const close = useCallback(() => setShown(null), []);
  useEffect(() => {
    if (shown === null || shown.aviso.error === true) return;
    const timer = setTimeout(() => setShown(null), NOTICE_MS);
    return () => clearTimeout(timer);
  }, [shown]);
  return { aviso: shown?.aviso ?? null, show, close };
}

export function NoticeBox({ aviso, onClose }: { aviso: Notice | null; onClose: () => void }): VNode | null {
  if (aviso === null) return null;
  const path = typeof aviso.ruta === "string" && aviso.ruta !== "" ? aviso.ruta : null;
  return (
    <div class={aviso.error === true ? "aviso error" : "aviso"} role="status">
      <span class="aviso-texto">{String(aviso.texto ?? "")}</span>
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
