// The research records of the municipalities beyond the four written by hand: one
// data file per municipality under research/, listed in register order by
// research/index.json. Research that is done replaces a file; the code stays.
// None of it enters a calculation: each record becomes a standard pending rule set.
import type { IcaResearchRecord } from "./ica_types";
import orden from "./research/index.json";

const files = import.meta.glob<IcaResearchRecord>("./research/[0-9]*.json", { eager: true, import: "default" });

export const researchRecords: readonly IcaResearchRecord[] = orden.map((dane) => {
  const registro = files[`./research/${dane}.json`];
  if (registro === undefined) throw new Error(`Falta el registro de investigación ${dane}`);
  return registro;
});
