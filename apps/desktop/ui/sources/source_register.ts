// The register of the legal sources a withholding result may cite: the three
// withholding catalogues and the municipal knowledge base feed it, in that order.
// The rule core's national sources stay out, so the UVT resolution an income-tax
// result cites shows as its bare id; the sanction and interest screens cite those
// through the national catalogue. Snapshots and history rows keep bare ids; this is
// the one place where an id becomes its citation.
import type { LegalSource } from "../rules";
import { exteriorSources } from "../withholding/exterior_rules";
import { retefuenteSources } from "../withholding/retefuente_sources";
import { reteIvaSources } from "../withholding/reteiva_rules";
import { icaSources } from "../municipal/ica_register";

export const sourceCatalogues: readonly (readonly LegalSource[])[] = [
  retefuenteSources, reteIvaSources, exteriorSources, icaSources,
];

function build(): ReadonlyMap<string, LegalSource> {
  const registro = new Map<string, LegalSource>();
  // The catalogues share no id (a test holds them to it); were one repeated, the first stands.
  for (const catalogue of sourceCatalogues) for (const f of catalogue) if (!registro.has(f.id)) registro.set(f.id, f);
  return registro;
}

export const directorioFuentes: ReadonlyMap<string, LegalSource> = build();

export function buscarFuente(id: string): LegalSource | undefined {
  return directorioFuentes.get(id);
}

/** "<referencia> — <titulo>", the referencia alone without a title, or the bare id when unknown. */
export function referenciaFuente(id: string): string {
  const fuente = directorioFuentes.get(id);
  if (!fuente) return id;
  return fuente.titulo !== "" ? `${fuente.referencia} — ${fuente.titulo}` : fuente.referencia;
}
