import { describe, expect, it } from "vitest";
import { moneyFromPesos, nationalParameters } from "../rules";
import { crearSeleccion, type ConceptCode } from "./retefuente_concepts";
import { normalizarHechos, type Facts } from "./retefuente_facts";
import { calcularRetefuente, type RetefuenteInput } from "./retefuente";

// A domestic legal entity that files returns, paid by an agent outside SIMPLE.
const answered: Partial<Facts> = {
  payerIsIncomeWithholdingAgent: "yes", payerIsSimple: "no", supplierResidence: "colombia",
  supplierPersonType: "legal_or_entity", supplierIsSimple: "no", supplierIncomeTaxDeclarant: "yes",
  supplierIsRTE: "no", supplierAuthorizedGeneralSelfWithholder: "no", supplierSubjectToSpecialSelfWithholding365: "no",
};

function run(
  options: { fecha?: string; concepto?: ConceptCode; subtipo?: string; hechos?: Partial<Facts>; base?: number | null } = {},
) {
  const entrada: RetefuenteInput = {
    fechaOperacion: "fecha" in options ? options.fecha : "2026-08-20",
    concepto: crearSeleccion(options.concepto ?? "servicios", options.subtipo ?? "general"),
    hechos: normalizarHechos({ ...answered, ...options.hechos }),
    parametros: nationalParameters,
  };
  const base = options.base === undefined ? 1_000_000 : options.base;
  if (base !== null) entrada.base = { valor: moneyFromPesos(base), origen: "user", comoSeObtuvo: "Base escrita por ti" };
  return calcularRetefuente(entrada);
}

const pesos = (r: { valor?: { minor: number } }) => (r.valor ? r.valor.minor / 100 : undefined);

describe("dates and windows", () => {
  it.each([
    [undefined, "MISSING_OPERATION_DATE"],
    ["  ", "MISSING_OPERATION_DATE"],
    ["2026-02-30", "INVALID_OPERATION_DATE"],
    ["2025-05-31", "HISTORICAL_RULESET_NOT_LOADED"],
    ["2026-05-08", "RULESET_SUSPENDED"],
    ["2026-06-15", "RULESET_SUSPENDED"],
    ["2026-06-30", "RULESET_SUSPENDED"],
    ["2027-01-01", "PARAMETER_PENDING_UVT"],
  ])("%s gives %s", (fecha, codigo) => {
    const r = run({ fecha });
    expect(r.bloqueo?.codigo).toBe(codigo);
    expect(r.valor).toBeUndefined();
    expect(r.procedencia).toEqual([]);
  });

  it("calculates on the first and last day of each applicable window", () => {
    for (const fecha of ["2025-06-01", "2026-05-07", "2026-07-01", "2026-12-31"]) {
      expect(run({ fecha }).motivo, fecha).toBe("RETENCION_CALCULADA");
    }
  });

  it("refuses the suspension with the window's texts, sources and state", () => {
    const r = run({ fecha: "15/06/2026" });
    expect(r.estado).toBe("NOT_SUPPORTED");
    expect(r.fechaOperacion).toBe("2026-06-15");
    expect(r.bloqueo?.titulo).toBe("El Decreto 572 de 2025 estaba suspendido en esa fecha");
    expect(r.fundamentos).toEqual(["decreto-572-2025", "ce-auto-30229-2026", "dian-comunicado-070-2026"]);
  });

  it("explains a date before the rule set with its first date", () => {
    const r = run({ fecha: "2025-05-31" });
    expect(r.bloqueo?.explicacion).toContain("rigen desde el 2025-06-01 (Decreto 572 de 2025)");
    expect(r.fundamentos).toEqual(["decreto-572-2025"]);
  });

  it("gives the parameter lookup's message when the UVT is not verified for the year", () => {
    expect(run({ fecha: "2027-01-01" }).bloqueo?.explicacion).toBe(
      "No hay un valor verificado de \"UVT\" para esta fecha. ZUNDA no reutiliza el de otro período: cada uno tiene su propia vigencia.");
  });

  it("shows the parser's message for an unreadable date", () => {
    expect(run({ fecha: "mañana" }).bloqueo?.explicacion).toBe("No se reconoce el formato de la fecha. Usa AAAA-MM-DD o DD/MM/AAAA.");
  });
});

describe("missing facts", () => {
  it("asks eight facts in order when nothing is known, and logs the facts read in reading order", () => {
    const r = run({ hechos: Object.fromEntries(Object.keys(answered).map((k) => [k, "unknown"])) });
    expect(r.bloqueo?.codigo).toBe("MISSING_FACTS");
    expect(r.bloqueo?.titulo).toBe("Faltan 8 datos que cambian el resultado");
    expect(r.faltantes.map((f) => f.id)).toEqual([
      "payerIsSimple", "payerIsIncomeWithholdingAgent", "supplierResidence", "supplierIsSimple", "supplierIsRTE",
      "supplierAuthorizedGeneralSelfWithholder", "supplierPersonType", "supplierIncomeTaxDeclarant",
    ]);
    expect(r.procedencia.map((p) => p.id)).toEqual([
      "payerIsSimple", "payerIsIncomeWithholdingAgent", "supplierResidence", "supplierIsSimple", "supplierIsRTE",
      "supplierAuthorizedGeneralSelfWithholder", "supplierSubjectToSpecialSelfWithholding365", "supplierPersonType",
      "supplierIncomeTaxDeclarant",
    ]);
    expect(r.procedencia[0]).toEqual({ id: "payerIsSimple", etiqueta: "Pagador en SIMPLE", valor: "No sé", origen: "perfil" });
    expect(r.fundamentos).toEqual(["et-art-392", "decreto-1625-2016", "decreto-572-2025", "dian-oficio-12327-2025", "res-dian-000238-2025"]);
  });

  it("uses the singular title for one missing fact", () => {
    const r = run({ hechos: { supplierIncomeTaxDeclarant: "unknown" } });
    expect(r.bloqueo?.titulo).toBe("Falta un dato que cambia el resultado");
    expect(r.faltantes[0].porQue).toBe("La tarifa cambia según si el proveedor está obligado a declarar renta.");
  });

  it("does not read the person type for a rule that never goes to art. 383", () => {
    const r = run({ concepto: "bienes", subtipo: "ordinario", hechos: { supplierPersonType: "unknown" } });
    expect(r.motivo).toBe("RETENCION_CALCULADA");
    expect(r.procedencia.map((p) => p.id)).not.toContain("supplierPersonType");
  });

  it("reports missing facts before a missing base, and the base only once every fact is answered", () => {
    expect(run({ base: null, hechos: { payerIsSimple: "unknown" } }).bloqueo?.codigo).toBe("MISSING_FACTS");
    expect(run({ base: null }).bloqueo?.codigo).toBe("MISSING_BASE");
  });
});

describe("qualities that end the run", () => {
  it("answers a payer in SIMPLE with a zero, having read that fact alone", () => {
    const r = run({ hechos: Object.fromEntries(Object.keys(answered).map((k) => [k, k === "payerIsSimple" ? "yes" : "unknown"])) });
    expect(r).toMatchObject({ estado: "PRODUCTIVE_VERIFIED", valor: { minor: 0 }, motivo: "NO_RETIENE_PAGADOR_SIMPLE" });
    expect(r.procedencia.map((p) => p.id)).toEqual(["payerIsSimple"]);
    expect(r.fundamentos).toEqual(["et-art-911", "dian-oficio-4198-2026"]);
    expect(r.regla).toBeUndefined();
  });

  it.each([
    [{ payerIsIncomeWithholdingAgent: "no" }, "PRODUCTIVE_VERIFIED", "NO_RETIENE_PAGADOR_NO_AGENTE"],
    [{ supplierResidence: "foreign" }, "NOT_SUPPORTED", "NOT_SUPPORTED_PAYMENTS_ABROAD"],
    [{ supplierIsSimple: "yes" }, "PRODUCTIVE_VERIFIED", "NO_RETIENE_PROVEEDOR_SIMPLE"],
    [{ supplierIsRTE: "yes" }, "PENDING_REVIEW", "PENDING_REVIEW_RTE"],
    [{ supplierAuthorizedGeneralSelfWithholder: "yes" }, "PENDING_REVIEW", "PENDING_REVIEW_SELF_WITHHOLDING_SCOPE"],
  ] as const)("%o gives %s %s", (hechos, estado, codigo) => {
    const r = run({ hechos });
    expect(r.estado).toBe(estado);
    expect(r.motivo ?? r.bloqueo?.codigo).toBe(codigo);
  });

  it("warns about the art. 365 self-withholding and calculates as usual", () => {
    const r = run({ hechos: { supplierSubjectToSpecialSelfWithholding365: "yes" } });
    expect(pesos(r)).toBe(40_000);
    expect(r.advertencias).toHaveLength(1);
    expect(r.advertencias[0]).toContain("art. 365 E.T.");
  });
});

describe("concepts outside the rules", () => {
  it.each([
    ["bienes", "no_se", "MISSING_CONCEPT_SUBTYPE", "Hay bienes con régimen propio"],
    ["servicios", "no_se", "MISSING_CONCEPT_SUBTYPE", "Aseo y vigilancia"],
    ["arrendamiento", "no_se", "MISSING_CONCEPT_SUBTYPE", "El arrendamiento de inmuebles"],
    ["bienes", "vehiculo", "NOT_SUPPORTED_SPECIAL_GOOD", "«Vehículo» tiene régimen propio"],
    ["servicios", "otro_especial", "NOT_SUPPORTED_SPECIAL_SERVICE", "Transporte, salud IPS"],
    ["otro_no_se", "", "NOT_SUPPORTED_CONCEPT_OUT_OF_SCOPE", "Sin saber qué se está pagando"],
  ] as const)("%s · %s gives %s", (concepto, subtype, codigo, explicacion) => {
    const r = run({ concepto, subtipo: subtype });
    expect(r.bloqueo?.codigo).toBe(codigo);
    expect(r.bloqueo?.explicacion.startsWith(explicacion)).toBe(true);
  });
});

describe("natural persons", () => {
  const natural = { supplierPersonType: "natural" } as const;

  it("asks the treatment on the general service, which alone is parametrised", () => {
    const r = run({ hechos: natural });
    expect(r.faltantes.map((f) => f.id)).toEqual(["naturalPersonWithholdingTreatment"]);
  });

  it("calculates the general service with costs and deductions at 4 %", () => {
    const r = run({ hechos: { ...natural, naturalPersonWithholdingTreatment: "ordinary_with_costs" } });
    expect(pesos(r)).toBe(40_000);
    expect(r.tratamientoPersonaNatural).toBe("ordinary_with_costs");
    expect(r.desglose.map((l) => l.concepto)).toContain("Tratamiento persona natural");
    expect(r.fundamentos.slice(-4)).toEqual(["res-dian-000238-2025", "decreto-2231-2023", "dian-oficio-10656-2025", "dian-oficio-15492-2025"]);
  });

  it.each([
    ["honorarios", "unknown", "PENDING_REVIEW_PN_TREATMENT_UNRESOLVED", "Persona natural: ZUNDA no calcula «honorarios / servicio calificado» en esta versión"],
    ["honorarios", "article383_no_costs", "PENDING_REVIEW_ART383", "Este caso requiere el módulo de rentas de trabajo del art. 383 E.T."],
    ["comision", "ordinary_with_costs", "PENDING_REVIEW_PN_ORDINARY_UNMAPPED", "Persona natural con costos y deducciones: comisión sin tarifa parametrizada"],
    ["servicios", "article383_no_costs", "PENDING_REVIEW_ART383", "Este caso requiere el módulo de rentas de trabajo del art. 383 E.T."],
  ] as const)("%s with %s gives %s", (concepto, tratamiento, codigo, titulo) => {
    const r = run({ concepto, hechos: { ...natural, naturalPersonWithholdingTreatment: tratamiento } });
    expect(r.bloqueo?.codigo).toBe(codigo);
    expect(r.bloqueo?.titulo).toBe(titulo);
  });

  it("blocks software for a non-declarant, after the natural-person checks", () => {
    expect(run({ concepto: "software", hechos: { supplierIncomeTaxDeclarant: "no" } }).bloqueo?.codigo)
      .toBe("PENDING_REVIEW_SOFTWARE_NON_DECLARANT");
    expect(run({ concepto: "software", hechos: { ...natural, supplierIncomeTaxDeclarant: "no" } }).bloqueo?.codigo)
      .toBe("PENDING_REVIEW_PN_TREATMENT_UNRESOLVED");
  });
});

describe("minimum bases and amounts", () => {
  // UVT 2026: 52.374 pesos; 2 UVT = 104.748, 10 UVT = 523.740. UVT 2025: 49.799.
  it.each([
    ["servicios", "general", 104_747, undefined, "NO_RETIENE_BASE_INFERIOR_AL_MINIMO", 0],
    ["servicios", "general", 104_748, undefined, "PENDING_REVIEW_BOUNDARY_2UVT", undefined],
    ["servicios", "general", 104_749, undefined, "RETENCION_CALCULADA", 4_190],
    ["servicios", "general", 1_000_000, undefined, "RETENCION_CALCULADA", 40_000],
    ["servicios", "general", 1_000_000, "no", "RETENCION_CALCULADA", 60_000],
    ["bienes", "ordinario", 523_739, undefined, "NO_RETIENE_BASE_INFERIOR_AL_MINIMO", 0],
    ["bienes", "ordinario", 523_740, undefined, "RETENCION_CALCULADA", 13_094],
    ["bienes", "ordinario", 523_740, "no", "RETENCION_CALCULADA", 18_331],
    ["servicios", "restaurante_hotel", 1_000_157, undefined, "RETENCION_CALCULADA", 35_006],
    ["arrendamiento", "inmueble", 523_740, undefined, "RETENCION_CALCULADA", 18_331],
    ["arrendamiento", "mueble", 1_000_000, undefined, "RETENCION_CALCULADA", 40_000],
    ["servicios", "aseo_vigilancia", 1_000_000, undefined, "RETENCION_CALCULADA", 20_000],
    ["servicios", "temporal", 1_000_000, undefined, "RETENCION_CALCULADA", 10_000],
    ["honorarios", "", 1_000_000, undefined, "RETENCION_CALCULADA", 110_000],
    ["software", "", 100, undefined, "RETENCION_CALCULADA", 4],
  ] as const)("%s · %s on %d (declarant %s): %s %s", (concepto, subtype, base, declarant, motivo, valor) => {
    const r = run({ concepto, subtipo: subtype, base, hechos: declarant ? { supplierIncomeTaxDeclarant: declarant } : {} });
    expect(r.motivo ?? r.bloqueo?.codigo).toBe(motivo);
    expect(pesos(r)).toBe(valor);
    if (r.valor) expect(r.valor.minor % 100).toBe(0);
  });

  it("uses the UVT of the operation's year", () => {
    const r = run({ fecha: "2025-08-01", base: 99_598 });
    expect(r.bloqueo?.codigo).toBe("PENDING_REVIEW_BOUNDARY_2UVT");
    expect(r.desglose.at(-1)).toEqual({ concepto: "Base mínima (2 UVT)", detalle: "2 × UVT 2025", valor: moneyFromPesos(99_598) });
    expect(r.fundamentos).toContain("res-dian-000193-2024");
  });

  it("carries the threshold, the boundary sources and the breakdown", () => {
    const below = run({ base: 104_747 });
    expect(below.umbral).toEqual({ uvt: 2, valor: moneyFromPesos(104_748), modo: "frontera_pendiente", etiqueta: "> 2 UVT" });
    expect(below.desglose.map((l) => l.detalle)).toContain("2 × UVT 2026");
    expect(below.desglose.at(-1)?.concepto).toBe("No se practica retención");
    const boundary = run({ base: 104_748 });
    expect(boundary.bloqueo?.titulo).toBe("La base es exactamente 2 UVT");
    expect(boundary.fundamentos.slice(-2)).toEqual(["dian-oficio-12329-2025", "dian-oficio-5224-2026"]);
    expect(boundary.desglose).toHaveLength(3);
    expect(run({ concepto: "bienes", subtipo: "ordinario" }).umbral?.etiqueta).toBe("≥ 10 UVT");
  });

  it("builds a full result with its rule, rate and breakdown", () => {
    const r = run({ concepto: "arrendamiento", subtipo: "mueble" });
    expect(r).toMatchObject({
      estado: "PRODUCTIVE_VERIFIED", fechaOperacion: "2026-08-20", concepto: "Arrendamiento · Bien mueble", tarifa: 0.04,
      baseOrigen: "user", baseComoSeObtuvo: "Base escrita por ti", faltantes: [],
      regla: {
        ruleId: "RF_RENT_MOVABLE", ruleRef: "RF_RENT_MOVABLE_v1", ruleLabel: "Arrendamiento de bienes muebles",
        ruleSet: "RETEFUENTE_NACIONAL_DOMESTICA", ruleSetVersion: "2026.08.1", vigenteDesde: "2026-07-01",
        ventanaId: "RF_572_RESTABLECIDO", revisadoPor: "ZUNDA", revisadoEl: "2026-08-18",
      },
    });
    expect(r.desglose.map((l) => l.concepto)).toEqual(["Concepto", "Base usada", "Sobre la base", "Base mínima (2 UVT)", "Tarifa", "Retención"]);
    expect(r.desglose[4]).toEqual({ concepto: "Tarifa", detalle: "Arrendamiento de bienes muebles" });
    expect(run().desglose[3]).toEqual({ concepto: "Tarifa", detalle: "Beneficiario obligado a declarar renta" });
  });
});
