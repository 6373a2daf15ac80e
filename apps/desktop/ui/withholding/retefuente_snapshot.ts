// The tax snapshot of an income-tax result: the result as the engine gave it,
// with the source of every fact it read and every answer the calculation had.
import { SNAPSHOT_VERSION, type AnswerEntry, type FactSource, type OperationDateSource, type ProvenanceEntry, type TaxSnapshot } from "../rules";
import { factCatalogue, etiquetaDeValor } from "./retefuente_facts";
import { fuenteDeProcedencia, type CombinedAnswers } from "./answers";
import type { RetefuenteResult } from "./retefuente";

export function snapshotRetefuente(
  resultado: RetefuenteResult, respuestas: CombinedAnswers, calculadoEl: string, operationDateSource: OperationDateSource,
): TaxSnapshot {
  const sourceOf = (id: string, origen: string): FactSource => {
    const answer = (respuestas as Readonly<Record<string, { procedencia: string } | undefined>>)[id];
    if (answer) return fuenteDeProcedencia(answer.procedencia) as FactSource;
    // Read but answered by no source: a payer fact belongs to the profile, the rest to the user.
    return origen === "perfil" ? "profile" : "user";
  };
  const procedencia: ProvenanceEntry[] = resultado.procedencia.map((p) => ({ ...p, fuente: sourceOf(p.id, p.origen) }));
  const snapshotAnswers: AnswerEntry[] = [];
  for (const hecho of factCatalogue) {
    const answer = respuestas[hecho.id];
    if (!answer || answer.valor === "") continue;
    snapshotAnswers.push({
      id: hecho.id,
      etiqueta: hecho.etiqueta,
      valor: answer.valor,
      valorLegible: etiquetaDeValor(answer.valor),
      fuente: sourceOf(hecho.id, hecho.origen),
    });
  }
  const r = resultado;
  const regla = r.regla
    ? {
      ruleId: r.regla.ruleId, ruleRef: r.regla.ruleRef, ruleLabel: r.regla.ruleLabel, ruleSet: r.regla.ruleSet,
      ruleSetVersion: r.regla.ruleSetVersion, vigenteDesde: r.regla.vigenteDesde,
      revisadoPor: r.regla.revisadoPor, revisadoEl: r.regla.revisadoEl,
    }
    : undefined;
  return {
    snapshotVersion: SNAPSHOT_VERSION,
    tributo: "retefuente",
    estado: r.estado,
    ...(r.valor !== undefined ? { valor: r.valor } : {}),
    ...(r.motivo !== undefined ? { motivo: r.motivo } : {}),
    concepto: r.concepto,
    ...(r.base !== undefined ? { base: r.base } : {}),
    ...(r.baseOrigen !== undefined ? { baseOrigen: r.baseOrigen } : {}),
    ...(r.baseComoSeObtuvo !== undefined ? { baseComoSeObtuvo: r.baseComoSeObtuvo } : {}),
    ...(r.umbral !== undefined ? { umbral: r.umbral } : {}),
    ...(r.tarifa !== undefined ? { tarifa: r.tarifa } : {}),
    ...(regla ? { regla } : {}),
    desglose: r.desglose,
    fundamentos: r.fundamentos,
    ...(r.bloqueo ? { bloqueo: r.bloqueo } : {}),
    advertencias: r.advertencias,
    procedencia,
    respuestas: snapshotAnswers,
    calculadoEl,
    ...(r.fechaOperacion !== undefined ? { operationDate: r.fechaOperacion } : {}),
    operationDateSource,
  };
}
