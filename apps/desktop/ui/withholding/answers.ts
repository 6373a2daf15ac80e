// Where each income-tax answer comes from. The user's pick wins over what was
// remembered for the supplier, which wins over the tax profile, which wins over
// the suggested defaults; the source of every answer is kept, so that the
// snapshot can say which facts the user confirmed and which were only proposed.
import { isMeaningfulAnswer, type FactSource } from "../rules";
import type { ConceptSelection } from "./retefuente_concepts";
import {
  catalogoHechos, etiquetaDeValor, opcionesDeHecho, type FactId, type FactOption, type OrigenHecho,
} from "./retefuente_facts";
import type { RetefuenteResult } from "./retefuente";

export type Procedencia = "user_confirmed" | "supplier_memory" | "profile" | "qr" | "suggested_default" | "calculation_confirmed";

export const etiquetasProcedencia: Readonly<Record<Procedencia, string>> = {
  user_confirmed: "Tú",
  supplier_memory: "Recordado",
  profile: "Perfil",
  qr: "QR",
  suggested_default: "Sugerido",
  calculation_confirmed: "Confirmado aquí",
};

const fuentes: Readonly<Record<Procedencia, FactSource>> = {
  user_confirmed: "user",
  supplier_memory: "supplier_memory",
  profile: "profile",
  qr: "qr",
  suggested_default: "suggested_default",
  calculation_confirmed: "calculation_confirmed",
};

/** The fuente a snapshot stores for a provenance; any other value passes unchanged. */
export function fuenteDeProcedencia(procedencia: string): string {
  return Object.hasOwn(fuentes, procedencia) ? fuentes[procedencia as Procedencia] : procedencia;
}

export interface MergedAnswer {
  valor: string;
  procedencia: Procedencia;
}

/** Keyed by fact id in catalogue order; a fact no source answers is absent. */
export type RespuestasCombinadas = Partial<Record<FactId, MergedAnswer>>;

export type RespuestasTexto = Readonly<Record<string, string>>;

export interface FuentesDeRespuesta {
  usuario?: RespuestasTexto;
  memoria?: RespuestasTexto;
  perfil?: RespuestasTexto;
  sugeridos?: RespuestasTexto;
}

function valorDe(fuente: RespuestasTexto | undefined, id: string): string | undefined {
  if (!fuente || !Object.hasOwn(fuente, id)) return undefined;
  const v = fuente[id];
  return typeof v === "string" ? v.trim() : undefined;
}

export function combinarRespuestas(origenes: FuentesDeRespuesta): RespuestasCombinadas {
  const combinadas: RespuestasCombinadas = {};
  for (const { id } of catalogoHechos) {
    // "No sé" picked by the user is an answer too: it overrides every other source.
    const delUsuario = valorDe(origenes.usuario, id);
    if (delUsuario) {
      combinadas[id] = { valor: delUsuario, procedencia: "user_confirmed" };
      continue;
    }
    const resto: [RespuestasTexto | undefined, Procedencia][] = [
      [origenes.memoria, "supplier_memory"],
      [origenes.perfil, "profile"],
      [origenes.sugeridos, "suggested_default"],
    ];
    for (const [fuente, procedencia] of resto) {
      const v = valorDe(fuente, id);
      if (v !== undefined && isMeaningfulAnswer(v)) {
        combinadas[id] = { valor: v, procedencia };
        break;
      }
    }
  }
  return combinadas;
}

/** What the runner proposes for the supplier when nothing better is known; never a payer fact. */
export function defaultsSugeridos(seleccion: ConceptSelection): Record<string, string> {
  return {
    supplierResidence: "colombia",
    supplierPersonType: "legal_or_entity",
    supplierIsSimple: "no",
    supplierIsRTE: "no",
    supplierIncomeTaxDeclarant: "yes",
    supplierAuthorizedGeneralSelfWithholder: "no",
    supplierSubjectToSpecialSelfWithholding365: "no",
    ...(seleccion.concepto === "servicios" && seleccion.subtipo === "general"
      ? { naturalPersonWithholdingTreatment: "ordinary_with_costs" }
      : {}),
  };
}

export interface QuestionItem {
  id: FactId;
  etiqueta: string;
  pregunta: string;
  valor: string;
  valorLegible: string;
  opciones: readonly FactOption[];
  origen: OrigenHecho;
  procedencia?: Procedencia;
  ayuda?: string;
  pendiente: boolean;
}

/** The questions under a result: only facts the engine read or still misses, so an unreached fact is never asked. */
export function preguntasDelResultado(
  resultado: RetefuenteResult | undefined, respuestas: RespuestasCombinadas, origen: OrigenHecho = "proveedor",
): QuestionItem[] {
  if (!resultado) return [];
  const leidos = new Set(resultado.procedencia.map((p) => p.id));
  const faltantes = new Set<string>(resultado.faltantes.map((f) => f.id));
  return catalogoHechos
    .filter((h) => h.origen === origen && (leidos.has(h.id) || faltantes.has(h.id)))
    .map((h) => {
      const respuesta = respuestas[h.id];
      const valor = respuesta?.valor ?? "unknown";
      return {
        id: h.id,
        etiqueta: h.etiqueta,
        pregunta: h.pregunta,
        valor,
        valorLegible: etiquetaDeValor(valor),
        opciones: opcionesDeHecho(h.id),
        origen: h.origen,
        ...(respuesta ? { procedencia: respuesta.procedencia } : {}),
        ...(h.ayuda !== undefined ? { ayuda: h.ayuda } : {}),
        pendiente: faltantes.has(h.id),
      };
    });
}
