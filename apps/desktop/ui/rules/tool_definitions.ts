// Generic tools: a tool defined as data (its fields and a pure calcular) that one
// screen can show. The UVT converter is the one shipped; the rail lists every
// verified definition that has fields and no screen of its own.

import { formatInteger } from "./format";
import { toSafeNumber } from "./money";
import { uvtParameters } from "./national_values";
import { findParameter, type DatedParameter } from "./parameters";
import { readQuantity, roundedRatio } from "./quantity";
import type { ResultState } from "./snapshot";
import { findNationalSource } from "./sources";

export interface ToolOption {
  value: string;
  label: string;
}

export interface ToolField {
  id: string;
  etiqueta: string;
  tipo: "moneda" | "numero" | "opcion";
  valorInicial?: string;
  ayuda?: string;
  opciones?: readonly ToolOption[];
}

export interface ToolResult {
  valor: number;
  etiqueta: string;
  explicacion: string;
  /** Replaces the result: what is missing to give one. */
  problema?: string;
  /** "numero" for a plain number instead of pesos. */
  formato?: "numero";
}

export interface ToolDefinition {
  kind: string;
  titulo: string;
  descripcion: string;
  estado: ResultState;
  rutaPropia?: string;
  sourceIds: readonly string[];
  campos: readonly ToolField[];
  calcular: (values: Readonly<Record<string, string>>) => ToolResult;
}

// --- UVT converter ----------------------------------------------------------------

const uvtYears: readonly string[] = [...new Set(uvtParameters.map((p) => p.effectiveFrom.slice(0, 4)))].sort();

// The resolution that fixed the value, as the national catalogue cites it.
function resolutionOf(parameter: DatedParameter): string {
  for (const id of parameter.sourceIds) {
    const source = findNationalSource(id);
    if (source?.tipo === "PARAMETRO_OFICIAL") return source.referencia;
  }
  return "resolución DIAN del período";
}

function problem(problema: string): ToolResult {
  return { valor: 0, etiqueta: "", explicacion: "", problema };
}

function convertUvt(values: Readonly<Record<string, string>>): ToolResult {
  const q = readQuantity(values.cantidad ?? "");
  if (q === null) return problem("Escribe la cantidad a convertir.");
  const lookup = findParameter(uvtParameters, "UVT", (values.vigencia ?? "") + "-06-30");
  if (!lookup.ok) return problem(lookup.message);
  const v = lookup.parameter.value;
  const year = lookup.parameter.effectiveFrom.slice(0, 4);
  const source = "UVT " + year + ", " + resolutionOf(lookup.parameter) + ".";
  // Worked on the exact digits typed. Pesos, typed or given, are amounts: their centavos
  // stay within what the money arithmetic holds exactly, or the range error goes to the screen.
  const uvt = BigInt(v);
  if (values.direccion === "pesos_a_uvt") {
    toSafeNumber(roundedRatio(q, 100n, 1n), "Conversión de pesos a UVT");
    return {
      valor: Number(roundedRatio(q, 100n, uvt)) / 100,
      formato: "numero",
      etiqueta: "Equivalencia en UVT",
      explicacion: "Valor ÷ $" + formatInteger(v) + " · " + source,
    };
  }
  const pesos = roundedRatio(q, uvt, 1n);
  toSafeNumber(pesos * 100n, "Conversión de UVT a pesos");
  return {
    valor: Number(pesos),
    etiqueta: "Equivalencia en pesos",
    explicacion: q.text + " UVT × $" + formatInteger(v) + " · " + source,
  };
}

export const uvtConverter: ToolDefinition = {
  kind: "uvt",
  titulo: "UVT y conversiones",
  descripcion: "Convierte entre UVT y pesos con la UVT de la vigencia que elijas",
  estado: "PRODUCTIVE_VERIFIED",
  sourceIds: uvtParameters.flatMap((p) => p.sourceIds),
  campos: [
    { id: "cantidad", etiqueta: "Cantidad", tipo: "numero" },
    {
      id: "direccion", etiqueta: "Convertir", tipo: "opcion", valorInicial: "uvt_a_pesos",
      opciones: [{ value: "uvt_a_pesos", label: "UVT → pesos" }, { value: "pesos_a_uvt", label: "Pesos → UVT" }],
    },
    {
      id: "vigencia", etiqueta: "Vigencia", tipo: "opcion", valorInicial: uvtYears[uvtYears.length - 1],
      opciones: uvtYears.map((y) => ({ value: y, label: y })),
      ayuda: "La UVT del año al que corresponde el cálculo, no la del año en curso.",
    },
  ],
  calcular: convertUvt,
};

export const toolDefinitions: readonly ToolDefinition[] = [uvtConverter];

export const GENERIC_TOOL_PREFIX = "calc:";

/** The definitions the generic screen shows: verified, with fields, without a screen of their own. */
export const genericTools: readonly ToolDefinition[] = toolDefinitions.filter(
  (d) => d.campos.length > 0 && d.rutaPropia === undefined && d.estado === "PRODUCTIVE_VERIFIED",
);

export function genericToolOfScreen(screen: string): ToolDefinition | undefined {
  if (!screen.startsWith(GENERIC_TOOL_PREFIX)) return undefined;
  return genericTools.find((d) => GENERIC_TOOL_PREFIX + d.kind === screen);
}
