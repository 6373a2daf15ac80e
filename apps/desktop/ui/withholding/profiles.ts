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
function rol(valor: unknown): TriState {
  return valor === "yes" || valor === "no" ? valor : "unknown";
}

function unir(partes: unknown[], separador: string): string {
  return partes.map(textOf).filter((p) => p !== "").join(separador);
}

function municipios(d: Readonly<Record<string, unknown>>): string[] {
  const lista = Array.isArray(d.municipalities) ? d.municipalities : d.municipality !== undefined ? [d.municipality] : [];
  return lista
    .map((m) => {
      const lugar = objectOrEmpty(m);
      return unir([lugar.name, lugar.department], ", ");
    })
    .filter((t) => t !== "");
}

export function perfilesTributarios(registros: readonly Pick<SectionRecord, "id" | "tipo" | "d">[]): TaxProfileView[] {
  return registros
    .filter((r) => r.tipo === "tax_profile")
    .map((r) => {
      const d = objectOrEmpty(r.d);
      const roles = objectOrEmpty(d.withholdingRoles);
      const actividad = objectOrEmpty(d.primaryActivity);
      return {
        id: textOf(d.id) || r.id,
        nombre: textOf(d.legalName) || textOf(d.displayName) || "Perfil tributario",
        documento: textOf(d.documentNumber),
        agenteRenta: rol(roles.incomeTaxAgent),
        simple: rol(objectOrEmpty(d.taxRegime).simpleTaxpayer),
        agenteIva: rol(roles.vatWithholdingAgent),
        agenteIca: rol(roles.icaWithholdingAgent),
        municipios: municipios(d),
        actividad: unir([actividad.ciiuCode, actividad.name], " · "),
      };
    });
}
