// Declaration types offered by the sanction tools. Four of them have sanction regimes of
// their own; the general rules of arts. 641, 642 and 644 would give them a wrong value
// that looks right, so the engines refuse them.

export type DeclarationType =
  | "renta"
  | "iva"
  | "retencion_fuente"
  | "consumo"
  | "otra_general"
  | "activos_exterior"
  | "gmf"
  | "ingresos_patrimonio"
  | "otra_especial";

export const declarationTypeLabels: Readonly<Record<DeclarationType, string>> = {
  renta: "Renta",
  iva: "IVA",
  retencion_fuente: "Retención en la fuente",
  consumo: "Impuesto Nacional al Consumo",
  otra_general: "Otra declaración general",
  activos_exterior: "Activos en el exterior",
  gmf: "GMF (gravamen a los movimientos financieros)",
  ingresos_patrimonio: "Ingresos y patrimonio",
  otra_especial: "Otra con régimen especial",
};

export const specialRegimeDeclarations: readonly DeclarationType[] = [
  "activos_exterior",
  "gmf",
  "ingresos_patrimonio",
  "otra_especial",
];

export function isGeneralRegimeDeclaration(type: string): boolean {
  return !(specialRegimeDeclarations as readonly string[]).includes(type);
}

export function declarationLabel(type: string): string {
  return (declarationTypeLabels as Readonly<Record<string, string>>)[type] ?? type;
}
