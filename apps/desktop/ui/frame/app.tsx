// The page's frame: the rail, the sheet with the current screen, and the
// notice box. The frame is the only keeper of the received items, the pending
// count, the tax history and the pairing and sync status (the two state hooks);
// the screens it hosts get what they need from the screen context.
import { isPlainObject } from "../rules";
import type { VNode } from "preact";
import { useCallback, useEffect, useMemo, useState } from "preact/hooks";
import { downloadFullWorkbook } from "../records/full_workbook";
import { NOTICE_EVENT, type Notice } from "../base/commands";
import { keepFocus } from "../base/keyboard/focus_keeper";
import { keepUndoInFields } from "../base/fields/rewriting_input";
import { latestReceived } from "../base/home_summary";
import { buildRecordsModel, countCollected, duenio } from "../base/records_model";
import type { ScreenContext } from "../base/screen_table";
import { NoticeBox, NoticeVoice, useNotice } from "./notice";
import { Rail } from "./rail";
import { bodyKey, screenSubtitle, screenTitle } from "./screens";
import { SheetBody } from "./sheet_body";
import { useDataState } from "./use_data_state";
import { useLinkState } from "./use_link_state";
import { useVisibleHeight } from "./visible_height";

export function App(): VNode {
  const [screen, setScreen] = useState("inicio");
  const [withholdingTab, setWithholdingTab] = useState("retefuente");
  // The home's error line: a failed pairing start or a failed read of the received items.
  const [err, setErr] = useState("");
  const notice = useNotice();
  const visibleHeight = useVisibleHeight();
  // No control that gives way drops the focus to the page.
  useEffect(() => keepFocus(document.body), []);
  // Undo and redo are each text field's own, never the engine's for the whole page.
  useEffect(() => keepUndoInFields(window), []);

  useEffect(() => {
    // A notice without a detail object has nothing to show.
    const onNotice = (e: CustomEvent) => {
      if (isPlainObject(e.detail)) notice.show(e.detail as unknown as Notice);
    };
    window.addEventListener(NOTICE_EVENT, onNotice);
    return () => window.removeEventListener(NOTICE_EVENT, onNotice);
  }, []);

  const data = useDataState(setErr);
  const link = useLinkState(data.reloadReceived, setErr, () => setScreen("inicio"),
    (text) => notice.show({ texto: text, error: true }));

  const ir = useCallback((to: string, pestana?: string) => {
    if (pestana !== undefined) setWithholdingTab(pestana);
    setScreen(to);
  }, []);

  const datos = useMemo(() => buildRecordsModel(data.received), [data.received]);
  const ultima = useMemo(() => latestReceived(data.received), [data.received]);
  const owner = useMemo(() => duenio(data.received), [data.received]);

  const ctx: ScreenContext = {
    datos, duenio: owner, historial: data.history, recargar: data.reloadHistory,
    recibidas: countCollected(datos), ultima, pestana: withholdingTab, ir,
    pairing: {
      interfaces: link.interfaces, host: link.host, setHost: link.setHost, qr: link.qr, status: link.status,
      terminado: link.terminado, err, iniciar: link.iniciar, cancelar: link.cancelar,
    },
    descargarTodo: (d) => void downloadFullWorkbook(d),
  };

  return (
    <div class="marco">
      <Rail screen={screen} ctx={ctx}
        footer={{
          qr: link.qr, status: link.status, sync: link.sync, pending: data.pending, answeredAt: link.answeredAt, host: link.host,
          refreshed: link.refreshed, forgetArmed: link.forgetArmed, version: link.version,
          onRefresh: link.actualizar, onLink: link.iniciar, onShowCode: () => ir("inicio"), onForget: link.olvidar,
          onDisarm: link.disarm,
        }} />
      <main class="hoja">
        <header class="hoja-cabeza">
          <h1>{screenTitle(screen)}</h1>
          <p>{screenSubtitle(screen, ctx)}</p>
        </header>
        <div class="hoja-cuerpo" key={bodyKey(screen)} ref={visibleHeight}>
          <SheetBody screen={screen} ctx={ctx} />
        </div>
      </main>
      <NoticeVoice aviso={notice.aviso} serial={notice.serial} />
      <NoticeBox aviso={notice.aviso} onClose={notice.close} />
    </div>
  );
}
