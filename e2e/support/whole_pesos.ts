// Whole-peso fields: the texts typed into them that read as whole pesos or are
// refused, and the tool screens' fields, each with the facts that let its screen
// show a result, for the browser and the window alike (plain data: the window
// test sends the cases into the page as JSON).

// ["fill", label, text] types the text into the field; ["select", label, value] chooses an option.
export type FormStep = readonly ["fill" | "select", string, string];

export interface WholePesoCase {
  tool: string;
  field: string;
  setup: readonly FormStep[];
  // The headline 1.500.000 gives, where a worked figure is known.
  headline?: string;
}

export const CENTAVOS = "1.500.000,75";
export const WHOLE_PESOS_HINT = "Escribe el valor en pesos enteros, sin centavos.";
// Typed key by key as a user would, grouped with dots or with commas (thousands, not
// decimals), or with the sign and spaces: each reads 1.500.000. The second text is what
// stands while the field is in use (the user's commas stay); once it is left, "1.500.000".
export const READ_AS_WHOLE = [["1500000", "1.500.000"], ["1.500.000", "1.500.000"], ["$ 1 500 000", "1.500.000"], ["1,500,000", "1,500,000"]] as const;
export const SHOWN_WHOLE = "1.500.000";
// Typed key by key, each is refused and stands as the second text: centavos after dots,
// after the field's own grouping, after one thousands group, and a comma that groups no thousands.
export const REFUSED_TYPED = [["1.500.000,75", "1.500.000,75"], ["1500000,75", "1.500.000,75"], ["1.500,75", "1.500,75"], ["1,5000", "1,5000"]] as const;

const lateDates: FormStep[] = [["fill", "Fecha de vencimiento", "10/04/2026"], ["fill", "Fecha de presentación", "15/06/2026"]];
const savingsTerms: FormStep[] = [["fill", "Tasa (%)", "10"], ["fill", "Plazo en meses", "12"]];

export const wholePesoCases: readonly WholePesoCase[] = [
  // Two months late on a tax of 1.500.000: the minimum sanction of 10 UVT.
  { tool: "Sanción por extemporaneidad", field: "Impuesto o retención a cargo", setup: lateDates, headline: "$ 523.740" },
  { tool: "Sanción por extemporaneidad", field: "Saldo a favor (opcional)",
    setup: [...lateDates, ["select", "Base de la sanción", "con_ingresos"], ["fill", "Ingresos brutos", "900000000"]] },
  { tool: "Sanción por corrección", field: "Valor de la diferencia",
    setup: [["fill", "Fecha de vencimiento", "10/03/2026"], ["fill", "Presentación de la declaración inicial", "10/03/2026"],
      ["fill", "Fecha de la corrección", "20/05/2026"]] },
  { tool: "Intereses de mora", field: "Saldo insoluto",
    setup: [["fill", "Fecha de vencimiento", "10/07/2026"], ["fill", "Fecha de pago", "20/08/2026"]] },
  { tool: "Préstamo y cuotas", field: "Valor del préstamo", setup: [["fill", "Tasa (%)", "24,5"], ["fill", "Plazo en meses", "12"]] },
  { tool: "Ahorro y metas", field: "Capital inicial", setup: [["fill", "Aporte mensual", "200000"], ...savingsTerms] },
  { tool: "Ahorro y metas", field: "Aporte mensual", setup: [["fill", "Capital inicial", "1000000"], ...savingsTerms] },
  { tool: "Ahorro y metas", field: "Meta de ahorro", setup: [["select", "¿Qué quieres calcular?", "meta"], ...savingsTerms] },
];
