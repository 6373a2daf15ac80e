import { describe, expect, it } from "vitest";
import { icaSources, municipiosIca } from "./ica_register";

// What the register may say about a source's content: the texts fixed for it word
// for word (citations, authorities, labels, exclusions, findings written out in
// full), plus the few findings and citations whose content is described for one
// record without its wording. Any other finding must read as pending and any
// other source as unidentified.
const FIXED_TEXTS = new Set([
  // citations and authorities of the detailed sources
  "Acuerdo 65 de 2002", "Concejo de Bogotá D.C.", "Decreto 639 de 2025", "Alcaldía Mayor de Bogotá D.C.",
  "Resolución SDH 265 de 2021", "Secretaría Distrital de Hacienda de Bogotá", "Acuerdo 0493 de 2020 (Cali)",
  "Concejo de Santiago de Cali", "Acuerdo 0321 de 2011 (Cali)", "Acuerdo 031 de 2024 (Yumbo)", "Concejo Municipal de Yumbo",
  "Acuerdo 093 de 2023 (Medellín)", "Concejo de Medellín", "Resolución 202550100042 de 2025 (Medellín)",
  "Secretaría de Hacienda de Medellín", "Página de la SDH: ICA y ReteICA", "Concepto SDH del 2025-06-10",
  "Subdirección Jurídico Tributaria SDH (copia no oficial)", "Resolución 202550100057 de 2025 (Medellín)",
  "Acuerdo 0643 de 2026 (Cali)", "Concejo de Santiago de Cali (vía fuente no oficial)",
  "Decreto 4112.010.20.0716 de 2019 (Cali)", "Alcaldía de Santiago de Cali",
  // labels of the detailed rule sets
  "ReteICA — Bogotá D.C. (Acuerdo 65 de 2002 y normas del Distrito)", "ReteICA — Medellín (Acuerdo 093 de 2023)",
  "ReteICA — Santiago de Cali (Acuerdo 0321 de 2011 y modificaciones; nuevo estatuto por confirmar)",
  "ReteICA — Yumbo (Acuerdo 031 de 2024)",
  // exclusions
  "Pagos a no contribuyentes o por operaciones no sujetas o exentas no se retienen.",
  "No se retiene cuando el beneficiario es una entidad de derecho público.",
  "No se retiene a gran contribuyente DIAN que declare ICA en Bogotá, salvo que el agente sea una entidad pública.",
  "Los integrantes del SIMPLE no están sujetos a retención de ICA consolidado (art. 20, Acuerdo 0493 de 2020).",
  // findings written out in full
  "Es la tarifa de ICA de la actividad del proveedor (art. 11, Ac. 65/2002), no una tarifa fija. Si la actividad no se informa se aplica la tarifa máxima vigente.",
  "Valor total de la operación, sin el IVA facturado (art. 17, Dec. 639/2025).",
  // headings of the findings
  "Norma relacionada", "Norma base consultada", "Dónde se leyó", "Exclusión o regla de no retención", "Tarifa de retención",
  "Agentes de retención de ICA", "Vigencia de lo leído", "Base mínima de retención", "Calendario ICA 2026",
  "Norma vigente del sistema de retención", "Base de la retención", "Concepto de la SDH sobre las bases",
  "Sistema separado de retención por pagos con tarjeta", "Agentes de retención 2026", "Norma sustantiva",
  "Tarifas de ICA del art. 71 (parcial)", "Calendario 2026", "Autorretenedores", "Integrantes del SIMPLE",
  "Nuevo estatuto tributario", "Sistema de retención anterior", "Estatuto de rentas vigente",
]);

// Content described for a record without its wording, in the register's words.
const DESCRIBED_CONTENT: Readonly<Record<string, readonly string[]>> = {
  "11001": [
    "Un decreto distrital compila el sistema de retención de ICA; su número y su vigencia están por confirmar.",
    "27 UVT para compras y 4 UVT para servicios, según la página de la Secretaría de Hacienda; los montos anteriores en pesos no se usan.",
  ],
  "76001": [
    "Un resumen no oficial informa un nuevo estatuto distrital de 2026; mientras no se confirme, ninguna regla de Cali se toma como vigente.",
  ],
  "13001": [
    "Estatuto tributario distrital de Cartagena de Indias (2006)", "Proyecto de acuerdo distrital de 2024", "Decreto distrital de 2018",
    "Estatuto tributario distrital de 2006, leído en el sitio oficial del distrito.",
    "Los agentes de retención de ICA se leyeron en el estatuto tributario distrital.",
    "Un cuarto del salario mínimo mensual, igual para compras y servicios; se retiene cuando la base es igual o superior.",
    "La tarifa de retención es la tarifa de ICA de la actividad del proveedor.",
    "Cuando la actividad no se puede establecer se aplica 10 por mil.",
  ],
};

const UNIDENTIFIED = "Fuente por identificar";

// Words of a research diary: they speak to whoever does the research, not to the user.
const RESEARCH_NOTE = /no se pudo|se cortó|búsqueda|se obtuvo|no se localizó|resultó ser|PDF escaneado|comprimido|bloqueado/i;

// The detailed sources whose links stand: each goes to the site that publishes the document it names.
const WITH_LINK = [
  "ica-bog-ac-65-2002", "ica-bog-dec-639-2025", "ica-bog-res-sdh-265-2021",
  "ica-med-ac-093-2023", "ica-med-res-202550100042-2025", "ica-bog-sdh-pagina-ica", "ica-med-res-202550100057-2025",
];

const owner = new Map(municipiosIca.flatMap((m) => m.ruleSets[0].fuentes.map((id) => [id, m.daneCode] as const)));
const allowed = (text: string, dane: string) => FIXED_TEXTS.has(text) || (DESCRIBED_CONTENT[dane] ?? []).includes(text);

describe("what the register says to the user", () => {
  it.each(municipiosIca.map((m) => [m.daneCode, m.municipio, m] as const))("%s %s asserts no content it was not given", (dane, municipio, m) => {
    const r = m.ruleSets[0];
    if (dane.length === 5 && !r.etiqueta.includes("(")) expect(r.etiqueta).toBe("ReteICA — " + municipio);
    else expect(FIXED_TEXTS.has(r.etiqueta)).toBe(true);
    for (const e of r.exclusiones) expect(FIXED_TEXTS.has(e.descripcion), e.descripcion).toBe(true);
    for (const h of r.hechosVerificados) {
      expect(FIXED_TEXTS.has(h.dato), h.dato).toBe(true);
      const pending = `Por investigar: ${h.dato} en ${municipio}.`;
      expect(h.valor === pending || allowed(h.valor, dane), h.valor).toBe(true);
      if (h.verificacion === "texto_oficial") expect(h.valor).not.toBe(pending);
    }
    for (const p of r.pendientes) expect(p, p).not.toMatch(RESEARCH_NOTE);
  });

  it("cites every source by what is known of it, and links only to its own document", () => {
    expect(icaSources).toHaveLength(93);
    for (const f of icaSources) {
      const dane = owner.get(f.id) ?? "";
      if (f.referencia === UNIDENTIFIED) {
        expect([f.titulo, f.autoridad, f.url]).toEqual(["", "", ""]);
        continue;
      }
      for (const text of [f.referencia, f.titulo, f.autoridad].filter((t) => t !== "")) {
        expect(allowed(text, dane), text).toBe(true);
      }
    }
    expect(icaSources.filter((f) => f.url !== "").map((f) => f.id).sort()).toEqual([...WITH_LINK].sort());
    // Every research source but Cartagena's three is still to be identified.
    expect(icaSources.filter((f) => f.referencia === UNIDENTIFIED)).toHaveLength(77);
  });
});
