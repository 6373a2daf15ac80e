import { describe, expect, it } from "vitest";
import { moneyFromPesos } from "../rules";
import { ejecutarRetefuente } from "./run";
import { calcularPagoExterior, snapshotPagoExterior } from "./exterior";
import { filaHistorial, readHistorySnapshot } from "./history";
import { crearSeleccion } from "./retefuente_concepts";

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
