// The shell's two polls. The sync poll runs for the life of the page (at once,
// then every 3 s); the pairing poll runs every second while a pairing code is
// held and stops on a finishing phase. Failed ticks are ignored, and answers
// that arrive after a poll has stopped are dropped. An answer equal to the last
// is kept as the last one, so nothing draws again for it.
import { useEffect, useRef, useState } from "preact/hooks";
import { pairingStatus, syncStatus } from "../base/commands";
import { NOTHING_SEEN, nextSyncSeen, pairingFinished } from "./link_status";
import type { PairingStatus, SyncStatus } from "../base/replies";

export const SYNC_POLL_MS = 3000;
export const PAIRING_POLL_MS = 1000;

// Answers are plain JSON values: the same text is the same answer.
export function sameAnswer<T>(a: T, b: T): boolean {
  return a === b || JSON.stringify(a) === JSON.stringify(b);
}

// The last answer when the new one equals it, for a state setter.
export function keepIfSame<T>(next: T): (prev: T) => T {
  return (prev) => (sameAnswer(prev, next) ? prev : next);
}

// A value that only the parts that show it follow: a change draws those parts
// again and leaves the rest of the frame as it is. A value `same` as the last
// keeps the last and draws nothing.
export interface Followed<T> {
  get(): T;
  set(next: T): void;
  follow(listener: () => void): () => void;
}

export function followed<T>(start: T, same: (a: T, b: T) => boolean = Object.is): Followed<T> {
  let value = start;
  const listeners = new Set<() => void>();
  return {
    get: () => value,
    set(next) {
      if (same(value, next)) return;
      value = next;
      for (const l of listeners) l();
    },
    follow(listener) {
      listeners.add(listener);
      return () => void listeners.delete(listener);
    },
  };
}

export function useFollowed<T>(source: Followed<T>): T {
  const [value, setValue] = useState(() => source.get());
  useEffect(() => {
    setValue(() => source.get());
    return source.follow(() => setValue(() => source.get()));
  }, [source]);
  return value;
}

// Callbacks are read through a ref so that a new render never restarts a timer.
function useLatest<T>(value: T): { current: T } {
  const ref = useRef(value);
  ref.current = value;
  return ref;
}

export function useSyncPoll(onAnswer: (s: SyncStatus) => void, reload: () => void): void {
  const callbacks = useLatest({ onAnswer, reload });
  useEffect(() => {
    let alive = true;
    let seen = NOTHING_SEEN;
    const tick = () => {
      syncStatus().then((answer) => {
        if (!alive) return;
        callbacks.current.onAnswer(answer);
        const next = nextSyncSeen(seen, answer);
        seen = next.seen;
        if (next.reload) callbacks.current.reload();
      }, () => {});
    };
    tick();
    const timer = setInterval(tick, SYNC_POLL_MS);
    return () => {
      alive = false;
      clearInterval(timer);
    };
  }, []);
}

// `round` changes with every started pairing, so a new code restarts the poll
// even in the unlikely case that its text equals the previous one.
export function usePairingPoll(qr: string, round: number, onAnswer: (s: PairingStatus | null) => void, reload: () => void): void {
  const callbacks = useLatest({ onAnswer, reload });
  useEffect(() => {
    if (qr === "") return;
    let alive = true;
    const timer = setInterval(() => {
      pairingStatus().then((answer) => {
        if (!alive) return;
        callbacks.current.onAnswer(answer);
        callbacks.current.reload();
        if (pairingFinished(answer)) {
          alive = false;
          clearInterval(timer);
        }
      }, () => {});
    }, PAIRING_POLL_MS);
    return () => {
      alive = false;
      clearInterval(timer);
    };
  }, [qr, round]);
}
