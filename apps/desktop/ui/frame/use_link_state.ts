// The frame's link state: the local networks and the chosen one, the pairing
// code and its status, the sync status, "Actualizar", "Olvidar teléfono" armed
// by a first click, and the version. New data from the phone reloads the
// received items through `reloadReceived`.
import { errorText } from "../base/format";
import { useCallback, useEffect, useMemo, useRef, useState } from "preact/hooks";
import { appVersion, forgetPhone, listLanInterfaces, startPairing, stopPairing, syncStatus } from "../base/commands";
import type { LanInterface, PairingStatus, SyncStatus } from "../base/replies";
import { pairingFinished } from "./link_status";
import { followed, keepIfSame, sameAnswer, usePairingPoll, useSyncPoll, type Followed } from "./polling";

const REFRESHED_MS = 2500;

export interface LinkState {
  interfaces: LanInterface[];
  host: string;
  setHost: (host: string) => void;
  qr: string;
  status: PairingStatus | null;
  terminado: boolean;
  // The last sync answer and when it came: only the footer follows them, so an
  // answer draws the footer alone, and only when it shows something new.
  sync: Followed<SyncStatus | null>;
  answeredAt: Followed<number>;
  refreshed: boolean;
  forgetArmed: boolean;
  version: string;
  iniciar: () => void;
  cancelar: () => void;
  actualizar: () => void;
  olvidar: () => void;
  disarm: () => void;
}

// `onPaired` runs after a pairing started, so the frame can show the code.
export function useLinkState(
  reloadReceived: () => Promise<void>, setErr: (text: string) => void, onPaired: () => void, onStartFailed: (text: string) => void,
): LinkState {
  const [interfaces, setInterfaces] = useState<LanInterface[]>([]);
  const [host, setHost] = useState("");
  const [qr, setQr] = useState("");
  const [pairingRound, setPairingRound] = useState(0);
  const [status, setStatus] = useState<PairingStatus | null>(null);
  const sync = useMemo(() => followed<SyncStatus | null>(null, sameAnswer), []);
  const answeredAt = useMemo(() => followed(Date.now()), []);
  const [forgetArmed, setForgetArmed] = useState(false);
  const [refreshed, setRefreshed] = useState(false);
  const [version, setVersion] = useState("");
  const alive = useRef(true);
  useEffect(() => () => void (alive.current = false), []);

  useEffect(() => {
    appVersion().then((v) => alive.current && setVersion(v), () => {});
    listLanInterfaces().then((list) => {
      if (!alive.current) return;
      setInterfaces(list);
      if (list.length > 0) setHost(list[0].host);
    }, (e) => alive.current && setErr(errorText(e)));
  }, []);

  const onSyncAnswer = useCallback((s: SyncStatus) => {
    sync.set(s);
    answeredAt.set(Date.now());
  }, []);
  const onPairingAnswer = useCallback((s: PairingStatus | null) => setStatus(keepIfSame(s)), []);
  useSyncPoll(onSyncAnswer, () => void reloadReceived());
  usePairingPoll(qr, pairingRound, onPairingAnswer, () => void reloadReceived());

  const hostRef = useRef(host);
  hostRef.current = host;

  // The old outcome is cleared only by a new code: a failed start leaves the idle
  // panel, since an old code without its poll would look like a pairing under way.
  const iniciar = useCallback(() => {
    startPairing(hostRef.current).then((text) => {
      if (!alive.current) return;
      setStatus(null);
      setQr(text);
      setPairingRound((n) => n + 1);
      setErr("");
      onPaired();
    }, (e) => {
      if (!alive.current) return;
      setStatus(null);
      setQr("");
      setErr(errorText(e));
      onStartFailed(errorText(e));
    });
  }, []);

  const cancelar = useCallback(() => {
    void stopPairing().catch(() => {});
    setQr("");
    setStatus(null);
  }, []);

  const refreshTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const update = useCallback(() => {
    void reloadReceived();
    syncStatus().then((s) => alive.current && onSyncAnswer(s), () => {});
    setRefreshed(true);
    clearTimeout(refreshTimer.current);
    refreshTimer.current = setTimeout(() => alive.current && setRefreshed(false), REFRESHED_MS);
  }, []);

  const forget = useCallback(() => {
    if (!forgetArmed) {
      setForgetArmed(true);
      return;
    }
    forgetPhone().then(() => alive.current && setForgetArmed(false), () => {});
  }, [forgetArmed]);

  const disarm = useCallback(() => setForgetArmed(false), []);

  return {
    interfaces, host, setHost, qr, status, terminado: pairingFinished(status), sync, answeredAt, refreshed, forgetArmed, version,
    iniciar, cancelar, actualizar: update, olvidar: forget, disarm,
  };
}
