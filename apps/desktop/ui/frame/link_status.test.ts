import { describe, expect, it } from "vitest";
import { NOTHING_SEEN, footerLines, nextSyncSeen, relativeTime } from "./link_status";
import type { PairingStatus, SyncServerStatus, SyncStatus, TrustedDevice } from "../base/replies";

const NOW = Date.parse("2026-03-10T15:00:00.000Z");
const ago = (s: number) => new Date(NOW - s * 1000).toISOString();

describe("relative time of the last sync", () => {
  it.each([
    [0, "hace unos segundos"],
    [59, "hace unos segundos"],
    [60, "hace 1 min"],
    [3599, "hace 59 min"],
    [3600, "hace 1 h"],
    [86399, "hace 23 h"],
    [86400, "hace 1 d"],
    [-30, "hace unos segundos"], // a clock ahead of now never gives a negative time
  ])("%i s ago reads %s", (s, text) => expect(relativeTime(ago(s), NOW)).toBe(text));

  it.each([null, "", "ayer"])("is empty for %j", (t) => expect(relativeTime(t, NOW)).toBe(""));
});

const server = (lastSyncAt: string | null, more: Partial<SyncServerStatus> = {}): SyncServerStatus => ({
  port: 47821, connected: false, lastSyncAt, lastError: null, received: 0, sent: 0, ...more,
});
const sync = (estado: SyncServerStatus | null, telefonos: TrustedDevice[] = []): SyncStatus => ({ activo: estado !== null, estado, telefonos });
const phone = (lastSyncAt: string | null): TrustedDevice => ({ deviceId: "0123456789abcdef", name: "Teléfono", createdAt: ago(9000), lastSyncAt });

const T1 = "2026-03-10T14:00:00Z";
const T2 = "2026-03-10T14:05:00Z";

describe("sync poll: which lastSyncAt reloads", () => {
  // Each row: the answers in the order the poll gets them, and which of them reload.
  it.each<[string, SyncStatus[], boolean[]]>([
    ["a first answer without a sync, then the run's first sync", [sync(server(null)), sync(server(T1))], [false, true]],
    ["no server at first, then its first sync", [sync(null), sync(server(T1))], [false, true]],
    ["a first answer with a sync: only remembered", [sync(server(T1)), sync(server(T1))], [false, false]],
    ["a later change", [sync(server(T1)), sync(server(T2))], [false, true]],
    ["a change after the run's first sync", [sync(server(null)), sync(server(T1)), sync(server(T1)), sync(server(T2))], [false, true, false, true]],
    ["back to none, then the same value again", [sync(server(T1)), sync(server(null)), sync(null), sync(server(T1))], [false, false, false, false]],
    ["back to none, then another value", [sync(server(T1)), sync(server(null)), sync(server(T2))], [false, false, true]],
  ])("%s", (_, answers, reloads) => {
    let seen = NOTHING_SEEN;
    const got = answers.map((answer) => {
      const next = nextSyncSeen(seen, answer);
      seen = next.seen;
      return next.reload;
    });
    expect(got).toEqual(reloads);
  });
});

const pairing = (phase: PairingStatus["phase"], received = 0): PairingStatus => ({ phase, received, sent: 0, error: null });
const base = { qr: "", status: null, syncStatus: null, pending: 0, nowMs: NOW };

describe("footer lines", () => {
  it("with nothing paired shows the unlit unpaired line and no sync lines", () => {
    expect(footerLines(base)).toEqual({
      pendingLine: null, linkLine: "Teléfono sin vincular", linkLit: false, lastSyncLine: null,
      lastErrorLine: null, pairingInProgress: false, phoneLinked: false,
    });
  });

  it.each([
    ["a code being shown", { qr: "{}", status: pairing("connected") }, "Esperando al teléfono", true],
    ["a connected phone", { syncStatus: sync(server(null, { connected: true })) }, "Sincronizando con el teléfono…", false],
    ["a listed phone", { syncStatus: sync(server(null), [phone(null)]) }, "Teléfono vinculado", true],
    ["a finished pairing before the phone is listed", { qr: "{}", status: pairing("done") }, "Última sincronización lista", false],
    ["an expired code", { qr: "{}", status: pairing("expired") }, "Teléfono sin vincular", false],
  ])("%s", (_, over, line, lit) => {
    const l = footerLines({ ...base, ...over });
    expect(l.linkLine).toBe(line);
    expect(l.linkLit).toBe(lit);
  });

  it("counts changes waiting for the phone in plain digits", () => {
    expect(footerLines({ ...base, pending: 1234 }).pendingLine).toBe("1234 cambio(s) esperan al teléfono");
  });

  it("takes the last sync from the server, else from the first phone", () => {
    const fromPhone = footerLines({ ...base, syncStatus: sync(null, [phone(ago(120)), phone(ago(10))]) });
    expect(fromPhone.lastSyncLine).toBe("Última sincronización hace 2 min");
    const fromServer = footerLines({ ...base, syncStatus: sync(server(ago(3600)), [phone(ago(10))]) });
    expect(fromServer.lastSyncLine).toBe("Última sincronización hace 1 h");
    const never = footerLines({ ...base, syncStatus: sync(server(null), [phone(null)]) });
    expect(never.lastSyncLine).toBe("Se sincroniza solo cuando el teléfono esté en esta misma red Wi-Fi.");
  });

  it("hides the sync lines while a pairing runs and shows the last error only for a linked phone", () => {
    const failing = sync(server(null, { lastError: "conexión cerrada" }), [phone(ago(10))]);
    expect(footerLines({ ...base, syncStatus: failing }).lastErrorLine).toBe("Último intento: conexión cerrada");
    expect(footerLines({ ...base, qr: "{}", syncStatus: failing }).lastSyncLine).toBeNull();
    expect(footerLines({ ...base, syncStatus: sync(server(null, { lastError: "x" })) }).lastErrorLine).toBeNull();
  });
});
