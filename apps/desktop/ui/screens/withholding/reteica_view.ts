// What the ReteICA tab says about the municipality: the options of its picker,
// the municipality a profile suggests, and the hint that joins the suggestion,
// the profile's places not yet loaded and whether the chosen one can be calculated.
import type { TaxProfileView } from "../../withholding/profiles";
import { listaMunicipiosIca, municipiosDelPerfil, type IcaMunicipalityOption } from "../../municipal/ica_register";

export const icaMunicipalityOptions: readonly IcaMunicipalityOption[] = listaMunicipiosIca();

export function municipalityOptionText(m: IcaMunicipalityOption): string {
  return `${m.municipio} · ${m.departamento}${m.verificado ? "" : " — sin parametrización verificada"}`;
}

/** The DANE code of the profile's first known municipality, or the current choice kept. */
export function municipalityForProfile(perfil: TaxProfileView | undefined, current: string): string {
  return municipiosDelPerfil(perfil).conocidos[0]?.daneCode ?? current;
}

export function municipalityHint(perfil: TaxProfileView | undefined, municipio: string, list: readonly IcaMunicipalityOption[] = icaMunicipalityOptions): string {
  const { conocidos, desconocidos } = municipiosDelPerfil(perfil);
  const chosen = list.find((m) => m.daneCode === municipio);
  return [
    conocidos.length > 0 ? "Sugerido del perfil. " : "",
    desconocidos.length > 0 ? `El perfil declara ${desconocidos.join(" y ")}: ZUNDA todavía no lo tiene cargado. ` : "",
    chosen !== undefined && !chosen.verificado ? "Este municipio aún no se puede calcular." : `${list.length} municipios cargados.`,
  ].join("");
}
