import { describe, expect, it } from "vitest";
import { perfilesTributarios } from "./profiles";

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
