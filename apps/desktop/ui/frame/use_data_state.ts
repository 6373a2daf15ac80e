// The frame's data state: the received items, the count still pending for the
// phone and the tax history, each read again when a command says it changed
// ("zunda:datos", "zunda:tributario"). Answers that arrive after the page has
// gone are dropped; a failed read of the received items shows on the home's
// error line. A listing equal to the last keeps the last, so nothing built from
// it is made or drawn again.
import { errorText } from "../base/format";
import { useCallback, useEffect, useRef, useState } from "preact/hooks";
import { DATA_EVENT, TAX_HISTORY_EVENT, listReceived, listTaxHistory, pendingToPhone } from "../base/commands";
import { sameReceived } from "../base/records_model";
import type { ReceivedItem, TaxHistoryRow } from "../base/replies";

export const RECEIVED_LIMIT = 5000;

export interface DataState {
  received: ReceivedItem[];
  pending: number;
  history: TaxHistoryRow[];
  reloadReceived: () => Promise<void>;
  reloadHistory: () => void;
}

export function useDataState(setErr: (text: string) => void): DataState {
  const [received, setReceived] = useState<ReceivedItem[]>([]);
  const [pending, setPending] = useState(0);
  const [history, setHistory] = useState<TaxHistoryRow[]>([]);
  const alive = useRef(true);
  useEffect(() => () => void (alive.current = false), []);

  const reloadReceived = useCallback(async () => {
    try {
      const list = await listReceived(RECEIVED_LIMIT);
      if (!alive.current) return;
      setReceived((prev) => (sameReceived(prev, list) ? prev : list));
      const count = await pendingToPhone();
      if (alive.current) setPending(count);
    } catch (e) {
      if (alive.current) setErr(errorText(e));
    }
  }, []);

  const reloadHistory = useCallback(() => {
    listTaxHistory().then((rows) => alive.current && setHistory(rows), () => {});
  }, []);

  useEffect(() => {
    reloadHistory();
    window.addEventListener(TAX_HISTORY_EVENT, reloadHistory);
    void reloadReceived();
    const onData = () => void reloadReceived();
    window.addEventListener(DATA_EVENT, onData);
    return () => {
      window.removeEventListener(TAX_HISTORY_EVENT, reloadHistory);
      window.removeEventListener(DATA_EVENT, onData);
    };
  }, []);

  return { received, pending, history, reloadReceived, reloadHistory };
}
