// The header that names, dates and signs off each national withholding rule set.

export interface RuleSetHeader {
  id: string;
  version: string;
  /** First date the rule set covers; absent when no date limit applies. */
  efectivoDesde?: string;
  revisadoPor: string;
  revisadoEl: string;
}
