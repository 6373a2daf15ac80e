// The municipal ICA register: the detailed entries and the converted research
// records, built once when the page loads and never written afterwards; the
// name normaliser and the matcher that turn a municipality typed in a tax
// profile into an entry, without guessing (no fuzzy or prefix matching).
import type { LegalSource } from "../rules";
import type { TaxProfileView } from "../withholding/profiles";
import { fuentesDetalladas, municipiosDetallados } from "./ica_detailed";
import { registrosInvestigacion } from "./ica_research";
import type { IcaMunicipality, IcaResearchRecord, IcaResearchSource, IcaRuleSet } from "./ica_types";
import { VERSION_DATOS_ICA } from "./ica_types";

function fuenteLegal(f: IcaResearchSource): LegalSource {
  return {
    id: f.id, tipo: "NORMA", referencia: f.referencia, titulo: f.titulo, autoridad: f.autoridad, url: f.url ?? "",
    estado: "PENDING_REVIEW", revisadoPor: "Pendiente de revisión humana", revisadoEl: "2026-10-05",
  };
}

export function convertirRegistro(r: IcaResearchRecord): IcaMunicipality {
  return {
    daneCode: r.dane, municipio: r.municipio, departamento: r.departamento, alias: [...r.alias],
    ruleSets: [{
      id: "RETEICA_" + r.dane,
      version: VERSION_DATOS_ICA,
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

export const municipiosIca: readonly IcaMunicipality[] = [...municipiosDetallados, ...registrosInvestigacion.map(convertirRegistro)];

/** The 93 sources of the register: the detailed ones first, then the research ones in record order. */
export const fuentesIca: readonly LegalSource[] = [
  ...fuentesDetalladas.map(fuenteLegal),
  ...registrosInvestigacion.flatMap((r) => r.fuentes.map(fuenteLegal)),
];

export function normalizarNombre(texto: string): string {
  return texto.normalize("NFD").replace(/[\u0300-\u036f]/g, "").toLowerCase().trim().replace(/\s+/g, " ");
}

export interface ConsultaMunicipio {
  daneCode?: string;
  nombre?: string;
  departamento?: string;
}

export function buscarMunicipio(registro: readonly IcaMunicipality[], consulta: ConsultaMunicipio): IcaMunicipality | undefined {
  if (consulta.daneCode !== undefined) {
    const codigo = consulta.daneCode.trim();
    const porCodigo = registro.find((m) => m.daneCode === codigo);
    if (porCodigo) return porCodigo;
  }
  if (consulta.nombre === undefined) return undefined;
  const completo = normalizarNombre(consulta.nombre);
  const antesDeComa = normalizarNombre(consulta.nombre.split(",")[0] ?? "");
  const departamento = normalizarNombre(consulta.departamento ?? "");
  let candidatos = registro.filter((m) => m.alias.includes(completo) || m.alias.includes(antesDeComa));
  if (departamento !== "") {
    candidatos = candidatos.filter((m) => {
      const suyo = normalizarNombre(m.departamento);
      return suyo === departamento || completo.includes(suyo);
    });
  }
  return candidatos.length === 1 ? candidatos[0] : undefined;
}

/** The first rule set in force on the date; dates are YYYY-MM-DD texts. */
export function ruleSetVigente(municipio: IcaMunicipality, fecha: string): IcaRuleSet | undefined {
  return municipio.ruleSets.find((r) => r.desde <= fecha && (r.hasta === undefined || fecha <= r.hasta));
}

export interface OpcionMunicipioIca {
  daneCode: string;
  municipio: string;
  departamento: string;
  verificado: boolean;
}

export function listaMunicipiosIca(): OpcionMunicipioIca[] {
  return municipiosIca
    .map((m) => ({
      daneCode: m.daneCode, municipio: m.municipio, departamento: m.departamento,
      verificado: m.ruleSets.some((r) => r.estado === "PRODUCTIVE_VERIFIED"),
    }))
    .sort((a, b) => a.municipio.localeCompare(b.municipio, "es"));
}

export interface MunicipiosDelPerfil {
  conocidos: IcaMunicipality[];
  desconocidos: string[];
}

export function municipiosDelPerfil(perfil: Pick<TaxProfileView, "municipios"> | undefined): MunicipiosDelPerfil {
  const conocidos: IcaMunicipality[] = [];
  const desconocidos: string[] = [];
  for (const texto of perfil?.municipios ?? []) {
    const m = buscarMunicipio(municipiosIca, { nombre: texto });
    if (!m) desconocidos.push(texto);
    else if (!conocidos.includes(m)) conocidos.push(m);
  }
  return { conocidos, desconocidos };
}
