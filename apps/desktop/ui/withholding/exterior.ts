// Withholding on a payment abroad (pago_exterior): the art. 408 rate of the
// payment concept, or a treaty rate the user declares with its article. ZUNDA
// never proposes a treaty rate; it checks that the treaty can be invoked and was
// in force on the payment date, and records the declared rate as unverified.
import { formatoPorcentaje } from "./display_texts";
import {
  parseDate, SNAPSHOT_VERSION,
  type AnswerEntry, type Blocker, type BreakdownLine, type ExteriorInfo, type Money, type OperationDateSource,
  type ProvenanceEntry, type SnapshotRule, type TaxSnapshot, type TriState,
} from "../rules";
import { caseBlock, triLabel, withheldAmount } from "./rule_set";
import {
  buscarCategoria408, findCountry, exteriorRuleSet, exteriorSourceIds, treatyLabels,
  type ExteriorSourceId, type TreatyCountry,
} from "./exterior_rules";

export type ExteriorTreatment = "sin_convenio" | "con_convenio";

export interface ExteriorInput {
  fechaOperacion?: string;
  tratamiento: ExteriorTreatment | string;
  concepto?: string;
  base?: Money;
  beneficiarioEnJurisdiccionNoCooperante?: TriState | string;
  paisCode?: string;
  tarifaConvenio?: number;
  articuloConvenio?: string;
}

export type ExteriorRateOrigin = "zunda_art408" | "declarada_por_usuario";
export type ExteriorState = "PRODUCTIVE_VERIFIED" | "PENDING_REVIEW" | "NOT_SUPPORTED";

export interface ExteriorResult {
  estado: ExteriorState;
  fechaOperacion?: string;
  valor?: Money;
  base?: Money;
  tarifa?: number;
  origenTarifa?: ExteriorRateOrigin;
  concepto: string;
  fundamentoTexto?: string;
  desglose: BreakdownLine[];
  fundamentos: string[];
  bloqueo?: Blocker;
  advertencias: string[];
}

const TREATIES = exteriorSourceIds.conveniosDian;
const CAN = exteriorSourceIds.decisionCan578;

function blocked(
  estado: ExteriorState, fechaOperacion: string | undefined, concepto: string, bloqueo: Blocker, fundamentos: readonly ExteriorSourceId[],
): ExteriorResult {
  return {
    estado,
    ...(fechaOperacion !== undefined ? { fechaOperacion } : {}),
    concepto,
    desglose: [],
    fundamentos: [...fundamentos],
    bloqueo,
    advertencias: [],
  };
}

interface Calculation {
  tarifa: number;
  origenTarifa: ExteriorRateOrigin;
  concepto: string;
  fundamentoTexto: string;
  fundamentos: readonly ExteriorSourceId[];
  advertencias: readonly string[];
}

export function retencionExterior(fechaOperacion: string, base: Money, c: Calculation): ExteriorResult {
  const valor = withheldAmount(base, c.tarifa);
  const percent = formatoPorcentaje(c.tarifa);
  return {
    estado: "PRODUCTIVE_VERIFIED",
    fechaOperacion,
    valor,
    base,
    tarifa: c.tarifa,
    origenTarifa: c.origenTarifa,
    concepto: c.concepto,
    fundamentoTexto: c.fundamentoTexto,
    desglose: [
      { concepto: "Concepto", detalle: c.concepto },
      { concepto: "Base del pago", valor: base },
      {
        concepto: "Tarifa",
        detalle: c.origenTarifa === "zunda_art408"
          ? `${percent} · ${c.fundamentoTexto}`
          : `${percent} · declarada por ti (${c.fundamentoTexto})`,
      },
      { concepto: "Retención", valor },
    ],
    fundamentos: [...c.fundamentos],
    advertencias: [...c.advertencias],
  };
}

function calculateWithoutTreaty(entrada: ExteriorInput, fecha: string): ExteriorResult {
  const general = "Pago al exterior";
  if (entrada.concepto === undefined) {
    return blocked("PENDING_REVIEW", fecha, general, {
      kind: "MISSING_USER_FACT", codigo: "MISSING_CONCEPT", titulo: "Falta el concepto del pago",
      explicacion: "El art. 408 tiene tarifas distintas por inciso: 1 %, 5 %, 10 %, 15 %, 20 % y 33 %. Sin saber por qué se paga, no hay una «tarifa general» que aplicar.",
    }, [exteriorSourceIds.art408]);
  }
  const category = buscarCategoria408(entrada.concepto);
  if (!category) {
    return blocked("NOT_SUPPORTED", fecha, general, {
      kind: "NOT_SUPPORTED", codigo: "NOT_SUPPORTED_CONCEPTO_EXTERIOR", titulo: "Concepto desconocido",
      explicacion: "ZUNDA no reconoce ese concepto y no le aplica una tarifa por defecto.",
    }, [exteriorSourceIds.art408]);
  }
  if (category.tarifa === undefined) {
    const { estado, bloqueo } = caseBlock(category.bloqueo);
    return blocked(estado, fecha, category.label, bloqueo, category.fuentes);
  }
  const noCooperante = entrada.beneficiarioEnJurisdiccionNoCooperante ?? "unknown";
  if (noCooperante === "unknown") {
    return blocked("PENDING_REVIEW", fecha, category.label, {
      kind: "MISSING_USER_FACT", codigo: "MISSING_NON_COOPERATIVE_FACT", titulo: "Falta confirmar la jurisdicción del beneficiario",
      explicacion: "Si el beneficiario reside, está constituido, localizado o en funcionamiento en una jurisdicción no cooperante, de baja o nula imposición o con régimen tributario preferencial, el parágrafo del art. 408 desplaza la tarifa del inciso y manda a la tarifa general del impuesto de renta de personas jurídicas.",
    }, [exteriorSourceIds.art408]);
  }
  if (noCooperante === "yes") {
    return blocked("PENDING_REVIEW", fecha, category.label, {
      kind: "NORMATIVE_PENDING", codigo: "PENDING_REVIEW_NON_COOPERATIVE", titulo: "Beneficiario en jurisdicción no cooperante",
      explicacion: "El parágrafo del art. 408 ordena aplicar la tarifa general del impuesto sobre la renta para personas jurídicas (art. 240 E.T.), no la del inciso. ZUNDA no tiene cargada ni la lista oficial de jurisdicciones no cooperantes ni la tarifa general como parámetro verificado por vigencia, así que no calcula este caso.",
      alternativa: "Verifica el listado del art. 1.2.2.5.1 del Decreto 1625 de 2016 y aplica la tarifa general del art. 240 vigente para el año del pago.",
    }, [exteriorSourceIds.art408, exteriorSourceIds.art240]);
  }
  if (!entrada.base) {
    return blocked("PENDING_REVIEW", fecha, category.label, {
      kind: "MISSING_USER_FACT", codigo: "MISSING_BASE", titulo: "Falta la base del pago",
      explicacion: "Escribe el valor del pago o abono en cuenta al beneficiario del exterior.",
    }, category.fuentes);
  }
  return retencionExterior(fecha, entrada.base, {
    tarifa: category.tarifa,
    origenTarifa: "zunda_art408",
    concepto: category.label,
    fundamentoTexto: `${category.inciso ?? "Art. 408 E.T."} — tarifa ${formatoPorcentaje(category.tarifa)}`,
    fundamentos: category.fuentes,
    advertencias: [],
  });
}

function calcularConConvenio(entrada: ExteriorInput, fecha: string): ExteriorResult {
  const general = "Pago al exterior con convenio";
  if (entrada.paisCode === undefined || entrada.paisCode === "") {
    return blocked("PENDING_REVIEW", fecha, general, {
      kind: "MISSING_USER_FACT", codigo: "MISSING_TREATY_COUNTRY", titulo: "Falta el país de residencia del beneficiario",
      explicacion: "Sin país no hay convenio que aplicar.",
    }, [TREATIES]);
  }
  const country = findCountry(entrada.paisCode);
  if (!country) {
    return blocked("NOT_SUPPORTED", fecha, general, {
      kind: "NOT_SUPPORTED", codigo: "TREATY_NOT_IN_FORCE", titulo: "Colombia no tiene convenio con ese país",
      explicacion: "Ese país no figura en la relación de convenios de la DIAN. Si el pago no está amparado por un convenio, la retención se determina por el art. 408 E.T.",
    }, [TREATIES]);
  }
  const concepto = `Pago a ${country.pais}`;
  if (country.tipo === "suscrito_no_vigente") {
    return blocked("NOT_SUPPORTED", fecha, concepto, {
      kind: "NOT_SUPPORTED", codigo: "TREATY_NOT_IN_FORCE", titulo: `El convenio con ${country.pais} está suscrito pero NO vigente`,
      explicacion: "Un convenio suscrito y aún no vigente no produce efectos y no puede invocarse para reducir la retención. Mientras no entre en vigor, el pago se rige por el art. 408 E.T.",
      alternativa: "Vuelve a «Sin convenio» y elige el concepto del art. 408 que corresponda.",
    }, [TREATIES]);
  }
  if (country.tipo === "solo_transporte") {
    return blocked("NOT_SUPPORTED", fecha, concepto, {
      kind: "NOT_SUPPORTED", codigo: "TREATY_TRANSPORT_ONLY", titulo: `Con ${country.pais} solo hay acuerdo de transporte aéreo y marítimo`,
      explicacion: "Ese acuerdo cubre exclusivamente las rentas del transporte aéreo y/o marítimo. No es un convenio general de renta y no ampara honorarios, servicios, regalías ni intereses.",
      alternativa: "Para cualquier otro concepto aplica el art. 408 E.T.",
    }, [TREATIES]);
  }
  if (country.enVigorDesde !== undefined && fecha < country.enVigorDesde) {
    return blocked("NOT_SUPPORTED", fecha, concepto, {
      kind: "NOT_SUPPORTED", codigo: "TREATY_NOT_IN_FORCE", titulo: `El convenio con ${country.pais} no estaba en vigor en esa fecha`,
      explicacion: `Entró en vigor el ${country.enVigorDesde}, posterior al pago.`,
    }, [TREATIES]);
  }
  const isCan = country.tipo === "can_decision_578";
  const fundamentos = isCan ? [TREATIES, CAN] : [TREATIES];
  const tarifa = entrada.tarifaConvenio;
  if (tarifa === undefined) {
    return blocked("PENDING_REVIEW", fecha, concepto, {
      kind: "MISSING_USER_FACT", codigo: "MISSING_TREATY_RATE", titulo: "Escribe la tarifa que fija el convenio",
      explicacion: "ZUNDA no propone ninguna tarifa de convenio, y no existe una tarifa única: depende del artículo aplicable, del tipo de renta, del beneficiario efectivo, de la existencia de establecimiento permanente, del porcentaje de participación y del cumplimiento de los requisitos formales. Consulta el convenio y escribe la que corresponde a este pago.",
    }, fundamentos);
  }
  if (!Number.isFinite(tarifa) || tarifa < 0 || tarifa > 1) {
    return blocked("PENDING_REVIEW", fecha, concepto, {
      kind: "INVALID_INPUT", codigo: "INVALID_TREATY_RATE", titulo: "La tarifa del convenio no es válida",
      explicacion: "Escribe un porcentaje entre 0 y 100.",
    }, [TREATIES]);
  }
  const articulo = entrada.articuloConvenio?.trim() ?? "";
  if (articulo === "") {
    return blocked("PENDING_REVIEW", fecha, concepto, {
      kind: "MISSING_USER_FACT", codigo: "MISSING_TREATY_RATE", titulo: "Indica el artículo del convenio que estás aplicando",
      explicacion: "La instantánea histórica tiene que poder decir de dónde salió la tarifa. «10 % por el convenio» no es auditable dentro de un año; «10 %, art. 12 (regalías)» sí lo es.",
    }, [TREATIES]);
  }
  if (!entrada.base) {
    return blocked("PENDING_REVIEW", fecha, concepto, {
      kind: "MISSING_USER_FACT", codigo: "MISSING_BASE", titulo: "Falta la base del pago",
      explicacion: "Escribe el valor del pago o abono en cuenta.",
    }, [TREATIES]);
  }
  const advertencias = ["La tarifa la declaraste tú a partir del convenio: ZUNDA no la verifica. Comprueba el beneficiario efectivo, la ausencia de establecimiento permanente y el certificado de residencia fiscal antes de practicarla."];
  if (isCan) {
    advertencias.push("La Decisión 578 de la CAN no es un CDI bilateral: reparte la potestad tributaria por tipo de renta y, en varios supuestos, Colombia conserva el derecho a gravar en la fuente con su tarifa interna.");
  }
  return retencionExterior(fecha, entrada.base, {
    tarifa,
    origenTarifa: "declarada_por_usuario",
    concepto: `${concepto} · ${treatyLabels[country.tipo]}`,
    fundamentoTexto: `${articulo} — tarifa declarada por el usuario`,
    fundamentos,
    advertencias,
  });
}

export function calcularPagoExterior(entrada: ExteriorInput): ExteriorResult {
  if (entrada.fechaOperacion === undefined || entrada.fechaOperacion.trim() === "") {
    return blocked("PENDING_REVIEW", undefined, "Pago al exterior", {
      kind: "MISSING_USER_FACT", codigo: "MISSING_OPERATION_DATE", titulo: "Falta la fecha del pago o abono en cuenta",
      explicacion: "La fecha decide qué normativa y qué convenio estaban vigentes. Un convenio que entró en vigor en 2022 no se puede invocar sobre un pago de 2019.",
    }, []);
  }
  const fecha = parseDate(entrada.fechaOperacion);
  if (!fecha.ok) {
    return blocked("PENDING_REVIEW", undefined, "Pago al exterior", {
      kind: "INVALID_INPUT", codigo: "INVALID_OPERATION_DATE", titulo: "La fecha del pago no es válida",
      explicacion: fecha.error.message,
    }, []);
  }
  return entrada.tratamiento === "con_convenio"
    ? calcularConConvenio(entrada, fecha.value.iso)
    : calculateWithoutTreaty(entrada, fecha.value.iso);
}

// --- snapshot -----------------------------------------------------------------

function exteriorRule(entrada: ExteriorInput, withTreaty: boolean, country: TreatyCountry | undefined): SnapshotRule | undefined {
  const common = { ruleSet: exteriorRuleSet.id, ruleSetVersion: exteriorRuleSet.version };
  const review = { revisadoPor: exteriorRuleSet.revisadoPor, revisadoEl: exteriorRuleSet.revisadoEl };
  if (withTreaty) {
    if (!country) return undefined;
    return {
      ruleId: "convenio_tarifa_declarada", ruleRef: entrada.articuloConvenio?.trim() ?? "", ruleLabel: `Convenio — ${country.pais}`,
      ...common, vigenteDesde: country.enVigorDesde ?? "", ...review,
    };
  }
  const category = entrada.concepto !== undefined ? buscarCategoria408(entrada.concepto) : undefined;
  if (!category) return undefined;
  return {
    ruleId: category.id, ruleRef: category.inciso ?? "Art. 408 E.T.", ruleLabel: category.label,
    ...common, vigenteDesde: "", ...review,
  };
}

export function snapshotPagoExterior(
  entrada: ExteriorInput, resultado: ExteriorResult, calculadoEl: string, operationDateSource: OperationDateSource,
): TaxSnapshot {
  const withTreaty = entrada.tratamiento === "con_convenio";
  const country = entrada.paisCode !== undefined ? findCountry(entrada.paisCode) : undefined;
  const category = !withTreaty && entrada.concepto !== undefined ? buscarCategoria408(entrada.concepto) : undefined;
  const articulo = entrada.articuloConvenio?.trim() ?? "";
  const calculated = resultado.base !== undefined;

  const respuestas: AnswerEntry[] = [{
    id: "tratamiento", etiqueta: "Tratamiento", valor: entrada.tratamiento,
    valorLegible: withTreaty ? "Con convenio" : "Sin convenio (art. 408)", fuente: "user",
  }];
  if (category) {
    respuestas.push({ id: "conceptoExterior", etiqueta: "Concepto del pago", valor: category.id, valorLegible: category.label, fuente: "user" });
  }
  if (country) {
    respuestas.push({ id: "paisCode", etiqueta: "País del beneficiario", valor: country.code, valorLegible: country.pais, fuente: "user" });
  }
  if (entrada.tarifaConvenio !== undefined) {
    respuestas.push({
      id: "tarifaConvenio", etiqueta: "Tarifa del convenio (declarada por el usuario)",
      valor: String(entrada.tarifaConvenio), valorLegible: formatoPorcentaje(entrada.tarifaConvenio), fuente: "user",
    });
  }
  if (articulo !== "") {
    respuestas.push({ id: "articuloConvenio", etiqueta: "Artículo del convenio", valor: articulo, valorLegible: articulo, fuente: "user" });
  }
  const noCooperante = entrada.beneficiarioEnJurisdiccionNoCooperante;
  if (!withTreaty && noCooperante !== undefined) {
    respuestas.push({
      id: "beneficiarioEnJurisdiccionNoCooperante", etiqueta: "Beneficiario en jurisdicción no cooperante",
      valor: noCooperante, valorLegible: triLabel(noCooperante), fuente: "user",
    });
  }
  const procedencia: ProvenanceEntry[] = respuestas.map((r) => ({
    id: r.id, etiqueta: r.etiqueta, valor: r.valorLegible, origen: "usuario", fuente: "user",
  }));

  const regla = exteriorRule(entrada, withTreaty, country);
  const exterior: ExteriorInfo = {
    tratamiento: withTreaty ? "con_convenio" : "sin_convenio",
    ...(resultado.origenTarifa !== undefined ? { origenTarifa: resultado.origenTarifa } : {}),
    ...(entrada.paisCode !== undefined ? { paisCode: entrada.paisCode } : {}),
    ...(withTreaty && articulo !== "" ? { articuloConvenio: articulo } : {}),
    ...(resultado.fundamentoTexto !== undefined ? { fundamentoTexto: resultado.fundamentoTexto } : {}),
    ...(!withTreaty && (noCooperante === "yes" || noCooperante === "no" || noCooperante === "unknown")
      ? { jurisdiccionNoCooperante: noCooperante }
      : {}),
  };

  return {
    snapshotVersion: SNAPSHOT_VERSION,
    tributo: "pago_exterior",
    estado: resultado.estado,
    ...(resultado.valor !== undefined ? { valor: resultado.valor } : {}),
    concepto: resultado.concepto,
    ...(calculated && resultado.base !== undefined
      ? {
        base: resultado.base, baseOrigen: "user", baseTipo: "base_gravable",
        baseComoSeObtuvo: "Valor del pago o abono en cuenta escrito por el usuario",
      }
      : {}),
    ...(resultado.tarifa !== undefined ? { tarifa: resultado.tarifa } : {}),
    ...(regla ? { regla } : {}),
    desglose: resultado.desglose,
    fundamentos: resultado.fundamentos,
    ...(resultado.bloqueo ? { bloqueo: resultado.bloqueo } : {}),
    advertencias: resultado.advertencias,
    procedencia,
    respuestas,
    calculadoEl,
    ...(resultado.fechaOperacion !== undefined ? { operationDate: resultado.fechaOperacion } : {}),
    operationDateSource,
    exterior,
  };
}
