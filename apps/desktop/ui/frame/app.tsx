// The page's frame: the rail, the sheet with the current screen, and the
// notice box. The shell is the only keeper of the received items, the pending
// count, the tax history and the pairing and sync status; the screens it hosts
// get what they need from here.
import type { VNode } from "preact";
import { useCallback, useEffect, useMemo, useRef, useState } from "preact/hooks";
import { downloadFullWorkbook } from "../records/full_workbook";
import {
  appVersion, EVENTO_AVISO, EVENTO_DATOS, EVENTO_TRIBUTARIO, forgetPhone, listLanInterfaces, listReceived,
  listTaxHistory, pendingToPhone, startPairing, stopPairing, syncStatus,
} from "../base/commands";
import { latestReceived } from "../base/home_summary";
import { pairingFinished } from "./link_status";
import { NoticeBox, useNotice } from "./notice";
import { usePairingPoll, useSyncPoll } from "./polling";
import { Rail } from "./rail";
import { buildRecordsModel, countCollected, duenio } from "../base/records_model";
import type { LanInterface, PairingStatus, ReceivedItem, SyncStatus, TaxHistoryRow } from "../base/replies";
import { screenSubtitle, screenTitle, type Pantalla, type PestanaRetenciones } from "./screens";
import { SheetBody, type SheetContext } from "./sheet_body";

export const RECEIVED_LIMIT = 5000;
const REFRESHED_MS = 2500;

const errorText = (e: unknown): string => (typeof e === "string" ? e : String(e));

export function App(): VNode {
  const [screen, setScreen] = useState<Pantalla>("inicio");
  const [interfaces, setInterfaces] = useState<LanInterface[]>([]);
  const [host, setHost] = useState("");
  const [qr, setQr] = useState("");
  const [pairingRound, setPairingRound] = useState(0);
  const [status, setStatus] = useState<PairingStatus | null>(null);
  const [err, setErr] = useState("");
  const [received, setReceived] = useState<ReceivedItem[]>([]);
  const [pending, setPending] = useState(0);
  const [historial, setHistorial] = useState<TaxHistoryRow[]>([]);
  const [withholdingTab, setWithholdingTab] = useState<PestanaRetenciones>("retefuente");
  const [sync, setSync] = useState<SyncStatus | null>(null);
  const [now, setNow] = useState(() => Date.now());
  const [forgetArmed, setForgetArmed] = useState(false);
  const [refreshed, setRefreshed] = useState(false);
  const [version, setVersion] = useState("");
  const notice = useNotice();

  // Answers that arrive after the page has gone are dropped.
  const alive = useRef(true);
  useEffect(() => () => void (alive.current = false), []);

  const reloadReceived = useCallback(async () => {
    try {
      const list = await listReceived(RECEIVED_LIMIT);
      if (!alive.current) return;
      setReceived(list);
      const count = await pendingToPhone();
      if (alive.current) setPending(count);
    } catch (e) {
      if (alive.current) setErr(errorText(e));
    }
  }, []);

  const reloadHistory = useCallback(() => {
    listTaxHistory().then((rows) => alive.current && setHistorial(rows), () => {});
  }, []);

  // Start-up, in this order and without waiting for the answers.
  useEffect(() => {
    // A notice without a detail object has nothing to show.
    const onAviso = (e: CustomEvent) => {
      if (e.detail !== null && typeof e.detail === "object") notice.show(e.detail);
    };
    window.addEventListener(EVENTO_AVISO, onAviso);
    appVersion().then((v) => alive.current && setVersion(v), () => {});
    reloadHistory();
    window.addEventListener(EVENTO_TRIBUTARIO, reloadHistory);
    listLanInterfaces().then((list) => {
      if (!alive.current) return;
      setInterfaces(list);
      if (list.length > 0) setHost(list[0].host);
    }, (e) => alive.current && setErr(errorText(e)));
    void reloadReceived();
    const onDatos = () => void reloadReceived();
    window.addEventListener(EVENTO_DATOS, onDatos);
    return () => {
      window.removeEventListener(EVENTO_AVISO, onAviso);
      window.removeEventListener(EVENTO_TRIBUTARIO, reloadHistory);
      window.removeEventListener(EVENTO_DATOS, onDatos);
    };
  }, []);

  const onSyncAnswer = useCallback((s: SyncStatus) => {
    setSync(s);
    setNow(Date.now());
  }, []);
  useSyncPoll(onSyncAnswer, () => void reloadReceived());
  usePairingPoll(qr, pairingRound, setStatus, () => void reloadReceived());

  const hostRef = useRef(host);
  hostRef.current = host;

  const iniciar = useCallback(() => {
    setStatus(null);
    startPairing(hostRef.current).then((text) => {
      if (!alive.current) return;
      setQr(text);
      setPairingRound((n) => n + 1);
      setErr("");
      setScreen("inicio");
    }, (e) => alive.current && setErr(errorText(e)));
  }, []);

  const cancelar = useCallback(() => {
    void stopPairing().catch(() => {});
    setQr("");
    setStatus(null);
  }, []);

  const ir = useCallback((to: Pantalla, pestana?: PestanaRetenciones) => {
    if (pestana !== undefined) setWithholdingTab(pestana);
    setScreen(to);
  }, []);

  const refreshTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const actualizar = useCallback(() => {
    void reloadReceived();
    syncStatus().then((s) => alive.current && onSyncAnswer(s), () => {});
    setRefreshed(true);
    clearTimeout(refreshTimer.current);
    refreshTimer.current = setTimeout(() => alive.current && setRefreshed(false), REFRESHED_MS);
  }, []);

  const olvidar = useCallback(() => {
    if (!forgetArmed) {
      setForgetArmed(true);
      return;
    }
    forgetPhone().then(() => alive.current && setForgetArmed(false), () => {});
  }, [forgetArmed]);

  const datos = useMemo(() => buildRecordsModel(received), [received]);
  const ultima = useMemo(() => latestReceived(received), [received]);
  const owner = useMemo(() => duenio(received), [received]);
  const terminado = pairingFinished(status);

  const ctx: SheetContext = {
    home: {
      interfaces, host, setHost, qr, status, terminado, err, iniciar, cancelar, datos, ultima, ir,
      descargarTodo: (d) => void downloadFullWorkbook(d),
    },
    duenio: owner,
    onVincular: () => ir("inicio"),
    inicial: withholdingTab,
    historial,
    recargar: reloadHistory,
    recibidas: countCollected(datos),
  };

  return (
    <div class="marco">
      <Rail screen={screen} ir={ir} datos={datos} historial={historial.length} recibidas={ctx.recibidas}
        footer={{
          qr, status, syncStatus: sync, pending, nowMs: now, host, refreshed, forgetArmed, version,
          onRefresh: actualizar, onLink: iniciar, onShowCode: () => ir("inicio"), onForget: olvidar,
          onDisarm: () => setForgetArmed(false),
        }} />
      <main class="hoja">
        <header class="hoja-cabeza">
          <h1>{screenTitle(screen)}</h1>
          <p>{screenSubtitle(screen, datos)}</p>
        </header>
        <div class="hoja-cuerpo" key={screen}>
          <SheetBody screen={screen} ctx={ctx} />
        </div>
      </main>
      <NoticeBox aviso={notice.aviso} onClose={notice.close} />
    </div>
  );
}
