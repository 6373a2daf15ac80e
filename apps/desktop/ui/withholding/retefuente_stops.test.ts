import { describe, expect, it } from "vitest";
import { moneyFromPesos, nationalParameters } from "../rules";
import { crearSeleccion } from "./retefuente_concepts";
import { normalizarHechos, type Facts } from "./retefuente_facts";
import { calcularRetefuente } from "./retefuente";
import { qualityStops } from "./retefuente_stops";

// Answers that trigger none of the stops: a domestic legal entity that files returns.
const none: Partial<Facts> = {
  payerIsIncomeWithholdingAgent: "yes", payerIsSimple: "no", supplierResidence: "colombia",
  supplierPersonType: "legal_or_entity", supplierIsSimple: "no", supplierIncomeTaxDeclarant: "yes",
  supplierIsRTE: "no", supplierAuthorizedGeneralSelfWithholder: "no", supplierSubjectToSpecialSelfWithholding365: "no",
};

const run = (hechos: Partial<Facts>) => calcularRetefuente({
  fechaOperacion: "2026-08-20", concepto: crearSeleccion("servicios", "general"), hechos: normalizarHechos({ ...none, ...hechos }),
  base: { valor: moneyFromPesos(1_000_000), origen: "user", comoSeObtuvo: "Base escrita por ti" }, parametros: nationalParameters,
});

describe("stop checks of the payer and supplier qualities", () => {
  it.each(qualityStops.map((p, i) => [p.hecho, p.valor, i, p] as const))("%s = %s stops the run in its turn", (hecho, valor, i, stopEntry) => {
    const r = run({ [hecho]: valor });
    // Every quality before it was read, and none after it unless the run went on.
    const readFacts = r.procedencia.map((p) => p.id).slice(0, i + 1);
    expect(readFacts).toEqual(qualityStops.slice(0, i + 1).map((p) => p.hecho));
    const efecto = stopEntry.efecto;
    if (efecto.tipo === "sin_retencion") {
      expect(r).toMatchObject({ estado: "PRODUCTIVE_VERIFIED", motivo: efecto.motivo, fundamentos: efecto.fundamentos });
      expect(r.valor?.minor).toBe(0);
    } else if (efecto.tipo === "bloqueo") {
      expect(r).toMatchObject({ estado: efecto.estado, bloqueo: efecto.bloqueo, fundamentos: efecto.fundamentos });
    } else {
      expect(r).toMatchObject({ estado: "PRODUCTIVE_VERIFIED", motivo: "RETENCION_CALCULADA", advertencias: [efecto.texto] });
    }
  });

  it("reads the qualities in the order of the facts' reading, each once", () => {
    expect(qualityStops.map((p) => p.hecho)).toEqual([
      "payerIsSimple", "payerIsIncomeWithholdingAgent", "supplierResidence", "supplierIsSimple", "supplierIsRTE",
      "supplierAuthorizedGeneralSelfWithholder", "supplierSubjectToSpecialSelfWithholding365",
    ]);
  });
});
