import { describe, expect, it } from "vitest";
import {
  buscarMunicipio, icaSources, listaMunicipiosIca, municipiosDelPerfil, municipiosIca, normalizarNombre, ruleSetVigente,
} from "./ica_register";

const byCode = (dane: string) => municipiosIca.find((m) => m.daneCode === dane)!;

describe("register", () => {
  it("holds 51 pending municipalities, the detailed four first, without rates or minimum bases", () => {
    expect(municipiosIca).toHaveLength(51);
    expect(municipiosIca.slice(0, 4).map((m) => m.daneCode)).toEqual(["11001", "05001", "76001", "76892"]);
    expect(new Set(municipiosIca.map((m) => m.daneCode)).size).toBe(51);
    for (const m of municipiosIca) {
      expect(m.ruleSets).toHaveLength(1);
      const r = m.ruleSets[0];
      expect(r).toMatchObject({ id: "RETEICA_" + m.daneCode, version: "2026.10.0-pendiente", estado: "PENDING_REVIEW" });
      expect(r.tarifa).toBeUndefined();
      expect(r.baseMinima).toBeUndefined();
      expect(r.hasta).toBeUndefined();
      for (const h of r.hechosVerificados) expect(h.usableEnCalculo).toBe(false);
    }
  });

  it.each([
    ["11001", 3, 6, 6], ["05001", 3, 5, 6], ["76001", 4, 3, 6], ["76892", 1, 1, 6],
    ["68001", 4, 12, 7], ["13001", 3, 7, 4], ["05360", 5, 5, 7], ["25175", 4, 9, 4], ["52001", 0, 0, 6],
  ])("%s has %i sources, %i findings and %i pending points", (dane, fuentes, hechos, pendientes) => {
    const r = byCode(dane).ruleSets[0];
    expect([r.fuentes.length, r.hechosVerificados.length, r.pendientes.length]).toEqual([fuentes, hechos, pendientes]);
  });

  it("holds its 93 sources as pending norms, each one every set cites", () => {
    expect(icaSources).toHaveLength(93);
    expect(icaSources[0].id).toBe("ica-bog-ac-65-2002");
    expect(icaSources[12].id).toBe("ica-cal-dec-716-2019");
    expect(icaSources[13].id).toBe("ica-68001-1");
    for (const f of icaSources) {
      expect(f).toMatchObject({ tipo: "NORMA", estado: "PENDING_REVIEW", revisadoPor: "Pendiente de revisión humana", revisadoEl: "2026-10-05" });
    }
    const held = new Set(icaSources.map((f) => f.id));
    for (const m of municipiosIca) {
      const r = m.ruleSets[0];
      for (const id of [...r.fuentes, ...r.hechosVerificados.map((h) => h.fuente), ...r.exclusiones.map((e) => e.fuente)]) {
        expect(held.has(id), id).toBe(true);
      }
    }
  });
});

describe("matching a municipality", () => {
  it("normalises accents, case and white space", () => {
    expect(normalizarNombre("  Bogotá   D.C. ")).toBe("bogota d.c.");
  });

  it.each([
    [{ nombre: "Bogotá, D.C." }, "11001"],
    [{ nombre: "bogota dc" }, "11001"],
    [{ nombre: "BOGOTÁ" }, "11001"],
    [{ nombre: "Santiago de Cali, Valle del Cauca" }, "76001"],
    [{ nombre: "Cali" }, "76001"],
    [{ nombre: "Caldas" }, "05129"],
    [{ nombre: "Caldas", departamento: "Caldas" }, undefined],
    [{ nombre: "Caldas, Antioquia", departamento: "Antioquia" }, "05129"],
    [{ daneCode: " 05001 " }, "05001"],
    [{ daneCode: "5001" }, undefined],
    [{ daneCode: "5001", nombre: "Medellín" }, "05001"],
    [{ nombre: "Leticia" }, undefined],
    [{ nombre: "Medel" }, undefined],
  ])("%j gives %s", (lookup, dane) => {
    expect(buscarMunicipio(municipiosIca, lookup)?.daneCode).toBe(dane);
  });

  it("sorts profile municipalities into known, once each, and unknown", () => {
    const r = municipiosDelPerfil({ municipios: ["Medellín, Antioquia", "Leticia", "Medellín, Antioquia", "Cali"] });
    expect(r.conocidos.map((m) => m.daneCode)).toEqual(["05001", "76001"]);
    expect(r.desconocidos).toEqual(["Leticia"]);
    expect(municipiosDelPerfil(undefined)).toEqual({ conocidos: [], desconocidos: [] });
  });
});

describe("rule set in force and the picker", () => {
  it("judges validity by the first day of the set", () => {
    expect(ruleSetVigente(byCode("54001"), "2026-05-07")).toBeUndefined();
    expect(ruleSetVigente(byCode("54001"), "2026-05-08")?.id).toBe("RETEICA_54001");
    const withEnd = { ...byCode("54001"), ruleSets: [{ ...byCode("54001").ruleSets[0], hasta: "2026-12-31" }] };
    expect(ruleSetVigente(withEnd, "2027-01-01")).toBeUndefined();
  });

  it("lists 51 unverified items sorted by Spanish name", () => {
    const list = listaMunicipiosIca();
    expect(list).toHaveLength(51);
    expect(list.every((m) => !m.verificado)).toBe(true);
    expect(list.slice(0, 5).map((m) => m.municipio)).toEqual(["Apartadó", "Armenia", "Barranquilla", "Bello", "Bogotá D.C."]);
  });
});
