// Addresses of the official publications the withholding catalogues cite (the
// statute articles carry the rule core's own). No screen opens them; they travel
// with each source so that a reader can check it.

const normograma = "https://normograma.dian.gov.co/dian/compilacion/docs/";

export const links = {
  documentoDian: (page: string): string => `${normograma}${page}.htm`,
  consejoDeEstado: "https://www.consejodeestado.gov.co/",
  comunicadosDian: "https://www.dian.gov.co/Prensa/Paginas/NG-Comunicados-de-Prensa.aspx",
  normativaAndina: "https://www.comunidadandina.org/normativa-andina/",
  conveniosDian: "https://www.dian.gov.co/normatividad/convenios/Paginas/ConveniosTributariosInternacionales.aspx",
} as const;
