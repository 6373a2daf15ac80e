// The rail's footer: the phone-link status lines, "Actualizar", the link
// button, "Olvidar teléfono" (armed by a first click) and the version.
import type { VNode } from "preact";
import { footerLines, type FooterInput } from "./link_status";
import { useFollowed, type Followed } from "./polling";
import type { SyncStatus } from "../base/replies";

export interface RailFooterProps extends Omit<FooterInput, "nowMs" | "syncStatus"> {
  // The footer alone follows the sync answer and its time, and draws again when they move on.
  sync: Followed<SyncStatus | null>;
  answeredAt: Followed<number>;
  host: string;
  refreshed: boolean;
  forgetArmed: boolean;
  version: string;
  onRefresh: () => void;
  onLink: () => void; // starts a pairing
  onShowCode: () => void;
  onForget: () => void; // the click on "Olvidar teléfono", armed or not
  onDisarm: () => void;
}

function Dot({ lit }: { lit: boolean }): VNode {
  return <span class={lit ? "punto encendido pulso" : "punto"} aria-hidden="true" />;
}

const REFRESH_TIP = "Vuelve a leer lo recibido y el estado de la sincronización. Para traer lo del teléfono, ábrelo en la app y toca Sincronizar ahora.";

export function RailFooter(p: RailFooterProps): VNode {
  const nowMs = useFollowed(p.answeredAt);
  const syncStatus = useFollowed(p.sync);
  const lines = footerLines({ qr: p.qr, status: p.status, pending: p.pending, syncStatus, nowMs });
  const showForget = lines.phoneLinked && !lines.pairingInProgress;
  let linkLabel = lines.phoneLinked ? "Vincular otro teléfono" : "Vincular teléfono";
  if (lines.pairingInProgress) linkLabel = "Ver código";
  return (
    <div class="riel-pie">
      {lines.pendingLine !== null && <div class="estado-linea"><Dot lit />{lines.pendingLine}</div>}
      <div class="estado-linea enlace"><Dot lit={lines.linkLit} />{lines.linkLine}</div>
      {lines.lastSyncLine !== null && <div class="pie-sec">{lines.lastSyncLine}</div>}
      {lines.lastErrorLine !== null && <div class="pie-sec">{lines.lastErrorLine}</div>}
      <div class="pie-botones">
        <button type="button" class="btn sec claro peq" title={REFRESH_TIP} onClick={p.onRefresh}>
          {p.refreshed ? "Actualizado ✓" : "Actualizar"}
        </button>
        <button type="button" class="btn sec claro peq" disabled={p.host === "" && p.qr === ""}
          onClick={lines.pairingInProgress ? p.onShowCode : p.onLink}>
          {linkLabel}
        </button>
        {showForget && (
          <button type="button" class="btn sec claro peq" onBlur={p.onDisarm}
            onClick={(e) => {
              // Some engines do not focus a clicked button; without focus there is no blur to disarm.
              e.currentTarget.focus();
              p.onForget();
            }}>
            {p.forgetArmed ? "Confirmar: olvidar teléfono" : "Olvidar teléfono"}
          </button>
        )}
      </div>
      {p.version !== "" && <div class="pie-sec version">ZADAZ Ovoderuziv v{p.version}</div>}
    </div>
  );
}
