// The register of the legal sources that withholding results cite, so that a
// ground stored as a bare id in a snapshot can be shown as its citation. The
// national catalogues are in it from the start; the municipal knowledge base
// adds its own sources when the page loads.
import type { LegalSource } from "../rules";
import { fuentesExterior } from "./exterior_rules";
import { fuentesRetefuente } from "./retefuente_sources";
import { fuentesReteIva } from "./reteiva_rules";

const registro = new Map<string, LegalSource>();

/** Adds sources to the register. An id already held keeps its first source: the catalogues share no id. */
export function registrarFuentes(fuentes: readonly LegalSource[]): void {
  for (const f of fuentes) if (!registro.has(f.id)) registro.set(f.id, f);
}

registrarFuentes(fuentesRetefuente);
registrarFuentes(fuentesReteIva);
registrarFuentes(fuentesExterior);

export const directorioFuentes: ReadonlyMap<string, LegalSource> = registro;

export function buscarFuente(id: string): LegalSource | undefined {
  return registro.get(id);
}

/** "<referencia> — <titulo>", the referencia alone without a title, or the bare id when unknown. */
export function referenciaFuente(id: string): string {
  const fuente = registro.get(id);
  if (!fuente) return id;
  return fuente.titulo !== "" ? `${fuente.referencia} — ${fuente.titulo}` : fuente.referencia;
}
