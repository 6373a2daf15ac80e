import { describe, expect, it } from "vitest";
import { crearSeleccion, etiquetaSeleccion, retefuenteConcepts, tieneSubtipo } from "./retefuente_concepts";
import { normalizarHechos, opcionesDeHecho, preguntaFaltante } from "./retefuente_facts";
import { referenciaRegla, seleccionarRegla } from "./retefuente_rules";
import { buscarVentana } from "./retefuente_windows";

describe("validity windows of Decreto 572 de 2025", () => {
  it.each([
    ["2025-05-31", false, undefined],
    ["2025-06-01", true, "RF_572_VIGENTE_INICIAL"],
    ["2026-05-07", true, "RF_572_VIGENTE_INICIAL"],
    ["2026-05-08", false, "RF_572_SUSPENDIDO"],
    ["2026-06-30", false, "RF_572_SUSPENDIDO"],
    ["2026-07-01", true, "RF_572_RESTABLECIDO"],
    ["2031-12-31", true, "RF_572_RESTABLECIDO"],
  ])("%s: applicable %s, window %s", (fecha, applicable, ruleWindow) => {
    const r = buscarVentana(fecha);
    expect(r.aplicable).toBe(applicable);
    expect(r.ventana?.id).toBe(ruleWindow);
  });
});

describe("rule selection", () => {
  it.each([
    ["bienes", "", "subtipo_pendiente"],
    ["bienes", "ordinario", "RF_PURCHASE_GENERAL_DOMESTIC"],
    ["bienes", "vehiculo", "bien_especial"],
    ["bienes", "oro", "bien_especial"],
    ["servicios", "general", "RF_SERVICE_GENERAL_DOMESTIC"],
    ["servicios", "aseo_vigilancia", "RF_CLEANING_SECURITY"],
    ["servicios", "temporal", "RF_TEMP_EMPLOYMENT"],
    ["servicios", "restaurante_hotel", "RF_RESTAURANT_HOTEL"],
    ["servicios", "otro_especial", "servicio_especial"],
    ["servicios", "no_se", "subtipo_pendiente"],
    ["arrendamiento", "inmueble", "RF_RENT_IMMOVABLE"],
    ["arrendamiento", "mueble", "RF_RENT_MOVABLE"],
    ["arrendamiento", "cualquiera", "subtipo_pendiente"],
    ["honorarios", "", "RF_FEES_QUALIFIED_SERVICE"],
    ["comision", "general", "RF_COMMISSION_DOMESTIC"],
    ["software", "", "RF_SOFTWARE_DOMESTIC"],
    ["otro_no_se", "", "concepto_fuera_de_alcance"],
  ] as const)("%s · %s gives %s", (concepto, subtype, expected) => {
    const r = seleccionarRegla(crearSeleccion(concepto, subtype));
    expect("regla" in r ? r.regla.id : r.causa).toBe(expected);
  });

  it("builds selections and their labels", () => {
    expect(crearSeleccion("bienes", "")).toEqual({ concepto: "bienes", subtipo: "no_se" });
    expect(crearSeleccion("comision", "general")).toEqual({ concepto: "comision" });
    expect(etiquetaSeleccion(crearSeleccion("servicios", "general"))).toBe("Servicios · General no calificado");
    expect(etiquetaSeleccion({ concepto: "comision" })).toBe("Comisión");
  });

  it("asks for a subtype of goods, services and rent only", () => {
    expect(retefuenteConcepts.filter((c) => tieneSubtipo(c.codigo)).map((c) => c.codigo)).toEqual(["bienes", "servicios", "arrendamiento"]);
    expect(tieneSubtipo("desconocido")).toBe(false);
  });

  it("names a rule by id and version", () => {
    const r = seleccionarRegla({ concepto: "servicios", subtipo: "general" });
    expect("regla" in r && referenciaRegla(r.regla)).toBe("RF_SERVICE_GENERAL_DOMESTIC_v1");
  });
});

describe("facts", () => {
  it("normalises each fact on its own", () => {
    const h = normalizarHechos({ supplierPersonType: "juridica", payerIsSimple: true, supplierIsSimple: false, supplierResidence: "mars", supplierIsRTE: "no" });
    expect(h.supplierPersonType).toBe("legal_or_entity");
    expect(h.payerIsSimple).toBe("yes");
    expect(h.supplierIsSimple).toBe("unknown");
    expect(h.supplierResidence).toBe("unknown");
    expect(h.supplierIsRTE).toBe("no");
  });

  it("gives all ten facts unknown for an empty record, in catalogue order", () => {
    const h = normalizarHechos({});
    expect(Object.keys(h)).toHaveLength(10);
    expect(new Set(Object.values(h))).toEqual(new Set(["unknown"]));
  });

  it("takes an absent fact from the defaults", () => {
    expect(normalizarHechos({}, { supplierResidence: "colombia" }).supplierResidence).toBe("colombia");
  });

  it("offers the tri options for tri facts and unknown ids, and their own for choice facts", () => {
    expect(opcionesDeHecho("payerIsSimple").map((o) => o.label)).toEqual(["Sí", "No", "No sé"]);
    expect(opcionesDeHecho("nada").map((o) => o.value)).toEqual(["yes", "no", "unknown"]);
    expect(opcionesDeHecho("supplierResidence").map((o) => o.value)).toEqual(["colombia", "foreign", "unknown"]);
  });

  it("refuses a missing-fact question for an id outside the catalogue", () => {
    expect(() => preguntaFaltante("nada", "x")).toThrow("Hecho no catalogado: nada");
    expect(preguntaFaltante("supplierPersonType", "porque")).toEqual({
      id: "supplierPersonType", pregunta: "¿El proveedor es persona natural o jurídica?", tipo: "choice",
      opciones: opcionesDeHecho("supplierPersonType"), origen: "proveedor", porQue: "porque",
    });
  });
});
