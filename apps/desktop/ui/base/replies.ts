// The records the desktop side answers with, as the page reads them from JSON.
// Optional values arrive as null, never as a missing key.

export interface SyncServerStatus {
  port: number;
  connected: boolean;
  lastSyncAt: string | null;
  lastError: string | null;
  received: number;
  sent: number;
}

export interface TrustedDevice {
  deviceId: string;
  name: string;
  createdAt: string;
  lastSyncAt: string | null;
}

export interface SyncStatus {
  activo: boolean;
  estado: SyncServerStatus | null;
  telefonos: TrustedDevice[];
}

export type PairingPhase = "waiting" | "connected" | "done" | "expired" | "closed" | "error";

export interface PairingStatus {
  phase: PairingPhase;
  received: number;
  sent: number;
  error: string | null;
}

// One stored copy of a record; payloadJson is text the page parses itself.
export interface ReceivedItem {
  transferId: string;
  payloadType: string;
  sourceDeviceId: string;
  createdAt: string;
  receivedAt: string;
  payloadJson: string;
}

export interface LanInterface {
  name: string;
  host: string;
  kind: string;
}

// One saved withholding calculation. The key order is the order written to JSON.
export interface TaxHistoryRow {
  id: string;
  tributo: string;
  operationDate: string | null;
  calculatedAt: string;
  concept: string;
  baseMinor: number | null;
  rate: number | null;
  amountMinor: number | null;
  state: string;
  blocked: boolean;
  ruleset: string | null;
  rulesetVersion: string | null;
  profileId: string | null;
  profileName: string | null;
  supplierName: string | null;
  supplierDocument: string | null;
  note: string | null;
  snapshotJson: string;
}
