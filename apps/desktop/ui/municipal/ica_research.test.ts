import { describe, expect, it } from "vitest";
import { researchRecords } from "./ica_research";

// The research data files as they lie on disk, read as text: one record per
// municipality, in the order of index.json, each checked field by field.
const texts = import.meta.glob<string>("./research/*.json", { eager: true, query: "?raw", import: "default" });
const leer = (nombre: string): unknown => JSON.parse(texts[`./research/${nombre}`]);
const index = leer("index.json") as string[];
const registros = index.map((dane) => ({ dane, datos: leer(`${dane}.json`) as Record<string, unknown> }));

const STANDARD_POINTS = [
  "Base mínima de retención vigente (en UVT o pesos) leída del texto oficial.",
  "Tarifa de retención: fija o tabla por actividad, con su fuente oficial.",
  "Lista de agentes de retención de ICA.",
  "Contraste de lo anterior contra el documento oficial por una persona (hoy solo hay lecturas automáticas).",
];

const isText = (v: unknown): v is string => typeof v === "string";
const keys = (v: unknown) => Object.keys(v as object).sort();

// dane, municipio, departamento, desde, sources, findings, pending points
const expected: readonly [string, string, string, string, number, number, number][] = [
    ["68001", "Bucaramanga", "Santander", "2021-02-11", 4, 12, 7],
    ["68276", "Floridablanca", "Santander", "2026-01-01", 1, 1, 7],
    ["54001", "Cúcuta", "Norte de Santander", "2026-05-08", 2, 5, 7],
    ["15001", "Tunja", "Boyacá", "2026-01-01", 1, 1, 6],
    ["15238", "Duitama", "Boyacá", "2026-01-01", 0, 0, 6],
    ["15759", "Sogamoso", "Boyacá", "2026-01-01", 3, 5, 6],
    ["66001", "Pereira", "Risaralda", "2026-01-01", 2, 4, 6],
    ["66170", "Dosquebradas", "Risaralda", "2026-01-01", 1, 1, 7],
    ["17001", "Manizales", "Caldas", "2026-01-01", 2, 2, 7],
    ["63001", "Armenia", "Quindío", "2026-01-01", 3, 6, 6],
    ["73001", "Ibagué", "Tolima", "2026-01-01", 0, 0, 6],
    ["41001", "Neiva", "Huila", "2026-01-01", 2, 4, 6],
    ["50001", "Villavicencio", "Meta", "2026-01-01", 1, 1, 5],
    ["05266", "Envigado", "Antioquia", "2026-01-01", 2, 2, 7],
    ["05360", "Itagüí", "Antioquia", "2026-01-01", 5, 5, 7],
    ["05088", "Bello", "Antioquia", "2026-01-01", 1, 1, 7],
    ["05631", "Sabaneta", "Antioquia", "2026-01-01", 2, 4, 7],
    ["05615", "Rionegro", "Antioquia", "2026-01-01", 1, 1, 6],
    ["05045", "Apartadó", "Antioquia", "2026-01-01", 1, 1, 6],
    ["05380", "La Estrella", "Antioquia", "2026-01-01", 2, 2, 7],
    ["05129", "Caldas", "Antioquia", "2026-01-01", 1, 1, 6],
    ["08001", "Barranquilla", "Atlántico", "2026-01-01", 3, 3, 6],
    ["08758", "Soledad", "Atlántico", "2026-01-01", 2, 2, 7],
    ["13001", "Cartagena de Indias", "Bolívar", "2026-01-01", 3, 7, 4],
    ["47001", "Santa Marta", "Magdalena", "2026-01-01", 1, 1, 7],
    ["23001", "Montería", "Córdoba", "2026-01-01", 1, 1, 7],
    ["20001", "Valledupar", "Cesar", "2026-01-01", 4, 4, 7],
    ["70001", "Sincelejo", "Sucre", "2026-01-01", 1, 5, 6],
    ["44001", "Riohacha", "La Guajira", "2025-01-01", 2, 7, 5],
    ["25754", "Soacha", "Cundinamarca", "2026-01-01", 3, 8, 5],
    ["25175", "Chía", "Cundinamarca", "2026-01-01", 4, 9, 4],
    ["25899", "Zipaquirá", "Cundinamarca", "2026-01-01", 1, 2, 5],
    ["25269", "Facatativá", "Cundinamarca", "2026-01-01", 1, 4, 4],
    ["25473", "Mosquera", "Cundinamarca", "2026-01-01", 3, 3, 5],
    ["25286", "Funza", "Cundinamarca", "2026-01-01", 1, 2, 5],
    ["25430", "Madrid", "Cundinamarca", "2026-01-01", 0, 0, 5],
    ["25126", "Cajicá", "Cundinamarca", "2026-01-01", 2, 7, 5],
    ["25214", "Cota", "Cundinamarca", "2026-01-01", 3, 3, 5],
    ["25307", "Girardot", "Cundinamarca", "2026-01-01", 1, 1, 5],
    ["25290", "Fusagasugá", "Cundinamarca", "2026-01-01", 2, 2, 5],
    ["76520", "Palmira", "Valle del Cauca", "2026-01-01", 3, 8, 5],
    ["76109", "Buenaventura", "Valle del Cauca", "2026-01-01", 0, 0, 5],
    ["76834", "Tuluá", "Valle del Cauca", "2026-01-01", 0, 0, 5],
    ["76147", "Cartago", "Valle del Cauca", "2026-01-01", 0, 0, 5],
    ["76364", "Jamundí", "Valle del Cauca", "2026-01-01", 0, 0, 5],
    ["19001", "Popayán", "Cauca", "2026-01-01", 2, 2, 7],
    ["52001", "Pasto", "Nariño", "2026-01-01", 0, 0, 6],
];

describe("research data files", () => {
  it("are one file per municipality, all listed once by the index in register order", () => {
    const files = Object.keys(texts).map((k) => k.replace("./research/", "")).filter((n) => n !== "index.json").sort();
    expect(files).toEqual(index.map((d) => `${d}.json`).sort());
    expect(index).toEqual(expected.map((e) => e[0]));
    expect(researchRecords.map((r) => r.dane)).toEqual(index);
  });

  it.each(expected)("%s %s (%s) from %s: %i sources, %i findings, %i pending points", (dane, municipio, departamento, desde, nf, nh, np) => {
    const r = registros.find((x) => x.dane === dane)!.datos;
    expect(keys(r)).toEqual(["alias", "dane", "departamento", "desde", "fuentes", "hechos", "municipio", "pendientes"]);
    expect(r).toMatchObject({ dane, municipio, departamento, desde });
    const alias = r.alias as unknown[];
    expect(alias.length).toBeGreaterThan(0);
    for (const a of alias) expect(isText(a) && a === a.normalize("NFD").replace(/[\u0300-\u036f]/g, "").toLowerCase().trim()).toBe(true);

    const fuentes = r.fuentes as Record<string, unknown>[];
    const hechos = r.hechos as Record<string, unknown>[];
    const pendientes = r.pendientes as unknown[];
    expect([fuentes.length, hechos.length, pendientes.length]).toEqual([nf, nh, np]);

    fuentes.forEach((f, i) => {
      expect(f.id).toBe(`ica-${dane}-${i + 1}`);
      for (const k of ["referencia", "titulo", "autoridad"]) expect(isText(f[k]), k).toBe(true);
      expect(keys(f).filter((k) => !["id", "referencia", "titulo", "autoridad", "url"].includes(k))).toEqual([]);
      if (f.url !== undefined) expect(f.url).toMatch(/^https:\/\/\S+$/);
    });
    const ids = fuentes.map((f) => f.id);
    for (const h of hechos) {
      expect(keys(h)).toEqual(["dato", "fuente", "valor", "verif"]);
      expect(isText(h.dato) && isText(h.valor)).toBe(true);
      expect(["texto_oficial", "resumen_por_contrastar"]).toContain(h.verif);
      // A finding always names a source of its own record.
      expect(ids).toContain(h.fuente);
    }
    for (const p of pendientes) expect(isText(p)).toBe(true);
    // The standard points that are still open come first, in their fixed order; the last is always there.
    const standard = pendientes.filter((p) => STANDARD_POINTS.includes(p as string));
    expect(pendientes.slice(0, standard.length)).toEqual(standard);
    expect(standard).toEqual(STANDARD_POINTS.filter((p) => standard.includes(p)));
    expect(standard).toContain(STANDARD_POINTS[3]);
  });

  it("count the standard points and the nine headings across all records", () => {
    const all = registros.map((r) => r.datos);
    const cuenta = (text: string) => all.filter((r) => (r.pendientes as string[]).includes(text)).length;
    expect(STANDARD_POINTS.map(cuenta)).toEqual([43, 31, 37, 47]);
    const byTitle: Record<string, number> = {};
    for (const r of all) for (const h of r.hechos as { dato: string }[]) byTitle[h.dato] = (byTitle[h.dato] ?? 0) + 1;
    expect(byTitle).toEqual({
      "Norma relacionada": 47, "Norma base consultada": 37, "Dónde se leyó": 15, "Exclusión o regla de no retención": 12,
      "Tarifa de retención": 11, "Agentes de retención de ICA": 9, "Vigencia de lo leído": 4, "Base mínima de retención": 4,
      "Calendario ICA 2026": 1,
    });
    expect(all.flatMap((r) => r.fuentes as unknown[])).toHaveLength(80);
  });
});
