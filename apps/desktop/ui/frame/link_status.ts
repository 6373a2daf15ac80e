// What the rail's footer says about the phone link, worked out from the
// pairing status, the sync status and the pending count. Pure, so that the
// footer and its tests read the same rules.
import { isoTimeMs } from "../base/format";
import type { PairingStatus, SyncStatus } from "../base/replies";

export const TERMINAL_PHASES: readonly string[] = ["done", "expired", "error", "closed"];

// A pairing status is held and its phase ends the session.
export function pairingFinished(status: PairingStatus | null): boolean {
  return status !== null && TERMINAL_PHASES.includes(status.phase);
}

// "hace …" of a time stamp against now (ms); the empty text when t is empty or unreadable.
export function relativeTime(t: string | null | undefined, nowMs: number): string {
  if (!t) return "";
  const ms = isoTimeMs(t);
  if (ms === null) return "";
  const s = Math.max(0, Math.round((nowMs - ms) / 1000));
  if (s < 60) return "hace unos segundos";
  if (s < 3600) return `hace ${Math.floor(s / 60)} min`;
  if (s < 86400) return `hace ${Math.floor(s / 3600)} h`;
  return `hace ${Math.floor(s / 86400)} d`;
}

// What the sync poll remembers of lastSyncAt: whether the server has answered
// yet, and the last value it gave. The first answer's value is only
// remembered, since the page loaded that sync's records when it started; a
// value that appears after an answer that had none (the first sync since the
// program started) or that changes reloads; a value that turns back to none
// changes nothing.
export interface SyncSeen {
  answered: boolean;
  lastSeen: string | null;
}

export const NOTHING_SEEN: SyncSeen = { answered: false, lastSeen: null };

export function nextSyncSeen(seen: SyncSeen, answer: SyncStatus): { reload: boolean; seen: SyncSeen } {
  const value = answer.estado?.lastSyncAt ?? null;
  if (!seen.answered) return { reload: false, seen: { answered: true, lastSeen: value } };
  if (value === null || value === seen.lastSeen) return { reload: false, seen };
  return { reload: true, seen: { answered: true, lastSeen: value } };
}

export interface FooterInput {
  qr: string;
  status: PairingStatus | null;
  syncStatus: SyncStatus | null;
  pending: number;
  nowMs: number;
}

export interface FooterLines {
  pendingLine: string | null; // shown with a lit dot
  linkLine: string;
  linkLit: boolean;
  lastSyncLine: string | null;
  lastErrorLine: string | null;
  pairingInProgress: boolean;
  phoneLinked: boolean;
}

export function footerLines({ qr, status, syncStatus, pending, nowMs }: FooterInput): FooterLines {
  const pairingInProgress = qr !== "" && !pairingFinished(status);
  const phones = syncStatus?.telefonos ?? [];
  const phoneLinked = phones.length > 0;
  const estado = syncStatus?.estado ?? null;
  // The store lists the most recently paired phone first.
  const lastSync = estado?.lastSyncAt ?? phones[0]?.lastSyncAt ?? null;

  let linkLine = "Teléfono sin vincular";
  if (pairingInProgress) linkLine = "Esperando al teléfono";
  else if (estado?.connected) linkLine = "Sincronizando con el teléfono…";
  else if (phoneLinked) linkLine = "Teléfono vinculado";
  else if (status?.phase === "done") linkLine = "Última sincronización lista";

  let lastSyncLine: string | null = null;
  if (phoneLinked && !pairingInProgress) {
    lastSyncLine = lastSync !== null
      ? `Última sincronización ${relativeTime(lastSync, nowMs)}`
      : "Se sincroniza solo cuando el teléfono esté en esta misma red Wi-Fi.";
  }
  const lastError = estado?.lastError ?? "";
  return {
    pendingLine: pending > 0 ? `${pending} cambio(s) esperan al teléfono` : null,
    linkLine,
    linkLit: pairingInProgress || phoneLinked,
    lastSyncLine,
    lastErrorLine: phoneLinked && lastError !== "" ? `Último intento: ${lastError}` : null,
    pairingInProgress,
    phoneLinked,
  };
}
