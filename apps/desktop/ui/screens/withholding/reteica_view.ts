// What the ReteICA tab says about the municipality: the options of its picker,
// the municipality a profile suggests, and the hint that joins the suggestion,
// the profile's places not yet loaded and whether the chosen one can be calculated.
import type { TaxProfileView } from "../../withholding/profiles";
import { listaMunicipiosIca, municipiosDelPerfil, type OpcionMunicipioIca } from "../../municipal/ica_register";

export const municipiosIcaLista: readonly OpcionMunicipioIca[] = listaMunicipiosIca();

export function textoOpcionMunicipio(m: OpcionMunicipioIca): string {
  return `${m.municipio} · ${m.departamento}${m.verificado ? "" : " — sin parametrización verificada"}`;
}

/** The DANE code of the profile's first known municipality, or the current choice kept. */
export function municipioAlElegirPerfil(perfil: TaxProfileView | undefined, actual: string): string {
  return municipiosDelPerfil(perfil).conocidos[0]?.daneCode ?? actual;
}

export function pistaMunicipio(perfil: TaxProfileView | undefined, municipio: string, lista: readonly OpcionMunicipioIca[] = municipiosIcaLista): string {
  const { conocidos, desconocidos } = municipiosDelPerfil(perfil);
  const elegido = lista.find((m) => m.daneCode === municipio);
  return [
    conocidos.length > 0 ? "Sugerido del perfil. " : "",
    desconocidos.length > 0 ? `El perfil declara ${desconocidos.join(" y ")}: ZUNDA todavía no lo tiene cargado. ` : "",
    elegido !== undefined && !elegido.verificado ? "Este municipio aún no se puede calcular." : `${lista.length} municipios cargados.`,
  ].join("");
}
