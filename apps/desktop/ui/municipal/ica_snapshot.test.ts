import { describe, expect, it } from "vitest";
import { moneyFromPesos, nationalParameters, readTaxSnapshot } from "../rules";
import type { TaxProfileView } from "../withholding/profiles";
import { ejecutarReteIca, type ReteIcaForm } from "./ica_run";
import { calcularReteIca, type IcaInput } from "./ica_engine";
import { snapshotReteIca } from "./ica_snapshot";

const NOW = new Date("2026-03-01T15:04:05.678Z");

describe("snapshotReteIca", () => {
  it("a pending Bogotá purchase keeps its answers, rule identity and one warning, and no base", () => {
    const entrada: IcaInput = {
      fechaOperacion: "2026-03-01", municipio: { daneCode: "11001" }, concepto: "compra", base: moneyFromPesos(5_000_000),
      ciiuProveedor: "6920", pagadorEsAgenteIca: "yes", proveedor: { proveedorEntidadPublica: "no", otraPregunta: "unknown", vacia: "" },
      parametros: nationalParameters,
    };
    const resultado = calcularReteIca(entrada);
    const s = snapshotReteIca({ entrada, resultado, calculadoEl: "2026-03-01T15:04:05.678Z", operationDateSource: "user", fuenteMunicipio: "profile" });
    expect(s).toMatchObject({ snapshotVersion: 2, tributo: "reteica", estado: "PENDING_REVIEW", concepto: "Bogotá D.C. · compras", operationDate: "2026-03-01", operationDateSource: "user" });
    expect(s.base).toBeUndefined();
    expect(s.valor).toBeUndefined();
    expect(s.regla).toEqual({
      ruleId: "ICA_11001_compra", ruleRef: "Bogotá D.C.", ruleLabel: "ReteICA — Bogotá D.C. (Acuerdo 65 de 2002 y normas del Distrito)",
      ruleSet: "RETEICA_11001", ruleSetVersion: "2026.10.0-pendiente", vigenteDesde: "2002-07-01", revisadoPor: "Sin revisión humana", revisadoEl: "",
    });
    expect(s.advertencias).toEqual(["Faltan 6 punto(s) por verificar antes de calcular ReteICA en Bogotá D.C.; por eso no se calculó."]);
    expect(s.respuestas.map((r) => [r.id, r.etiqueta, r.valorLegible, r.fuente])).toEqual([
      ["municipio", "Municipio", "Bogotá D.C. (11001)", "profile"],
      ["conceptoIca", "Compra o servicio", "Compra", "user"],
      ["ciiuProveedor", "Actividad del proveedor (CIIU)", "6920", "user"],
      ["pagadorEsAgenteIca", "El pagador es agente de retención de ICA", "Sí", "user"],
      ["proveedorEntidadPublica", "¿El proveedor es una entidad de derecho público?", "No", "user"],
      ["otraPregunta", "otraPregunta", "No sé", "user"],
    ]);
    expect(s.procedencia[0]).toEqual({ id: "municipio", etiqueta: "Municipio", valor: "Bogotá D.C. (11001)", origen: "perfil", fuente: "profile" });
    expect(s.procedencia[1].origen).toBe("usuario");
    expect(readTaxSnapshot(JSON.parse(JSON.stringify(s)))).toEqual(s);
  });

  it("without a rule set there is no regla; without a municipality the concept says so", () => {
    const entrada: IcaInput = { fechaOperacion: "2023-12-31", municipio: { nombre: "Medellín" }, proveedor: {}, parametros: nationalParameters };
    const s = snapshotReteIca({ entrada, resultado: calcularReteIca(entrada), calculadoEl: "t" });
    expect(s.regla).toBeUndefined();
    expect(s.concepto).toBe("Medellín");
    expect(s.advertencias).toEqual([]);
    expect(s.operationDateSource).toBeUndefined();
    const noMunicipality: IcaInput = { fechaOperacion: "2026-01-01", concepto: "servicio", proveedor: {}, parametros: nationalParameters };
    expect(snapshotReteIca({ entrada: noMunicipality, resultado: calcularReteIca(noMunicipality), calculadoEl: "t" }).concepto).toBe("Municipio sin elegir · servicios");
  });
});

describe("ejecutarReteIca", () => {
  const form: ReteIcaForm = {
    fecha: "2026-03-01", fechaProcedencia: "suggested_default", municipio: "05001", concepto: "servicio",
    baseTexto: "1.000.000", ciiu: " 6920 ", agente: "no", proveedor: {},
  };
  const perfil: TaxProfileView = {
    id: "p", nombre: "Perfil", documento: "900", agenteRenta: "yes", simple: "no", agenteIva: "yes", agenteIca: "yes",
    municipios: ["Medellín, Antioquia", "Leticia, Amazonas"], actividad: "",
  };

  it("takes the agent role and the municipality from the profile", () => {
    const { resultado, snapshot, errorBase } = ejecutarReteIca(form, perfil, NOW);
    expect(errorBase).toBeUndefined();
    expect(resultado.bloqueo?.codigo).toBe("RULESET_PENDING_REVIEW");
    expect(snapshot.calculadoEl).toBe("2026-03-01T15:04:05.678Z");
    expect(snapshot.operationDateSource).toBe("suggested_default");
    const byId = Object.fromEntries(snapshot.respuestas.map((r) => [r.id, r]));
    expect(byId.pagadorEsAgenteIca).toMatchObject({ valor: "yes", fuente: "profile" });
    expect(byId.municipio.fuente).toBe("profile");
    expect(byId.ciiuProveedor.valor).toBe("6920");
  });

  it("uses the form's answers without a known profile role and reports an unreadable base", () => {
    const r = ejecutarReteIca({ ...form, municipio: "11001", baseTexto: "mil", fechaProcedencia: "user" }, { ...perfil, agenteIca: "unknown" }, NOW);
    expect(r.errorBase).toBeTypeOf("string");
    const byId = Object.fromEntries(r.snapshot.respuestas.map((x) => [x.id, x]));
    expect(byId.pagadorEsAgenteIca).toMatchObject({ valor: "no", fuente: "user" });
    expect(byId.municipio.fuente).toBe("user");
    expect(r.snapshot.operationDateSource).toBe("user");
  });

  it("as first shown, without a municipality, asks for it", () => {
    const r = ejecutarReteIca({ ...form, municipio: "", concepto: "", baseTexto: "", ciiu: "", agente: "unknown" }, undefined, NOW);
    expect(r.resultado.bloqueo).toMatchObject({ codigo: "MISSING_MUNICIPALITY", titulo: "Falta el municipio" });
    expect(r.snapshot.respuestas.map((x) => x.id)).toEqual(["pagadorEsAgenteIca"]);
  });
});
