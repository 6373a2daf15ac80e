import { describe, expect, it } from "vitest";
import { moneyFromPesos, nationalParameters } from "../rules";
import { calcularReteIca, type IcaInput } from "./ica_engine";
import { municipiosIca } from "./ica_register";
import type { IcaMunicipality, IcaRuleSet } from "./ica_types";

const base = (input: Partial<IcaInput> = {}): IcaInput => ({
  fechaOperacion: "2026-03-01", municipio: { daneCode: "11001" }, concepto: "compra", base: moneyFromPesos(5_000_000),
  pagadorEsAgenteIca: "yes", proveedor: {}, parametros: nationalParameters, ...input,
});

const bogota = municipiosIca[0];

/** A verified copy of a set, for the behaviour behind the pending-review check. */
function verificado(changes: Partial<IcaRuleSet>, municipio: IcaMunicipality = bogota): IcaMunicipality[] {
  const set: IcaRuleSet = {
    ...municipio.ruleSets[0], estado: "PRODUCTIVE_VERIFIED", revisadoPor: "Revisora", revisadoEl: "2026-11-01",
    tarifa: { modo: "actividad", tabla: { entradas: [{ ciiu: "6920", porMil: 9.66, fuente: "ica-tabla" }], fuente: "ica-tabla" } },
    baseMinima: {
      compras: { valor: 27, unidad: "uvt", comparador: "mayor_que", fuente: "ica-min" },
      servicios: { valor: 4, unidad: "uvt", comparador: "igual_o_mayor", fuente: "ica-min" },
    },
    exclusiones: [],
    ...changes,
  };
  return [{ ...municipio, ruleSets: [set] }];
}

describe("shipped data stops at pending review", () => {
  it("Bogotá on 2026-03-01 names its 6 open points and carries no amount", () => {
    const r = calcularReteIca(base());
    expect(r.estado).toBe("PENDING_REVIEW");
    expect(r.bloqueo).toMatchObject({ kind: "NORMATIVE_PENDING", codigo: "RULESET_PENDING_REVIEW", titulo: "ReteICA: No determinada" });
    expect(r.bloqueo?.explicacion).toBe("Falta la parametrización municipal verificada de Bogotá D.C.: quedan 6 punto(s) por verificar, que se listan en «Qué falta».");
    expect(r).toMatchObject({ fechaOperacion: "2026-03-01", concepto: "compra", jurisdiccion: { daneCode: "11001" }, ruleSet: { id: "RETEICA_11001", desde: "2002-07-01" } });
    expect(r.valor).toBeUndefined();
    expect(r.base).toBeUndefined();
    expect(r.pendientes).toHaveLength(6);
    expect(r.hechosVerificados).toHaveLength(6);
    expect(r.preguntasProveedor).toBeUndefined();
    expect(r.fundamentos).toEqual(["ica-bog-ac-65-2002", "ica-bog-dec-639-2025", "ica-bog-res-sdh-265-2021"]);
  });

  it("Medellín before its earliest set is not in force", () => {
    const r = calcularReteIca(base({ fechaOperacion: "2023-12-31", municipio: { nombre: "Medellín" } }));
    expect(r.estado).toBe("NOT_SUPPORTED");
    expect(r.bloqueo?.codigo).toBe("RULESET_NOT_IN_FORCE");
    expect(r.bloqueo?.explicacion).toBe("ZUNDA no tiene cargada la norma de Medellín para el 2023-12-31 (la más antigua registrada rige desde 2024-01-01).");
    expect(r.ruleSet).toBeUndefined();
    expect(r.jurisdiccion?.daneCode).toBe("05001");
  });

  it("on 2025-12-31 only Bucaramanga and Riohacha of the converted ones have a set in force", () => {
    const inForce = municipiosIca.slice(4)
      .filter((m) => calcularReteIca(base({ fechaOperacion: "2025-12-31", municipio: { daneCode: m.daneCode } })).bloqueo?.codigo === "RULESET_PENDING_REVIEW")
      .map((m) => m.municipio);
    expect(inForce).toEqual(["Bucaramanga", "Riohacha"]);
  });
});

describe("checks before the register", () => {
  it.each([
    [{ fechaOperacion: undefined, municipio: undefined }, "MISSING_OPERATION_DATE", "MISSING_USER_FACT"],
    [{ fechaOperacion: "  " }, "MISSING_OPERATION_DATE", "MISSING_USER_FACT"],
    [{ fechaOperacion: "2026-02-30" }, "INVALID_OPERATION_DATE", "INVALID_INPUT"],
    [{ municipio: undefined }, "MISSING_MUNICIPALITY", "MISSING_USER_FACT"],
    [{ municipio: { departamento: "Antioquia" } }, "MISSING_MUNICIPALITY", "MISSING_USER_FACT"],
    [{ municipio: { daneCode: " ", nombre: "" } }, "MISSING_MUNICIPALITY", "MISSING_USER_FACT"],
  ])("%j stops with %s", (changes, codigo, kind) => {
    const r = calcularReteIca(base(changes));
    expect(r.estado).toBe("PENDING_REVIEW");
    expect(r.bloqueo).toMatchObject({ codigo, kind });
    expect(r.fundamentos).toEqual([]);
  });

  it("gives the date parser's message for an impossible date", () => {
    expect(calcularReteIca(base({ fechaOperacion: "2026-02-30" })).bloqueo?.explicacion).toBe("Esa fecha no existe en el calendario: 2026-02-30.");
  });

  it("does not borrow a rule for a municipality it does not hold", () => {
    const r = calcularReteIca(base({ municipio: { nombre: "Leticia" } }));
    expect(r.estado).toBe("NOT_SUPPORTED");
    expect(r.bloqueo).toMatchObject({ codigo: "MUNICIPALITY_NOT_LOADED", titulo: "ReteICA: No determinada" });
    expect(r.bloqueo?.explicacion).toBe("ZUNDA todavía no tiene registrado el municipio «Leticia». No se usa la tarifa de otro municipio ni una tarifa general.");
    expect(calcularReteIca(base({ municipio: { daneCode: "91001" } })).bloqueo?.explicacion).toContain("«91001»");
  });
});

describe("verified rule sets", () => {
  const minimum2026 = moneyFromPesos(1_414_098);

  it("an incomplete set is not used", () => {
    const r = calcularReteIca(base({ registro: verificado({ tarifa: undefined }) }));
    expect(r.bloqueo?.codigo).toBe("RULESET_INCOMPLETE");
    const noServices = calcularReteIca(base({ registro: verificado({ baseMinima: { compras: { valor: 1, unidad: "pesos", comparador: "", fuente: "x" } } }) }));
    expect(noServices.bloqueo?.codigo).toBe("RULESET_INCOMPLETE");
  });

  it.each([
    [{ pagadorEsAgenteIca: undefined }, "PENDING_REVIEW", "MISSING_AGENT_ROLE"],
    [{ pagadorEsAgenteIca: "no" as const }, "PRODUCTIVE_VERIFIED", "NOT_AGENT"],
    [{ concepto: undefined }, "PENDING_REVIEW", "MISSING_CONCEPT"],
    [{ base: undefined }, "PENDING_REVIEW", "MISSING_BASE"],
    [{ fechaOperacion: "2027-03-01" }, "PENDING_REVIEW", "PARAMETER_PENDING_UVT"],
    [{ ciiuProveedor: "" }, "PENDING_REVIEW", "MISSING_ACTIVITY"],
    [{ ciiuProveedor: "692" }, "PENDING_REVIEW", "ACTIVITY_RATE_NOT_LOADED"],
  ])("%j gives %s %s", (changes, estado, codigo) => {
    const r = calcularReteIca(base({ ciiuProveedor: "6920", registro: verificado({}), ...changes }));
    expect(r.estado).toBe(estado);
    expect(r.bloqueo?.codigo).toBe(codigo);
    expect(r.valor).toBeUndefined();
    expect(r.pendientes).toEqual([]);
    expect(r.preguntasProveedor).toEqual([]);
  });

  it("names the missing activity code and looks it up unchanged", () => {
    const r = calcularReteIca(base({ ciiuProveedor: " 692 ", registro: verificado({}) }));
    expect(r.bloqueo?.explicacion).toBe("La actividad CIIU 692 no está en la tabla oficial cargada de Bogotá D.C.. ZUNDA no usa la tarifa de otra actividad.");
    expect(r.fundamentos).toEqual(["ica-tabla"]);
  });

  it("asks Bogotá's exclusions in order and withholds nothing from a public entity", () => {
    const registro = verificado({ exclusiones: bogota.ruleSets[0].exclusiones });
    const first = calcularReteIca(base({ registro, ciiuProveedor: "6920" }));
    expect(first.bloqueo).toMatchObject({ codigo: "MISSING_PROVIDER_FACT", titulo: "¿El pago es por una operación no sujeta o exenta de ICA, o a un no contribuyente?" });
    expect(first.bloqueo?.explicacion).toBe("Pagos a no contribuyentes o por operaciones no sujetas o exentas no se retienen. Sin esta respuesta ZUNDA no sabe si debe retener.");
    expect(first.preguntasProveedor).toEqual(["proveedorNoSujetoOExento", "proveedorEntidadPublica", "proveedorGranContribuyenteDeclaranteLocal"]);
    const second = calcularReteIca(base({ registro, ciiuProveedor: "6920", proveedor: { proveedorNoSujetoOExento: "no" } }));
    expect(second.bloqueo?.titulo).toBe("¿El proveedor es una entidad de derecho público?");
    const excluded = calcularReteIca(base({ registro, proveedor: { proveedorNoSujetoOExento: "no", proveedorEntidadPublica: "yes" } }));
    expect(excluded).toMatchObject({ estado: "PRODUCTIVE_VERIFIED", valor: { minor: 0 }, motivo: "bog-entidad-publica", fundamentos: ["ica-bog-ac-65-2002"] });
    expect(excluded.bloqueo).toMatchObject({ kind: "NO_SANCTION_TRIGGERED", codigo: "PROVIDER_EXCLUDED", titulo: "No se practica retención de ICA" });
  });

  it.each([
    ["mayor_que", "BELOW_MINIMUM_BASE"],
    ["igual_o_mayor", undefined],
  ])("a base exactly at 27 UVT of 2026 with %s gives %s", (comparador, codigo) => {
    const registro = verificado({ baseMinima: { ...verificado({})[0].ruleSets[0].baseMinima, compras: { valor: 27, unidad: "uvt", comparador, fuente: "ica-min" } } });
    const r = calcularReteIca(base({ registro, base: minimum2026, ciiuProveedor: "6920" }));
    expect(r.bloqueo?.codigo).toBe(codigo);
    expect(r.desglose).toContainEqual({ concepto: "Base mínima (27 UVT)", valor: minimum2026 });
    if (codigo) {
      expect(r).toMatchObject({ valor: { minor: 0 }, motivo: "BASE_INFERIOR_AL_MINIMO", base: minimum2026, fundamentos: ["ica-min"] });
      expect(r.bloqueo?.explicacion).toBe("La base de Bogotá D.C. para compras debe superar el mínimo.");
    } else {
      expect(r.valor).toEqual(moneyFromPesos(13_660));
    }
  });

  it("computes by activity: 1.000.000 at 9,66 per thousand is 9.660", () => {
    const r = calcularReteIca(base({ registro: verificado({}), base: moneyFromPesos(1_000_000), concepto: "servicio", ciiuProveedor: "6920" }));
    expect(r.estado).toBe("PRODUCTIVE_VERIFIED");
    expect(r.bloqueo).toBeUndefined();
    expect(r.motivo).toBeUndefined();
    expect(r).toMatchObject({ valor: moneyFromPesos(9_660), tarifa: 0.00966, tarifaPorMil: 9.66, pendientes: [] });
    expect(r.ruleSet).toMatchObject({ revisadoPor: "Revisora", revisadoEl: "2026-11-01" });
    expect(r.desglose).toEqual([
      { concepto: "Municipio", detalle: "Bogotá D.C. · ReteICA — Bogotá D.C. (Acuerdo 65 de 2002 y normas del Distrito)" },
      { concepto: "Base", valor: moneyFromPesos(1_000_000) },
      { concepto: "Base mínima (4 UVT)", valor: moneyFromPesos(209_496) },
      { concepto: "Tarifa", detalle: "9,66 por mil · Actividad CIIU 6920" },
      { concepto: "ReteICA", valor: moneyFromPesos(9_660) },
    ]);
    expect(r.fundamentos).toEqual(["ica-bog-ac-65-2002", "ica-bog-dec-639-2025", "ica-bog-res-sdh-265-2021", "ica-min", "ica-tabla"]);
  });

  it("uses the norm's rate for an unreported activity, fixed rates and peso minimums, rounding to whole pesos", () => {
    const tabla = verificado({}).at(0)!.ruleSets[0].tarifa!;
    const noActivity = calcularReteIca(base({
      registro: verificado({ tarifa: { ...tabla, actividadNoInformada: { porMil: 11.04, fuente: "ica-max" } } }), base: moneyFromPesos(2_000_050),
    }));
    expect(noActivity.valor).toEqual(moneyFromPesos(22_081));
    expect(noActivity.desglose[3].detalle).toBe("11,04 por mil · Tarifa que la norma manda aplicar cuando no se informa la actividad");
    const fixed = (compras?: number) => verificado({
      tarifa: { modo: "fija_por_concepto", compras, servicios: 7, fuente: "ica-fija" },
      baseMinima: { compras: { valor: 100_000, unidad: "pesos", comparador: "", fuente: "ica-min" }, servicios: { valor: 1, unidad: "pesos", comparador: "", fuente: "ica-min" } },
    });
    const r = calcularReteIca(base({ registro: fixed(3.5), base: moneyFromPesos(100_000) }));
    expect(r.valor).toEqual(moneyFromPesos(350));
    expect(r.desglose[2]).toEqual({ concepto: "Base mínima", valor: moneyFromPesos(100_000) });
    expect(r.desglose[3].detalle).toBe("3,5 por mil · Tarifa fija del municipio");
    const noRate = calcularReteIca(base({ registro: fixed(undefined), base: moneyFromPesos(100_000) }));
    expect(noRate.bloqueo).toMatchObject({ codigo: "RULESET_INCOMPLETE", explicacion: "La tarifa de este caso no está cargada." });
  });
});
