// The tax snapshot: the self-contained record of one calculation, kept as JSON text in a
// tax history row. The reader is the only check a stored snapshot ever gets on the page:
// it refuses what it cannot trust (a newer version, an unknown tax or state, a malformed
// amount) and drops wrongly typed optional fields one by one, so an old or damaged row
// never reads as garbage. The writer puts the keys in the schema order and leaves absent
// fields out rather than writing null.

import type { Money } from "./money";

export const SNAPSHOT_VERSION = 2;
export const DEFAULT_SNAPSHOT_VERSION = 1;

export type Tributo = "retefuente" | "reteiva" | "reteica" | "autorretencion" | "pago_exterior";
export const TRIBUTOS: readonly Tributo[] = ["retefuente", "reteiva", "reteica", "autorretencion", "pago_exterior"];

/** State of every rule result and snapshot; "DEMO_ONLY" is only ever read from stored snapshots. */
export type ResultState = "PRODUCTIVE_VERIFIED" | "DEMO_ONLY" | "NOT_SUPPORTED" | "PENDING_REVIEW";
export const RESULT_STATES: readonly ResultState[] = ["PRODUCTIVE_VERIFIED", "DEMO_ONLY", "NOT_SUPPORTED", "PENDING_REVIEW"];

/** The three outcomes a rule engine produces. */
export type EngineState = Exclude<ResultState, "DEMO_ONLY">;

export type BlockerKind =
  | "MISSING_USER_FACT"
  | "INVALID_INPUT"
  | "NOT_SUPPORTED"
  | "NORMATIVE_PENDING"
  | "PARAMETER_PENDING"
  | "NO_SANCTION_TRIGGERED";

export interface Blocker {
  kind: BlockerKind;
  codigo: string;
  titulo: string;
  explicacion: string;
  alternativa?: string;
}

export interface BreakdownLine {
  concepto: string;
  detalle?: string;
  valor?: Money;
  esTope?: boolean;
}

export interface ThresholdInfo {
  uvt: number;
  valor: Money;
  modo: "desde_inclusive" | "frontera_pendiente";
  etiqueta: string;
}

export interface SnapshotRule {
  ruleId: string;
  ruleRef: string;
  ruleLabel: string;
  ruleSet: string;
  ruleSetVersion: string;
  vigenteDesde: string;
  revisadoPor: string;
  revisadoEl: string;
}

/** Where a fact or an answer came from; "pdf" and "engine" appear in snapshots of other versions. */
export type FactSource =
  | "user"
  | "profile"
  | "supplier_memory"
  | "suggested_default"
  | "calculation_confirmed"
  | "qr"
  | "pdf"
  | "engine";

export interface ProvenanceEntry {
  id: string;
  etiqueta: string;
  valor: string;
  origen: "perfil" | "proveedor" | "usuario";
  fuente: FactSource;
}

export interface AnswerEntry {
  id: string;
  etiqueta: string;
  valor: string;
  valorLegible: string;
  fuente: FactSource;
}

export type OperationDateSource = "invoice_confirmed" | "user" | "suggested_default";
export type BaseKind = "base_gravable" | "iva";

export interface ExteriorInfo {
  tratamiento: "sin_convenio" | "con_convenio";
  origenTarifa?: "zunda_art408" | "declarada_por_usuario";
  paisCode?: string;
  articuloConvenio?: string;
  fundamentoTexto?: string;
  jurisdiccionNoCooperante?: "yes" | "no" | "unknown";
}

/**
 * A snapshot as written by the builders. A snapshot read back by `readTaxSnapshot` has
 * its top-level fields checked, but its nested records (umbral, regla, bloqueo) and the
 * elements of its lists are passed on as they were stored: consumers must not rely on
 * their inner keys being present or well typed.
 */
export interface TaxSnapshot {
  snapshotVersion: number;
  tributo: Tributo;
  estado: ResultState;
  valor?: Money;
  motivo?: string;
  concepto: string;
  base?: Money;
  baseOrigen?: string;
  baseTipo?: BaseKind;
  baseComoSeObtuvo?: string;
  umbral?: ThresholdInfo;
  tarifa?: number;
  regla?: SnapshotRule;
  desglose: BreakdownLine[];
  fundamentos: string[];
  bloqueo?: Blocker;
  advertencias: string[];
  procedencia: ProvenanceEntry[];
  respuestas: AnswerEntry[];
  calculadoEl: string;
  operationDate?: string;
  operationDateSource?: OperationDateSource;
  exterior?: ExteriorInfo;
}

type JsonObject = Record<string, unknown>;

export function isPlainObject(value: unknown): value is JsonObject {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

export function isMoney(value: unknown): value is Money {
  return isPlainObject(value) && typeof value.minor === "number" && value.currency === "COP";
}

function oneOf<T extends string>(value: unknown, allowed: readonly T[]): value is T {
  return typeof value === "string" && (allowed as readonly string[]).includes(value);
}

const OPERATION_DATE_SOURCES: readonly OperationDateSource[] = ["invoice_confirmed", "user", "suggested_default"];
const BASE_KINDS: readonly BaseKind[] = ["base_gravable", "iva"];

export function readExterior(value: unknown): ExteriorInfo | undefined {
  if (!isPlainObject(value) || !oneOf(value.tratamiento, ["sin_convenio", "con_convenio"] as const)) return undefined;
  const out: ExteriorInfo = { tratamiento: value.tratamiento };
  if (oneOf(value.origenTarifa, ["zunda_art408", "declarada_por_usuario"] as const)) out.origenTarifa = value.origenTarifa;
  if (typeof value.paisCode === "string") out.paisCode = value.paisCode;
  if (typeof value.articuloConvenio === "string") out.articuloConvenio = value.articuloConvenio;
  if (typeof value.fundamentoTexto === "string") out.fundamentoTexto = value.fundamentoTexto;
  if (oneOf(value.jurisdiccionNoCooperante, ["yes", "no", "unknown"] as const)) {
    out.jurisdiccionNoCooperante = value.jurisdiccionNoCooperante;
  }
  return out;
}

function listOf<T>(value: unknown): T[] {
  return Array.isArray(value) ? (value as T[]) : [];
}

export function readTaxSnapshot(value: unknown): TaxSnapshot | undefined {
  if (!isPlainObject(value)) return undefined;
  const version = typeof value.snapshotVersion === "number" ? value.snapshotVersion : DEFAULT_SNAPSHOT_VERSION;
  if (
    !Number.isFinite(version) ||
    version > SNAPSHOT_VERSION ||
    !oneOf(value.tributo, TRIBUTOS) ||
    !oneOf(value.estado, RESULT_STATES) ||
    typeof value.concepto !== "string" ||
    ("valor" in value && !isMoney(value.valor))
  ) {
    return undefined;
  }
  const v = value;
  const out: TaxSnapshot = {
    snapshotVersion: version,
    tributo: value.tributo,
    estado: value.estado,
    concepto: value.concepto,
    desglose: listOf(v.desglose),
    fundamentos: listOf(v.fundamentos),
    advertencias: listOf(v.advertencias),
    procedencia: listOf(v.procedencia),
    respuestas: listOf(v.respuestas),
    calculadoEl: typeof v.calculadoEl === "string" ? v.calculadoEl : "",
  };
  if (isMoney(v.valor)) out.valor = v.valor;
  if (typeof v.motivo === "string") out.motivo = v.motivo;
  if (isMoney(v.base)) out.base = v.base;
  if (typeof v.baseOrigen === "string") out.baseOrigen = v.baseOrigen;
  if (oneOf(v.baseTipo, BASE_KINDS)) out.baseTipo = v.baseTipo;
  if (typeof v.baseComoSeObtuvo === "string") out.baseComoSeObtuvo = v.baseComoSeObtuvo;
  if (isPlainObject(v.umbral)) out.umbral = v.umbral as unknown as ThresholdInfo;
  if (typeof v.tarifa === "number") out.tarifa = v.tarifa;
  if (isPlainObject(v.regla)) out.regla = v.regla as unknown as SnapshotRule;
  if (isPlainObject(v.bloqueo)) out.bloqueo = v.bloqueo as unknown as Blocker;
  if (typeof v.operationDate === "string" && v.operationDate !== "") out.operationDate = v.operationDate;
  if (oneOf(v.operationDateSource, OPERATION_DATE_SOURCES)) out.operationDateSource = v.operationDateSource;
  if (out.tributo === "pago_exterior") {
    const exterior = readExterior(v.exterior);
    if (exterior) out.exterior = exterior;
  }
  return out;
}

// Key orders of the schema; a key whose value is absent is left out.
const SNAPSHOT_KEYS: readonly (keyof TaxSnapshot)[] = [
  "snapshotVersion", "tributo", "estado", "valor", "motivo", "concepto", "base", "baseOrigen", "baseTipo",
  "baseComoSeObtuvo", "umbral", "tarifa", "regla", "desglose", "fundamentos", "bloqueo", "advertencias",
  "procedencia", "respuestas", "calculadoEl", "operationDate", "operationDateSource", "exterior",
];
const MONEY_KEYS = ["minor", "currency"] as const;
const THRESHOLD_KEYS = ["uvt", "valor", "modo", "etiqueta"] as const;
const RULE_KEYS = ["ruleId", "ruleRef", "ruleLabel", "ruleSet", "ruleSetVersion", "vigenteDesde", "revisadoPor", "revisadoEl"] as const;
const BLOCKER_KEYS = ["kind", "codigo", "titulo", "explicacion", "alternativa"] as const;
const LINE_KEYS = ["concepto", "detalle", "valor", "esTope"] as const;
const PROVENANCE_KEYS = ["id", "etiqueta", "valor", "origen", "fuente"] as const;
const ANSWER_KEYS = ["id", "etiqueta", "valor", "valorLegible", "fuente"] as const;
const EXTERIOR_KEYS = ["tratamiento", "origenTarifa", "paisCode", "articuloConvenio", "fundamentoTexto", "jurisdiccionNoCooperante"] as const;

function ordered(record: object, keys: readonly string[], nested: (key: string, value: unknown) => unknown = (_k, x) => x): JsonObject {
  const source = record as JsonObject;
  const out: JsonObject = {};
  for (const key of keys) {
    const value = source[key];
    if (value !== undefined && value !== null) out[key] = nested(key, value);
  }
  return out;
}

function orderedMoney(value: unknown): unknown {
  return isPlainObject(value) ? ordered(value, MONEY_KEYS) : value;
}

function orderedList(value: unknown, keys: readonly string[], nested?: (key: string, value: unknown) => unknown): unknown {
  return Array.isArray(value) ? value.map((item) => (isPlainObject(item) ? ordered(item, keys, nested) : item)) : value;
}

const withMoney = (key: string, value: unknown) => (key === "valor" ? orderedMoney(value) : value);

/** The snapshot as compact JSON text, keys in the schema order. */
export function writeTaxSnapshot(snapshot: TaxSnapshot): string {
  const record = ordered(snapshot, SNAPSHOT_KEYS, (key, value) => {
    switch (key) {
      case "valor":
      case "base":
        return orderedMoney(value);
      case "umbral":
        return isPlainObject(value) ? ordered(value, THRESHOLD_KEYS, withMoney) : value;
      case "regla":
        return isPlainObject(value) ? ordered(value, RULE_KEYS) : value;
      case "bloqueo":
        return isPlainObject(value) ? ordered(value, BLOCKER_KEYS) : value;
      case "desglose":
        return orderedList(value, LINE_KEYS, withMoney);
      case "procedencia":
        return orderedList(value, PROVENANCE_KEYS);
      case "respuestas":
        return orderedList(value, ANSWER_KEYS);
      case "exterior":
        return isPlainObject(value) ? ordered(value, EXTERIOR_KEYS) : value;
      default:
        return value;
    }
  });
  return JSON.stringify(record);
}
