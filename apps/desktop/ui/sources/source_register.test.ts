import { describe, expect, it } from "vitest";
import { exteriorSourceIds, exteriorSources } from "../withholding/exterior_rules";
import { retefuenteSourceIds, retefuenteSources } from "../withholding/retefuente_sources";
import { reteIvaSourceIds, reteIvaSources } from "../withholding/reteiva_rules";
import { icaSources, municipiosIca } from "../municipal/ica_register";
import { buscarFuente, sourceCatalogues, directorioFuentes, referenciaFuente } from "./source_register";

describe("source register", () => {
  it("shows a known id as citation and title, a source without title by its citation, an unknown one as it is", () => {
    expect(referenciaFuente("et-art-392")).toBe("Art. 392 E.T. — Se efectúa sobre honorarios, comisiones, servicios y arrendamientos");
    // The national sources are not in the register: the UVT resolution shows bare.
    expect(referenciaFuente("res-dian-000238-2025")).toBe("res-dian-000238-2025");
    expect(referenciaFuente("et-art-641")).toBe("et-art-641");
    // A source whose title nobody has read is cited by its reference alone.
    expect(referenciaFuente("ica-bog-ac-65-2002")).toBe("Acuerdo 65 de 2002");
    expect(referenciaFuente("ica-68001-1")).toBe("Fuente por identificar");
    expect(referenciaFuente("et-art-999")).toBe("et-art-999");
    expect(buscarFuente("can-decision-578-2004")?.vigenciaDesde).toBe("2005-01-01");
  });

  it("holds the four catalogues whole, each source once", () => {
    expect(sourceCatalogues).toEqual([retefuenteSources, reteIvaSources, exteriorSources, icaSources]);
    const all = sourceCatalogues.flat();
    expect(all).toHaveLength(23 + 4 + 6 + 93);
    expect(directorioFuentes.size).toBe(all.length);
    for (const f of all) expect(directorioFuentes.get(f.id)).toBe(f);
  });

  // The withholding rules, windows, stops, cases and engines cite only through these
  // tables (their types hold them to it), so a table that names its catalogue's
  // sources, and only those, leaves no cited id outside the register.
  it.each([
    ["income-tax", retefuenteSourceIds, retefuenteSources],
    ["VAT", reteIvaSourceIds, reteIvaSources],
    ["payments abroad", exteriorSourceIds, exteriorSources],
  ] as const)("names each %s source by its id, in the catalogue's order", (_, ids, catalogue) => {
    expect(Object.values(ids)).toEqual(catalogue.map((f) => f.id));
  });

  it("holds every source the municipalities cite", () => {
    const cited = municipiosIca.flatMap((m) => m.ruleSets.flatMap((r) => [
      ...r.fuentes, ...r.hechosVerificados.map((h) => h.fuente), ...r.exclusiones.map((e) => e.fuente),
    ]));
    expect(cited.filter((id) => !directorioFuentes.has(id))).toEqual([]);
  });
});
