// The municipal ICA register: the detailed entries and the converted research
// records, built once when the page loads and never written afterwards; the
// name normaliser and the matcher that turn a municipality typed in a tax
// profile into an entry, without guessing (no fuzzy or prefix matching).
import type { LegalSource } from "../rules";
import type { TaxProfileView } from "../withholding/profiles";
import { detailedSources, detailedMunicipalities } from "./ica_detailed";
import { researchRecords } from "./ica_research";
import type { IcaMunicipality, IcaResearchRecord, IcaResearchSource, IcaRuleSet } from "./ica_types";
import { ICA_DATA_VERSION } from "./ica_types";

function legalSource(f: IcaResearchSource): LegalSource {
  return {
    id: f.id, tipo: "NORMA", referencia: f.referencia, titulo: f.titulo, autoridad: f.autoridad, url: f.url ?? "",
    estado: "PENDING_REVIEW", revisadoPor: "Pendiente de revisión humana", revisadoEl: "2026-10-05",
  };
}

export function convertRecord(r: IcaResearchRecord): IcaMunicipality {
  return {
    daneCode: r.dane, municipio: r.municipio, departamento: r.departamento, alias: [...r.alias],
    ruleSets: [{
      id: "RETEICA_" + r.dane,
      version: ICA_DATA_VERSION,
      etiqueta: "ReteICA — " + r.municipio,
      estado: "PENDING_REVIEW",
      desde: r.desde,
      fuentes: r.fuentes.map((f) => f.id),
      exclusiones: [],
      hechosVerificados: r.hechos.map((h) => ({ dato: h.dato, valor: h.valor, fuente: h.fuente, verificacion: h.verif, usableEnCalculo: false })),
      pendientes: [...r.pendientes],
    }],
  };
}

export const municipiosIca: readonly IcaMunicipality[] = [...detailedMunicipalities, ...researchRecords.map(convertRecord)];

/** The 93 sources of the register: the detailed ones first, then the research ones in record order. */
export const icaSources: readonly LegalSource[] = [
  ...detailedSources.map(legalSource),
  ...researchRecords.flatMap((r) => r.fuentes.map(legalSource)),
];

export function normalizarNombre(text: string): string {
  return text.normalize("NFD").replace(/[\u0300-\u036f]/g, "").toLowerCase().trim().replace(/\s+/g, " ");
}

export interface MunicipalityLookup {
  daneCode?: string;
  nombre?: string;
  departamento?: string;
}

export function buscarMunicipio(registro: readonly IcaMunicipality[], lookup: MunicipalityLookup): IcaMunicipality | undefined {
  if (lookup.daneCode !== undefined) {
    const codigo = lookup.daneCode.trim();
    const byCode = registro.find((m) => m.daneCode === codigo);
    if (byCode) return byCode;
  }
  if (lookup.nombre === undefined) return undefined;
  const full = normalizarNombre(lookup.nombre);
  const beforeComma = normalizarNombre(lookup.nombre.split(",")[0] ?? "");
  const departamento = normalizarNombre(lookup.departamento ?? "");
  let candidates = registro.filter((m) => m.alias.includes(full) || m.alias.includes(beforeComma));
  if (departamento !== "") {
    candidates = candidates.filter((m) => {
      const own = normalizarNombre(m.departamento);
      return own === departamento || full.includes(own);
    });
  }
  return candidates.length === 1 ? candidates[0] : undefined;
}

/** The first rule set in force on the date; dates are YYYY-MM-DD texts. */
export function ruleSetVigente(municipio: IcaMunicipality, fecha: string): IcaRuleSet | undefined {
  return municipio.ruleSets.find((r) => r.desde <= fecha && (r.hasta === undefined || fecha <= r.hasta));
}

export interface IcaMunicipalityOption {
  daneCode: string;
  municipio: string;
  departamento: string;
  verificado: boolean;
}

export function listaMunicipiosIca(): IcaMunicipalityOption[] {
  return municipiosIca
    .map((m) => ({
      daneCode: m.daneCode, municipio: m.municipio, departamento: m.departamento,
      verificado: m.ruleSets.some((r) => r.estado === "PRODUCTIVE_VERIFIED"),
    }))
    .sort((a, b) => a.municipio.localeCompare(b.municipio, "es"));
}

export interface ProfileMunicipalities {
  conocidos: IcaMunicipality[];
  desconocidos: string[];
}

export function municipiosDelPerfil(perfil: Pick<TaxProfileView, "municipios"> | undefined): ProfileMunicipalities {
  const conocidos: IcaMunicipality[] = [];
  const desconocidos: string[] = [];
  for (const text of perfil?.municipios ?? []) {
    const m = buscarMunicipio(municipiosIca, { nombre: text });
    if (!m) desconocidos.push(text);
    else if (!conocidos.includes(m)) conocidos.push(m);
  }
  return { conocidos, desconocidos };
}
