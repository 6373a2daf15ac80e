import { describe, expect, it } from "vitest";
import { categories408, exteriorSources } from "../withholding/exterior_rules";
import { retefuenteSources } from "../withholding/retefuente_sources";
import { retefuenteRules } from "../withholding/retefuente_rules";
import { retefuenteWindows } from "../withholding/retefuente_windows";
import { reteIvaSources, reteIvaCases } from "../withholding/reteiva_rules";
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

  it("holds every source the withholding rules, windows, cases and municipalities cite", () => {
    const cited = [
      ...retefuenteRules.flatMap((r) => r.fuentes), ...retefuenteWindows.flatMap((v) => v.fuentes),
      ...categories408.flatMap((c) => c.fuentes), ...reteIvaCases.flatMap((s) => s.fuentes),
      "et-art-368", "et-art-368-2", "et-art-383", "et-art-911", "dian-oficio-4198-2026", "dian-oficio-7654-2025",
      "decreto-2231-2023", "dian-oficio-10656-2025", "dian-oficio-15492-2025", "et-art-240", "dian-convenios-internacionales",
      ...municipiosIca.flatMap((m) => m.ruleSets.flatMap((r) => [...r.fuentes, ...r.hechosVerificados.map((h) => h.fuente), ...r.exclusiones.map((e) => e.fuente)])),
    ];
    expect(cited.filter((id) => !directorioFuentes.has(id))).toEqual([]);
  });
});
