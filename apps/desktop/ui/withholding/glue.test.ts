import { describe, expect, it } from "vitest";
import { moneyFromPesos } from "../rules";
import type { TaxHistoryRow } from "../base/replies";
import { ejecutarRetefuente } from "./run";
import { calcularPagoExterior, snapshotPagoExterior } from "./exterior";
import { filaHistorial, readHistorySnapshot } from "./history";
import { memoriaProveedor } from "./supplier_memory";
import { perfilesTributarios } from "./profiles";
import { crearSeleccion } from "./retefuente_concepts";
import { retefuenteRules } from "./retefuente_rules";
import { retefuenteWindows } from "./retefuente_windows";
import { categories408 } from "./exterior_rules";
import { reteIvaCases } from "./reteiva_rules";

const now = new Date("2026-08-20T15:04:05.123Z");

function calculation(fecha: string, respuestas: Record<string, string> = {}) {
  return ejecutarRetefuente(
    { fecha, fechaProcedencia: "user", baseTexto: "1.000.000", respuestas, seleccion: crearSeleccion("servicios", "general") },
    { ahora: now },
  ).snapshot;
}

describe("history rows", () => {
  it("keeps a zero as a value: the payer in SIMPLE is not blocked", () => {
    const row = filaHistorial(calculation("2026-08-20", { payerIsSimple: "yes" }), {}, "fila-1");
    expect(row).toMatchObject({
      id: "fila-1", tributo: "retefuente", operationDate: "2026-08-20", calculatedAt: "2026-08-20T15:04:05.123Z",
      concept: "Servicios · General no calificado", baseMinor: null, rate: null, amountMinor: 0, state: "PRODUCTIVE_VERIFIED",
      blocked: false, ruleset: null, rulesetVersion: null,
    });
  });

  it("marks a result without a value as blocked", () => {
    const row = filaHistorial(calculation("2026-06-15"));
    expect(row).toMatchObject({ amountMinor: null, blocked: true, state: "NOT_SUPPORTED", operationDate: "2026-06-15" });
    expect(row.id).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    expect(filaHistorial(calculation("2026-06-15")).id).not.toBe(row.id);
  });

  it("fills the metadata, trimmed, and leaves empty ones null", () => {
    const respuestas = { payerIsSimple: "no", payerIsIncomeWithholdingAgent: "yes" };
    const row = filaHistorial(calculation("2026-08-20", respuestas), {
      perfilId: "p1", perfilNombre: "", proveedor: "  Aseo S.A.S. ", documento: "   ", nota: " pagada ",
    });
    expect(row).toMatchObject({
      baseMinor: 100_000_000, rate: 0.04, amountMinor: 4_000_000, ruleset: "RETEFUENTE_NACIONAL_DOMESTICA", rulesetVersion: "2026.08.1",
      profileId: "p1", profileName: null, supplierName: "Aseo S.A.S.", supplierDocument: null, note: "pagada",
    });
    expect(Object.keys(row)).toHaveLength(18);
    expect(readHistorySnapshot(row)).toEqual(calculation("2026-08-20", respuestas));
    expect(row.snapshotJson.startsWith('{"snapshotVersion":2,"tributo":"retefuente","estado":"PRODUCTIVE_VERIFIED","valor":')).toBe(true);
  });

  it("builds a row from a snapshot of another tax", () => {
    const entrada = { fechaOperacion: "2026-08-20", tratamiento: "sin_convenio", concepto: "general_408", beneficiarioEnJurisdiccionNoCooperante: "no", base: moneyFromPesos(10) };
    const row = filaHistorial(snapshotPagoExterior(entrada, calcularPagoExterior(entrada), "2026-08-20T15:04:05.123Z", "user"));
    expect(row).toMatchObject({ tributo: "pago_exterior", rate: 0.2, amountMinor: 200, ruleset: "RETENCION_PAGOS_EXTERIOR" });
  });

  it("reads no snapshot from text that does not parse or that the reader refuses", () => {
    expect(readHistorySnapshot({ snapshotJson: "{no" })).toBeUndefined();
    expect(readHistorySnapshot({ snapshotJson: '{"snapshotVersion":3,"tributo":"retefuente","estado":"PENDING_REVIEW","concepto":""}' })).toBeUndefined();
  });
});

describe("supplier memory", () => {
  const confirmed = { payerIsSimple: "no", payerIsIncomeWithholdingAgent: "yes", supplierIsSimple: "no", supplierPersonType: "natural", supplierResidence: "colombia", naturalPersonWithholdingTreatment: "ordinary_with_costs" };

  const row = (id: string, calculatedAt: string, documento: string | null, snapshotJson?: string, tributo = "retefuente"): TaxHistoryRow => ({
    ...filaHistorial(calculation("2026-08-20", confirmed), { documento: documento ?? undefined }, id),
    calculatedAt, tributo, ...(snapshotJson !== undefined ? { snapshotJson } : {}),
  });

  it("remembers the confirmed supplier answers of the newest matching row, whatever the punctuation", () => {
    const filas = [row("a", "2026-08-01T00:00:00.000Z", "900123456-7"), row("b", "2026-08-19T00:00:00.000Z", "9001234567")];
    const memory = memoriaProveedor(filas, "900.123.456-7");
    expect(memory).toEqual({ supplierPersonType: "natural", supplierIsSimple: "no", naturalPersonWithholdingTreatment: "ordinary_with_costs" });
    expect(memory.supplierResidence).toBeUndefined();
  });

  it("gives nothing for a document without digits, another tax, or another supplier", () => {
    expect(memoriaProveedor([row("a", "2026-08-01T00:00:00.000Z", "--")], "-.-")).toEqual({});
    expect(memoriaProveedor([row("a", "2026-08-01T00:00:00.000Z", "123", undefined, "reteiva")], "123")).toEqual({});
    expect(memoriaProveedor([row("a", "2026-08-01T00:00:00.000Z", "123")], "1234")).toEqual({});
    expect(memoriaProveedor([row("a", "2026-08-01T00:00:00.000Z", null)], "1")).toEqual({});
  });

  it("tries no older row when the newest one does not read", () => {
    const filas = [row("a", "2026-08-01T00:00:00.000Z", "123"), row("b", "2026-08-19T00:00:00.000Z", "123", "no es json")];
    expect(memoriaProveedor(filas, "123")).toEqual({});
  });

  it("takes the first of rows with the same time", () => {
    const other = calculation("2026-08-20", { ...confirmed, supplierPersonType: "legal_or_entity" });
    const filas = [row("a", "2026-08-19T00:00:00.000Z", "123", JSON.stringify(other)), row("b", "2026-08-19T00:00:00.000Z", "123")];
    expect(memoriaProveedor(filas, "123").supplierPersonType).toBe("legal_or_entity");
  });

  it("keeps a remembered answer remembered when it is saved again", () => {
    const second = ejecutarRetefuente(
      { fecha: "2026-08-20", fechaProcedencia: "user", baseTexto: "1", respuestas: {}, seleccion: crearSeleccion("servicios", "general") },
      { memoria: memoriaProveedor([row("a", "2026-08-01T00:00:00.000Z", "123")], "123"), ahora: now },
    ).snapshot;
    const sourceOf = (id: string) => second.respuestas.find((r) => r.id === id)?.fuente;
    expect(sourceOf("supplierPersonType")).toBe("supplier_memory");
    expect(sourceOf("supplierIsRTE")).toBe("suggested_default");
    const newRow = { ...filaHistorial(second, { documento: "123" }), calculatedAt: "2026-08-21T00:00:00.000Z" };
    expect(memoriaProveedor([newRow], "123")).toEqual({
      supplierPersonType: "natural", supplierIsSimple: "no", naturalPersonWithholdingTreatment: "ordinary_with_costs",
    });
  });
});

describe("tax profiles", () => {
  it("reads the fields the withholding screens use", () => {
    const views = perfilesTributarios([
      {
        id: "tax_profile:t1", tipo: "tax_profile",
        d: {
          id: "t1", legalName: "", displayName: "Tienda", documentNumber: 900123456,
          withholdingRoles: { incomeTaxAgent: "yes", vatWithholdingAgent: "no", icaWithholdingAgent: "sí" },
          taxRegime: { simpleTaxpayer: "no" }, primaryActivity: { ciiuCode: "4711", name: null },
          municipalities: [{ name: "Cali", department: "Valle del Cauca" }, { name: "Yumbo" }, {}, "x"],
        },
      },
      { id: "tax_profile:k", tipo: "tax_profile", d: { municipality: { name: "Medellín", department: "Antioquia" } } },
      { id: "workspace_profile:w", tipo: "workspace_profile", d: { id: "w", displayName: "Trabajo" } },
    ]);
    expect(views).toEqual([
      {
        id: "t1", nombre: "Tienda", documento: "900123456", agenteRenta: "yes", simple: "no", agenteIva: "no", agenteIca: "unknown",
        municipios: ["Cali, Valle del Cauca", "Yumbo"], actividad: "4711",
      },
      {
        id: "tax_profile:k", nombre: "Perfil tributario", documento: "", agenteRenta: "unknown", simple: "unknown", agenteIva: "unknown",
        agenteIca: "unknown", municipios: ["Medellín, Antioquia"], actividad: "",
      },
    ]);
  });
});

