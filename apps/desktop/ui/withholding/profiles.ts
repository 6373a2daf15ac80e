// Tax profiles as the withholding screens use them: the payer's withholding
// roles and SIMPLE regime, read once from the profile instead of asked again.
import type { TriState } from "../rules";
import { object_or_empty, text_of } from "../base/format";
import type { Registro } from "../base/records_model";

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
  return partes.map(text_of).filter((p) => p !== "").join(separador);
}

function municipios(d: Readonly<Record<string, unknown>>): string[] {
  const lista = Array.isArray(d.municipalities) ? d.municipalities : d.municipality !== undefined ? [d.municipality] : [];
  return lista
    .map((m) => {
      const lugar = object_or_empty(m);
      return unir([lugar.name, lugar.department], ", ");
    })
    .filter((t) => t !== "");
}

export function perfilesTributarios(registros: readonly Pick<Registro, "id" | "tipo" | "d">[]): TaxProfileView[] {
  return registros
    .filter((r) => r.tipo === "tax_profile")
    .map((r) => {
      const d = object_or_empty(r.d);
      const roles = object_or_empty(d.withholdingRoles);
      const actividad = object_or_empty(d.primaryActivity);
      return {
        id: text_of(d.id) || r.id,
        nombre: text_of(d.legalName) || text_of(d.displayName) || "Perfil tributario",
        documento: text_of(d.documentNumber),
        agenteRenta: rol(roles.incomeTaxAgent),
        simple: rol(object_or_empty(d.taxRegime).simpleTaxpayer),
        agenteIva: rol(roles.vatWithholdingAgent),
        agenteIca: rol(roles.icaWithholdingAgent),
        municipios: municipios(d),
        actividad: unir([actividad.ciiuCode, actividad.name], " · "),
      };
    });
}
