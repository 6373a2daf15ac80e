// The VAT withholding engine: date, the payer's role as VAT withholding agent,
// the case and the VAT amount, checked in that order. The base is the VAT
// itself, never the taxable base, and is never worked out from a total.
import {
  parseDate, ratePercent, SNAPSHOT_VERSION,
  type AnswerEntry, type Blocker, type BreakdownLine, type Money, type OperationDateSource,
  type ProvenanceEntry, type FactSource, type TaxSnapshot, type TriState,
} from "../rules";
import { caseBlock, triLabel, withheldAmount } from "./rule_set";
import { buscarSupuesto, reteIvaRuleSet, reteIvaSourceIds, type ReteIvaSourceId } from "./reteiva_rules";

export interface ReteivaInput {
  fechaOperacion?: string;
  iva?: Money;
  supuesto?: string;
  pagadorEsAgenteReteIva?: TriState;
}

export type ReteIvaState = "PRODUCTIVE_VERIFIED" | "PENDING_REVIEW" | "NOT_SUPPORTED";

export interface ReteivaResult {
  estado: ReteIvaState;
  fechaOperacion?: string;
  valor?: Money;
  iva?: Money;
  tarifa?: number;
  supuesto: string;
  referencia?: string;
  desglose: BreakdownLine[];
  fundamentos: string[];
  bloqueo?: Blocker;
}

const RETEIVA = "ReteIVA";

function blocked(
  estado: ReteIvaState, fechaOperacion: string | undefined, supuesto: string, bloqueo: Blocker,
  fundamentos: readonly ReteIvaSourceId[], referencia?: string,
): ReteivaResult {
  return {
    estado,
    ...(fechaOperacion !== undefined ? { fechaOperacion } : {}),
    supuesto,
    ...(referencia !== undefined ? { referencia } : {}),
    desglose: [],
    fundamentos: [...fundamentos],
    bloqueo,
  };
}

/** 0.15 gives "15", 1 gives "100": the share of the VAT in plain decimal form with a comma. */
function ivaPercent(tarifa: number): string {
  return String(ratePercent(tarifa)).replace(".", ",");
}

export function calcularReteIva(entrada: ReteivaInput): ReteivaResult {
  if (entrada.fechaOperacion === undefined || entrada.fechaOperacion.trim() === "") {
    return blocked("PENDING_REVIEW", undefined, RETEIVA, {
      kind: "MISSING_USER_FACT", codigo: "MISSING_OPERATION_DATE", titulo: "Falta la fecha del pago o abono en cuenta",
      explicacion: "La fecha decide qué tarifa estaba vigente. ZUNDA no usa la de hoy por defecto.",
    }, []);
  }
  const readValue = parseDate(entrada.fechaOperacion);
  if (!readValue.ok) {
    return blocked("PENDING_REVIEW", undefined, RETEIVA, {
      kind: "INVALID_INPUT", codigo: "INVALID_OPERATION_DATE", titulo: "La fecha del pago no es válida",
      explicacion: readValue.error.message,
    }, []);
  }
  const fecha = readValue.value.iso;
  if (fecha < (reteIvaRuleSet.efectivoDesde ?? "")) {
    return blocked("NOT_SUPPORTED", fecha, RETEIVA, {
      kind: "NOT_SUPPORTED", codigo: "HISTORICAL_RULESET_NOT_LOADED", titulo: "ZUNDA no tiene cargada la matriz de ReteIVA de esa fecha",
      explicacion: `Las tarifas cargadas rigen desde el ${reteIvaRuleSet.efectivoDesde}. Para una operación anterior habría que aplicar la que estaba vigente entonces.`,
    }, [reteIvaSourceIds.art437_1]);
  }
  const agente = entrada.pagadorEsAgenteReteIva ?? "unknown";
  if (agente === "unknown") {
    return blocked("PENDING_REVIEW", fecha, RETEIVA, {
      kind: "MISSING_USER_FACT", codigo: "MISSING_AGENT_ROLE", titulo: "Falta confirmar si actúas como agente de retención de IVA",
      explicacion: "Sin la calidad de agente de retención de IVA (art. 437-2 E.T.) no hay obligación de practicarla. Se declara en el perfil tributario.",
    }, [reteIvaSourceIds.art437_2]);
  }
  if (agente === "no") {
    // A verified answer without an amount: nothing is withheld because no one is bound to.
    return blocked("PRODUCTIVE_VERIFIED", fecha, RETEIVA, {
      kind: "NOT_SUPPORTED", codigo: "NOT_AGENT", titulo: "Este perfil no actúa como agente de retención de IVA",
      explicacion: "Quien no es agente de retención de IVA no la practica. Cámbialo en el perfil si esa calidad no está bien declarada.",
    }, [reteIvaSourceIds.art437_2]);
  }
  if (entrada.supuesto === undefined) {
    return blocked("PENDING_REVIEW", fecha, RETEIVA, {
      kind: "MISSING_USER_FACT", codigo: "MISSING_SUPUESTO", titulo: "Falta el supuesto de la operación",
      explicacion: "La tarifa de ReteIVA no es única: junto al 15 % general hay supuestos de retención del 100 % del impuesto. Elige cuál es el tuyo.",
    }, [reteIvaSourceIds.art437_1]);
  }
  const ivaCase = buscarSupuesto(entrada.supuesto);
  if (!ivaCase) {
    return blocked("PENDING_REVIEW", fecha, RETEIVA, {
      kind: "NORMATIVE_PENDING", codigo: "NOT_SUPPORTED_SUPUESTO_RETEIVA", titulo: "ZUNDA no calcula este supuesto",
      explicacion: "No hay tarifa parametrizada para este supuesto.",
    }, []);
  }
  if (ivaCase.tarifa === undefined) {
    const { estado, bloqueo } = caseBlock(ivaCase.bloqueo);
    return blocked(estado, fecha, ivaCase.label, bloqueo, ivaCase.fuentes, ivaCase.referencia);
  }
  if (!entrada.iva) {
    return blocked("PENDING_REVIEW", fecha, ivaCase.label, {
      kind: "MISSING_USER_FACT", codigo: "MISSING_VAT_AMOUNT", titulo: "Falta el IVA de la operación",
      explicacion: "La ReteIVA se calcula sobre el IMPUESTO, no sobre la base gravable. Escribe el IVA que figura en la factura; ZUNDA no lo deduce del total.",
    }, ivaCase.fuentes, ivaCase.referencia);
  }
  const valor = withheldAmount(entrada.iva, ivaCase.tarifa);
  return {
    estado: "PRODUCTIVE_VERIFIED",
    fechaOperacion: fecha,
    valor,
    iva: entrada.iva,
    tarifa: ivaCase.tarifa,
    supuesto: ivaCase.label,
    ...(ivaCase.referencia !== undefined ? { referencia: ivaCase.referencia } : {}),
    desglose: [
      { concepto: "Supuesto", detalle: ivaCase.label },
      { concepto: "IVA de la operación", valor: entrada.iva },
      { concepto: "Tarifa", detalle: `${ivaPercent(ivaCase.tarifa)} % del IVA · ${ivaCase.referencia ?? ""}`.trimEnd() },
      { concepto: "ReteIVA", valor },
    ],
    fundamentos: [...ivaCase.fuentes],
  };
}

export function snapshotReteIva(
  entrada: ReteivaInput, resultado: ReteivaResult, calculadoEl: string,
  operationDateSource: OperationDateSource, fuenteAgente: FactSource = "user",
): TaxSnapshot {
  const ivaCase = entrada.supuesto !== undefined ? buscarSupuesto(entrada.supuesto) : undefined;
  const agente = entrada.pagadorEsAgenteReteIva ?? "unknown";
  const respuestas: AnswerEntry[] = [{
    id: "pagadorEsAgenteReteIva", etiqueta: "Pagador agente de retención de IVA",
    valor: agente, valorLegible: triLabel(agente), fuente: fuenteAgente,
  }];
  if (ivaCase) {
    respuestas.push({ id: "supuestoReteIva", etiqueta: "Supuesto de la operación", valor: ivaCase.id, valorLegible: ivaCase.label, fuente: "user" });
  }
  const procedencia: ProvenanceEntry[] = respuestas.map((r) => ({
    id: r.id, etiqueta: r.etiqueta, valor: r.valorLegible,
    origen: r.id === "pagadorEsAgenteReteIva" && r.fuente === "profile" ? "perfil" : "usuario",
    fuente: r.fuente,
  }));
  return {
    snapshotVersion: SNAPSHOT_VERSION,
    tributo: "reteiva",
    estado: resultado.estado,
    ...(resultado.valor !== undefined ? { valor: resultado.valor } : {}),
    concepto: resultado.supuesto,
    ...(resultado.iva !== undefined
      ? {
        base: resultado.iva, baseOrigen: "user", baseTipo: "iva",
        baseComoSeObtuvo: "IVA de la operación escrito por el usuario. La ReteIVA se calcula sobre el IVA, no sobre la base gravable.",
      }
      : {}),
    ...(resultado.tarifa !== undefined ? { tarifa: resultado.tarifa } : {}),
    ...(ivaCase
      ? {
        regla: {
          ruleId: ivaCase.id, ruleRef: ivaCase.referencia ?? "", ruleLabel: ivaCase.label,
          ruleSet: reteIvaRuleSet.id, ruleSetVersion: reteIvaRuleSet.version, vigenteDesde: reteIvaRuleSet.efectivoDesde ?? "",
          revisadoPor: reteIvaRuleSet.revisadoPor, revisadoEl: reteIvaRuleSet.revisadoEl,
        },
      }
      : {}),
    desglose: resultado.desglose,
    fundamentos: resultado.fundamentos,
    ...(resultado.bloqueo ? { bloqueo: resultado.bloqueo } : {}),
    advertencias: [],
    procedencia,
    respuestas,
    calculadoEl,
    ...(resultado.fechaOperacion !== undefined ? { operationDate: resultado.fechaOperacion } : {}),
    operationDateSource,
  };
}
