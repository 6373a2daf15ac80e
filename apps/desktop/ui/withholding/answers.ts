// Where each income-tax answer comes from. The user's pick wins over what was
// remembered for the supplier, which wins over the tax profile, which wins over
// the suggested defaults; the source of every answer is kept, so that the
// snapshot can say which facts the user confirmed and which were only proposed.
import { isMeaningfulAnswer, type FactSource } from "../rules";
import type { ConceptSelection } from "./retefuente_concepts";
import {
  factCatalogue, etiquetaDeValor, opcionesDeHecho, type FactId, type FactOption, type FactOrigin,
} from "./retefuente_facts";
import type { RetefuenteResult } from "./retefuente";

export type Provenance = "user_confirmed" | "supplier_memory" | "profile" | "qr" | "suggested_default" | "calculation_confirmed";

export const provenanceLabels: Readonly<Record<Provenance, string>> = {
  user_confirmed: "Tú",
  supplier_memory: "Recordado",
  profile: "Perfil",
  qr: "QR",
  suggested_default: "Sugerido",
  calculation_confirmed: "Confirmado aquí",
};

const fuentes: Readonly<Record<Provenance, FactSource>> = {
  user_confirmed: "user",
  supplier_memory: "supplier_memory",
  profile: "profile",
  qr: "qr",
  suggested_default: "suggested_default",
  calculation_confirmed: "calculation_confirmed",
};

/** The fuente a snapshot stores for a provenance; any other value passes unchanged. */
export function fuenteDeProcedencia(procedencia: string): string {
  return Object.hasOwn(fuentes, procedencia) ? fuentes[procedencia as Provenance] : procedencia;
}

export interface MergedAnswer {
  valor: string;
  procedencia: Provenance;
}

/** Keyed by fact id in catalogue order; a fact no source answers is absent. */
export type CombinedAnswers = Partial<Record<FactId, MergedAnswer>>;

export type AnswerTexts = Readonly<Record<string, string>>;

export interface AnswerSources {
  usuario?: AnswerTexts;
  memoria?: AnswerTexts;
  perfil?: AnswerTexts;
  sugeridos?: AnswerTexts;
}

function answerValue(fuente: AnswerTexts | undefined, id: string): string | undefined {
  if (!fuente || !Object.hasOwn(fuente, id)) return undefined;
  const v = fuente[id];
  return typeof v === "string" ? v.trim() : undefined;
}

export function combinarRespuestas(origins: AnswerSources): CombinedAnswers {
  const combined: CombinedAnswers = {};
  for (const { id } of factCatalogue) {
    // "No sé" picked by the user is an answer too: it overrides every other source.
    const fromUser = answerValue(origins.usuario, id);
    if (fromUser) {
      combined[id] = { valor: fromUser, procedencia: "user_confirmed" };
      continue;
    }
    const rest: [AnswerTexts | undefined, Provenance][] = [
      [origins.memoria, "supplier_memory"],
      [origins.perfil, "profile"],
      [origins.sugeridos, "suggested_default"],
    ];
    for (const [fuente, procedencia] of rest) {
      const v = answerValue(fuente, id);
      if (v !== undefined && isMeaningfulAnswer(v)) {
        combined[id] = { valor: v, procedencia };
        break;
      }
    }
  }
  return combined;
}

/** What the runner proposes for the supplier when nothing better is known; never a payer fact. */
export function defaultsSugeridos(selection: ConceptSelection): Record<string, string> {
  return {
    supplierResidence: "colombia",
    supplierPersonType: "legal_or_entity",
    supplierIsSimple: "no",
    supplierIsRTE: "no",
    supplierIncomeTaxDeclarant: "yes",
    supplierAuthorizedGeneralSelfWithholder: "no",
    supplierSubjectToSpecialSelfWithholding365: "no",
    ...(selection.concepto === "servicios" && selection.subtipo === "general"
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
  origen: FactOrigin;
  procedencia?: Provenance;
  ayuda?: string;
  pendiente: boolean;
}

/** The questions under a result: only facts the engine read or still misses, so an unreached fact is never asked. */
export function preguntasDelResultado(
  resultado: RetefuenteResult | undefined, respuestas: CombinedAnswers, origen: FactOrigin = "proveedor",
): QuestionItem[] {
  if (!resultado) return [];
  const readFacts = new Set(resultado.procedencia.map((p) => p.id));
  const missing = new Set<string>(resultado.faltantes.map((f) => f.id));
  return factCatalogue
    .filter((h) => h.origen === origen && (readFacts.has(h.id) || missing.has(h.id)))
    .map((h) => {
      const answer = respuestas[h.id];
      const valor = answer?.valor ?? "unknown";
      return {
        id: h.id,
        etiqueta: h.etiqueta,
        pregunta: h.pregunta,
        valor,
        valorLegible: etiquetaDeValor(valor),
        opciones: opcionesDeHecho(h.id),
        origen: h.origen,
        ...(answer ? { procedencia: answer.procedencia } : {}),
        ...(h.ayuda !== undefined ? { ayuda: h.ayuda } : {}),
        pendiente: missing.has(h.id),
      };
    });
}
