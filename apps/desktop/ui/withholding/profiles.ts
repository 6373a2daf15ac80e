// Tax profiles as the withholding screens use them: the payer's withholding
// roles and SIMPLE regime, read once from the profile instead of asked again.
import type { TriState } from "../rules";
import { objectOrEmpty, textOf } from "../base/format";
import type { SectionRecord } from "../base/records_model";

export interface TaxProfileView {
  id: string;
  nombre: string;
  documento: string;
  agenteRenta: TriState;
  simple: TriState;
  agenteIva: TriState;
  agenteIca: TriState;
  municipios: string[];
  actividad: string;
}

// Only an explicit yes or no is a role; anything else leaves the question open.
function role(valor: unknown): TriState {
  return valor === "yes" || valor === "no" ? valor : "unknown";
}

function joinParts(parts: unknown[], separator: string): string {
  return parts.map(textOf).filter((p) => p !== "").join(separator);
}

function municipios(d: Readonly<Record<string, unknown>>): string[] {
  const list = Array.isArray(d.municipalities) ? d.municipalities : d.municipality !== undefined ? [d.municipality] : [];
  return list
    .map((m) => {
      const place = objectOrEmpty(m);
      return joinParts([place.name, place.department], ", ");
    })
    .filter((t) => t !== "");
}

export function perfilesTributarios(registros: readonly Pick<SectionRecord, "id" | "tipo" | "d">[]): TaxProfileView[] {
  return registros
    .filter((r) => r.tipo === "tax_profile")
    .map((r) => {
      const d = objectOrEmpty(r.d);
      const roles = objectOrEmpty(d.withholdingRoles);
      const activity = objectOrEmpty(d.primaryActivity);
      return {
        id: textOf(d.id) || r.id,
        nombre: textOf(d.legalName) || textOf(d.displayName) || "Perfil tributario",
        documento: textOf(d.documentNumber),
        agenteRenta: role(roles.incomeTaxAgent),
        simple: role(objectOrEmpty(d.taxRegime).simpleTaxpayer),
        agenteIva: role(roles.vatWithholdingAgent),
        agenteIca: role(roles.icaWithholdingAgent),
        municipios: municipios(d),
        actividad: joinParts([activity.ciiuCode, activity.name], " · "),
      };
    });
}
