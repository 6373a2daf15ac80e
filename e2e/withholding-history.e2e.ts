// A calculation built by the withholding glue is stored by save_tax_snapshot in
// the test host's real store, listed back by list_tax_history and read again
// through the snapshot reader with the same values.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { readTaxSnapshot } from "../apps/desktop/ui/rules";
import type { TaxHistoryRow } from "../apps/desktop/ui/base/replies";
import { ejecutarPagoExterior, ejecutarReteIva, ejecutarRetefuente } from "../apps/desktop/ui/withholding/run";
import { filaHistorial } from "../apps/desktop/ui/withholding/history";
import { crearSeleccion } from "../apps/desktop/ui/withholding/retefuente_concepts";
import { startTestHost, type TestHost } from "./support/host";

let host: TestHost;

beforeAll(async () => {
  host = await startTestHost();
});

afterAll(async () => {
  await host?.stop();
});

const now = new Date("2026-08-20T15:04:05.123Z");

describe("withholding history through the store", () => {
  it("stores, lists and reads back rows of the three national taxes", async () => {
    const retefuente = ejecutarRetefuente(
      {
        fecha: "2026-08-20", fechaProcedencia: "user", baseTexto: "1.000.157",
        respuestas: { payerIsSimple: "no", payerIsIncomeWithholdingAgent: "yes", supplierSubjectToSpecialSelfWithholding365: "yes" },
        seleccion: crearSeleccion("servicios", "restaurante_hotel"),
      },
      { ahora: now },
    ).snapshot;
    const reteiva = ejecutarReteIva(
      { fecha: "2026-08-19", fechaProcedencia: "user", supuesto: "general", ivaTexto: "190.000", agente: "no" }, undefined, now,
    ).snapshot;
    const exterior = ejecutarPagoExterior({
      fecha: "2026-08-18", fechaProcedencia: "suggested_default", tratamiento: "con_convenio", concepto: "", paisCode: "PE",
      tarifaPorcentaje: "12,5", articulo: "art. 12", noCooperante: "unknown", baseTexto: "1.000.000",
    }, now).snapshot;

    const filas = [
      filaHistorial(retefuente, { perfilId: "p1", perfilNombre: "Mi empresa", proveedor: " Hotel Ñandú ", documento: "900.123.456-7", nota: "«pagada»" }),
      filaHistorial(reteiva),
      filaHistorial(exterior, { proveedor: "Lima S.A.C." }),
    ];
    for (const row of filas) {
      expect(await host.invoke("save_tax_snapshot", { rowJson: JSON.stringify(row) })).toEqual({ ok: true, value: true });
    }
    // The same id again is left as it was.
    expect(await host.invoke("save_tax_snapshot", { rowJson: JSON.stringify(filas[0]) })).toEqual({ ok: true, value: false });

    const listed = await host.invoke<TaxHistoryRow[]>("list_tax_history", { limit: 20_000 });
    expect(listed.ok).toBe(true);
    // Newest operation date first.
    expect(listed.value).toEqual(filas);
    expect(listed.value?.[0]).toMatchObject({ amountMinor: 3_500_600, rate: 0.035, blocked: false, supplierName: "Hotel Ñandú" });
    expect(listed.value?.[1]).toMatchObject({ amountMinor: null, blocked: true, state: "PRODUCTIVE_VERIFIED" });
    expect(listed.value?.[2]).toMatchObject({ amountMinor: 12_500_000, rate: 0.125, tributo: "pago_exterior" });

    const readBack = (listed.value ?? []).map((f) => readTaxSnapshot(JSON.parse(f.snapshotJson)));
    expect(readBack).toEqual([retefuente, reteiva, exterior]);
  });
});
