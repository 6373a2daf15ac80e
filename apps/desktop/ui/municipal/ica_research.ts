// The research records of the municipalities beyond the four written by hand:
// what automatic reading found in each one's norms, and what a person must still
// check. They become standard pending rule sets; none of it enters a calculation.
import type { IcaResearchRecord } from "./ica_types";

// The four standard points, open in many records and always listed first, in this order.
const BASE_MINIMA = "Base mínima de retención vigente (en UVT o pesos) leída del texto oficial.";
const TARIFA = "Tarifa de retención: fija o tabla por actividad, con su fuente oficial.";
const AGENTES = "Lista de agentes de retención de ICA.";
const CONTRASTE = "Contraste de lo anterior contra el documento oficial por una persona (hoy solo hay lecturas automáticas).";

export const registrosInvestigacion: readonly IcaResearchRecord[] = [
  {
    dane: "68001", municipio: "Bucaramanga", departamento: "Santander", alias: ["bucaramanga"], desde: "2021-02-11",
    fuentes: [
      { id: "ica-68001-1", referencia: "Estatuto tributario de Bucaramanga", titulo: "Estatuto tributario de Bucaramanga", autoridad: "Fuente oficial: www.bucaramanga.gov.co", url: "https://www.bucaramanga.gov.co/" },
      { id: "ica-68001-2", referencia: "Calendario tributario 2026 de Bucaramanga", titulo: "Calendario tributario 2026 de Bucaramanga", autoridad: "Fuente oficial: www.bucaramanga.gov.co", url: "https://www.bucaramanga.gov.co/" },
      { id: "ica-68001-3", referencia: "Decreto reglamentario de la retención de ICA en Bucaramanga", titulo: "Decreto reglamentario de la retención de ICA en Bucaramanga", autoridad: "Fuente oficial: www.bucaramanga.gov.co", url: "https://www.bucaramanga.gov.co/" },
      { id: "ica-68001-4", referencia: "Resolución de agentes de retención de ICA de Bucaramanga", titulo: "Resolución de agentes de retención de ICA de Bucaramanga", autoridad: "Fuente oficial: www.bucaramanga.gov.co", url: "https://www.bucaramanga.gov.co/" },
    ],
    hechos: [
      { dato: "Norma relacionada", valor: "Estatuto de rentas de Bucaramanga citado en «Estatuto tributario de Bucaramanga»; número, fecha y vigencia por confirmar en el texto oficial.", fuente: "ica-68001-1", verif: "resumen_por_contrastar" },
      { dato: "Base mínima de retención", valor: "La fuente menciona una base mínima de retención; su valor y su unidad no se leyeron del texto oficial.", fuente: "ica-68001-2", verif: "resumen_por_contrastar" },
      { dato: "Agentes de retención de ICA", valor: "La fuente trae un artículo sobre los agentes de retención de ICA; la lista no se contrastó.", fuente: "ica-68001-3", verif: "resumen_por_contrastar" },
      { dato: "Tarifa de retención", valor: "La fuente remite a la tarifa de ICA de la actividad del proveedor; la tabla por actividad no se cargó.", fuente: "ica-68001-4", verif: "resumen_por_contrastar" },
      { dato: "Calendario ICA 2026", valor: "La fuente publica el calendario de ICA y ReteICA para 2026; sus fechas están en el calendario municipal.", fuente: "ica-68001-1", verif: "resumen_por_contrastar" },
      { dato: "Vigencia de lo leído", valor: "Parte de lo leído es anterior a 2026; falta confirmar que siga vigente.", fuente: "ica-68001-2", verif: "resumen_por_contrastar" },
      { dato: "Exclusión o regla de no retención", valor: "La fuente trae casos en que no se practica retención; su alcance exacto no se contrastó.", fuente: "ica-68001-3", verif: "resumen_por_contrastar" },
      { dato: "Dónde se leyó", valor: "Publicado en www.bucaramanga.gov.co, sitio de la alcaldía.", fuente: "ica-68001-4", verif: "resumen_por_contrastar" },
      { dato: "Norma base consultada", valor: "Se consultó «Estatuto tributario de Bucaramanga»; la lectura no alcanzó el capítulo de retención de ICA completo.", fuente: "ica-68001-1", verif: "resumen_por_contrastar" },
      { dato: "Norma relacionada", valor: "Estatuto de rentas de Bucaramanga citado en «Calendario tributario 2026 de Bucaramanga»; número, fecha y vigencia por confirmar en el texto oficial.", fuente: "ica-68001-2", verif: "resumen_por_contrastar" },
      { dato: "Norma relacionada", valor: "Estatuto de rentas de Bucaramanga citado en «Decreto reglamentario de la retención de ICA en Bucaramanga»; número, fecha y vigencia por confirmar en el texto oficial.", fuente: "ica-68001-3", verif: "resumen_por_contrastar" },
      { dato: "Norma relacionada", valor: "Estatuto de rentas de Bucaramanga citado en «Resolución de agentes de retención de ICA de Bucaramanga»; número, fecha y vigencia por confirmar en el texto oficial.", fuente: "ica-68001-4", verif: "resumen_por_contrastar" },
    ],
    pendientes: [
      CONTRASTE,
      "Texto oficial y vigente del estatuto tributario de Bucaramanga, con sus modificaciones.",
      "Exclusiones de retención y tratamiento de los contribuyentes del SIMPLE en Bucaramanga.",
      "Periodicidad de la declaración de ReteICA en 2026 (mensual o bimestral).",
      "Si Bucaramanga tiene un sistema de autorretención o de retención por pagos con tarjeta.",
      "Qué base toma la retención: valor antes de IVA, pagos parciales y anticipos.",
      "Si los acuerdos municipales de 2025 y 2026 cambiaron el régimen de retención.",
    ],
  },
  {
    dane: "68276", municipio: "Floridablanca", departamento: "Santander", alias: ["floridablanca"], desde: "2026-01-01",
    fuentes: [
      { id: "ica-68276-1", referencia: "Estatuto tributario de Floridablanca", titulo: "Estatuto tributario de Floridablanca", autoridad: "Fuente oficial: www.floridablanca.gov.co", url: "https://www.floridablanca.gov.co/" },
    ],
    hechos: [
      { dato: "Norma relacionada", valor: "Estatuto de rentas de Floridablanca citado en «Estatuto tributario de Floridablanca»; número, fecha y vigencia por confirmar en el texto oficial.", fuente: "ica-68276-1", verif: "resumen_por_contrastar" },
    ],
    pendientes: [
      BASE_MINIMA,
      TARIFA,
      AGENTES,
      CONTRASTE,
      "Texto oficial y vigente del estatuto tributario de Floridablanca, con sus modificaciones.",
      "Exclusiones de retención y tratamiento de los contribuyentes del SIMPLE en Floridablanca.",
      "Periodicidad de la declaración de ReteICA en 2026 (mensual o bimestral).",
    ],
  },
  {
    dane: "54001", municipio: "Cúcuta", departamento: "Norte de Santander", alias: ["cucuta"], desde: "2026-05-08",
    fuentes: [
      { id: "ica-54001-1", referencia: "Estatuto tributario de Cúcuta", titulo: "Estatuto tributario de Cúcuta", autoridad: "Fuente oficial: www.cucuta.gov.co", url: "https://www.cucuta.gov.co/" },
      { id: "ica-54001-2", referencia: "Calendario tributario 2026 de Cúcuta", titulo: "Calendario tributario 2026 de Cúcuta", autoridad: "Fuente oficial: www.cucuta.gov.co", url: "https://www.cucuta.gov.co/" },
    ],
    hechos: [
      { dato: "Norma relacionada", valor: "Estatuto de rentas de Cúcuta citado en «Estatuto tributario de Cúcuta»; número, fecha y vigencia por confirmar en el texto oficial.", fuente: "ica-54001-1", verif: "resumen_por_contrastar" },
      { dato: "Agentes de retención de ICA", valor: "La fuente trae un artículo sobre los agentes de retención de ICA; la lista no se contrastó.", fuente: "ica-54001-2", verif: "resumen_por_contrastar" },
      { dato: "Tarifa de retención", valor: "La fuente remite a la tarifa de ICA de la actividad del proveedor; la tabla por actividad no se cargó.", fuente: "ica-54001-1", verif: "resumen_por_contrastar" },
      { dato: "Exclusión o regla de no retención", valor: "La fuente trae casos en que no se practica retención; su alcance exacto no se contrastó.", fuente: "ica-54001-2", verif: "resumen_por_contrastar" },
      { dato: "Dónde se leyó", valor: "Publicado en www.cucuta.gov.co, sitio de la alcaldía.", fuente: "ica-54001-1", verif: "resumen_por_contrastar" },
    ],
    pendientes: [
      BASE_MINIMA,
      CONTRASTE,
      "Texto oficial y vigente del estatuto tributario de Cúcuta, con sus modificaciones.",
      "Exclusiones de retención y tratamiento de los contribuyentes del SIMPLE en Cúcuta.",
      "Periodicidad de la declaración de ReteICA en 2026 (mensual o bimestral).",
      "Si Cúcuta tiene un sistema de autorretención o de retención por pagos con tarjeta.",
      "Qué base toma la retención: valor antes de IVA, pagos parciales y anticipos.",
    ],
  },
  {
    dane: "15001", municipio: "Tunja", departamento: "Boyacá", alias: ["tunja"], desde: "2026-01-01",
    fuentes: [
      { id: "ica-15001-1", referencia: "Estatuto tributario de Tunja", titulo: "Estatuto tributario de Tunja", autoridad: "Fuente oficial: www.tunja.gov.co", url: "https://www.tunja.gov.co/" },
    ],
    hechos: [
      { dato: "Norma relacionada", valor: "Estatuto de rentas de Tunja citado en «Estatuto tributario de Tunja»; número, fecha y vigencia por confirmar en el texto oficial.", fuente: "ica-15001-1", verif: "resumen_por_contrastar" },
    ],
    pendientes: [
      BASE_MINIMA,
      TARIFA,
      AGENTES,
      CONTRASTE,
      "Texto oficial y vigente del estatuto tributario de Tunja, con sus modificaciones.",
      "Exclusiones de retención y tratamiento de los contribuyentes del SIMPLE en Tunja.",
    ],
  },
  {
    dane: "15238", municipio: "Duitama", departamento: "Boyacá", alias: ["duitama"], desde: "2026-01-01",
    fuentes: [],
    hechos: [],
    pendientes: [
      BASE_MINIMA,
      TARIFA,
      AGENTES,
      CONTRASTE,
      "Texto oficial y vigente del estatuto tributario de Duitama, con sus modificaciones.",
      "Exclusiones de retención y tratamiento de los contribuyentes del SIMPLE en Duitama.",
    ],
  },
  {
    dane: "15759", municipio: "Sogamoso", departamento: "Boyacá", alias: ["sogamoso"], desde: "2026-01-01",
    fuentes: [
      { id: "ica-15759-1", referencia: "Estatuto tributario de Sogamoso", titulo: "Estatuto tributario de Sogamoso", autoridad: "Fuente oficial: www.sogamoso.gov.co", url: "https://www.sogamoso.gov.co/" },
      { id: "ica-15759-2", referencia: "Calendario tributario 2026 de Sogamoso", titulo: "Calendario tributario 2026 de Sogamoso", autoridad: "Fuente oficial: www.sogamoso.gov.co", url: "https://www.sogamoso.gov.co/" },
      { id: "ica-15759-3", referencia: "Decreto reglamentario de la retención de ICA en Sogamoso", titulo: "Decreto reglamentario de la retención de ICA en Sogamoso", autoridad: "Fuente oficial: www.sogamoso.gov.co", url: "https://www.sogamoso.gov.co/" },
    ],
    hechos: [
      { dato: "Norma relacionada", valor: "Estatuto de rentas de Sogamoso citado en «Estatuto tributario de Sogamoso»; número, fecha y vigencia por confirmar en el texto oficial.", fuente: "ica-15759-1", verif: "resumen_por_contrastar" },
      { dato: "Tarifa de retención", valor: "La fuente remite a la tarifa de ICA de la actividad del proveedor; la tabla por actividad no se cargó.", fuente: "ica-15759-2", verif: "resumen_por_contrastar" },
      { dato: "Exclusión o regla de no retención", valor: "La fuente trae casos en que no se practica retención; su alcance exacto no se contrastó.", fuente: "ica-15759-3", verif: "resumen_por_contrastar" },
      { dato: "Dónde se leyó", valor: "Publicado en www.sogamoso.gov.co, sitio de la alcaldía.", fuente: "ica-15759-1", verif: "resumen_por_contrastar" },
      { dato: "Norma base consultada", valor: "Se consultó «Calendario tributario 2026 de Sogamoso»; la lectura no alcanzó el capítulo de retención de ICA completo.", fuente: "ica-15759-2", verif: "resumen_por_contrastar" },
    ],
    pendientes: [
      BASE_MINIMA,
      CONTRASTE,
      "Texto oficial y vigente del estatuto tributario de Sogamoso, con sus modificaciones.",
      "Exclusiones de retención y tratamiento de los contribuyentes del SIMPLE en Sogamoso.",
      "Periodicidad de la declaración de ReteICA en 2026 (mensual o bimestral).",
      "Si Sogamoso tiene un sistema de autorretención o de retención por pagos con tarjeta.",
    ],
  },
  {
    dane: "66001", municipio: "Pereira", departamento: "Risaralda", alias: ["pereira"], desde: "2026-01-01",
    fuentes: [
      { id: "ica-66001-1", referencia: "Estatuto tributario de Pereira", titulo: "Estatuto tributario de Pereira", autoridad: "Fuente oficial: www.pereira.gov.co", url: "https://www.pereira.gov.co/" },
      { id: "ica-66001-2", referencia: "Calendario tributario 2026 de Pereira", titulo: "Calendario tributario 2026 de Pereira", autoridad: "Fuente oficial: www.pereira.gov.co", url: "https://www.pereira.gov.co/" },
    ],
    hechos: [
      { dato: "Norma relacionada", valor: "Estatuto de rentas de Pereira citado en «Estatuto tributario de Pereira»; número, fecha y vigencia por confirmar en el texto oficial.", fuente: "ica-66001-1", verif: "resumen_por_contrastar" },
      { dato: "Exclusión o regla de no retención", valor: "La fuente trae casos en que no se practica retención; su alcance exacto no se contrastó.", fuente: "ica-66001-2", verif: "resumen_por_contrastar" },
      { dato: "Dónde se leyó", valor: "Publicado en www.pereira.gov.co, sitio de la alcaldía.", fuente: "ica-66001-1", verif: "resumen_por_contrastar" },
      { dato: "Norma base consultada", valor: "Se consultó «Calendario tributario 2026 de Pereira»; la lectura no alcanzó el capítulo de retención de ICA completo.", fuente: "ica-66001-2", verif: "resumen_por_contrastar" },
    ],
    pendientes: [
      BASE_MINIMA,
      AGENTES,
      CONTRASTE,
      "Texto oficial y vigente del estatuto tributario de Pereira, con sus modificaciones.",
      "Exclusiones de retención y tratamiento de los contribuyentes del SIMPLE en Pereira.",
      "Periodicidad de la declaración de ReteICA en 2026 (mensual o bimestral).",
    ],
  },
  {
    dane: "66170", municipio: "Dosquebradas", departamento: "Risaralda", alias: ["dosquebradas"], desde: "2026-01-01",
    fuentes: [
      { id: "ica-66170-1", referencia: "Estatuto tributario de Dosquebradas", titulo: "Estatuto tributario de Dosquebradas", autoridad: "Fuente oficial: www.dosquebradas.gov.co", url: "https://www.dosquebradas.gov.co/" },
    ],
    hechos: [
      { dato: "Norma relacionada", valor: "Estatuto de rentas de Dosquebradas citado en «Estatuto tributario de Dosquebradas»; número, fecha y vigencia por confirmar en el texto oficial.", fuente: "ica-66170-1", verif: "resumen_por_contrastar" },
    ],
    pendientes: [
      BASE_MINIMA,
      TARIFA,
      AGENTES,
      CONTRASTE,
      "Texto oficial y vigente del estatuto tributario de Dosquebradas, con sus modificaciones.",
      "Exclusiones de retención y tratamiento de los contribuyentes del SIMPLE en Dosquebradas.",
      "Periodicidad de la declaración de ReteICA en 2026 (mensual o bimestral).",
    ],
  },
  {
    dane: "17001", municipio: "Manizales", departamento: "Caldas", alias: ["manizales"], desde: "2026-01-01",
    fuentes: [
      { id: "ica-17001-1", referencia: "Estatuto tributario de Manizales", titulo: "Estatuto tributario de Manizales", autoridad: "Fuente oficial: www.manizales.gov.co", url: "https://www.manizales.gov.co/" },
      { id: "ica-17001-2", referencia: "Calendario tributario 2026 de Manizales", titulo: "Calendario tributario 2026 de Manizales", autoridad: "Fuente oficial: www.manizales.gov.co", url: "https://www.manizales.gov.co/" },
    ],
    hechos: [
      { dato: "Norma relacionada", valor: "Estatuto de rentas de Manizales citado en «Estatuto tributario de Manizales»; número, fecha y vigencia por confirmar en el texto oficial.", fuente: "ica-17001-1", verif: "resumen_por_contrastar" },
      { dato: "Norma base consultada", valor: "Se consultó «Calendario tributario 2026 de Manizales»; la lectura no alcanzó el capítulo de retención de ICA completo.", fuente: "ica-17001-2", verif: "resumen_por_contrastar" },
    ],
    pendientes: [
      BASE_MINIMA,
      TARIFA,
      AGENTES,
      CONTRASTE,
      "Texto oficial y vigente del estatuto tributario de Manizales, con sus modificaciones.",
      "Exclusiones de retención y tratamiento de los contribuyentes del SIMPLE en Manizales.",
      "Periodicidad de la declaración de ReteICA en 2026 (mensual o bimestral).",
    ],
  },
  {
    dane: "63001", municipio: "Armenia", departamento: "Quindío", alias: ["armenia"], desde: "2026-01-01",
    fuentes: [
      { id: "ica-63001-1", referencia: "Estatuto tributario de Armenia", titulo: "Estatuto tributario de Armenia", autoridad: "Fuente oficial: www.armenia.gov.co", url: "https://www.armenia.gov.co/" },
      { id: "ica-63001-2", referencia: "Calendario tributario 2026 de Armenia", titulo: "Calendario tributario 2026 de Armenia", autoridad: "Fuente oficial: www.armenia.gov.co", url: "https://www.armenia.gov.co/" },
      { id: "ica-63001-3", referencia: "Decreto reglamentario de la retención de ICA en Armenia", titulo: "Decreto reglamentario de la retención de ICA en Armenia", autoridad: "Fuente oficial: www.armenia.gov.co", url: "https://www.armenia.gov.co/" },
    ],
    hechos: [
      { dato: "Norma relacionada", valor: "Estatuto de rentas de Armenia citado en «Estatuto tributario de Armenia»; número, fecha y vigencia por confirmar en el texto oficial.", fuente: "ica-63001-1", verif: "resumen_por_contrastar" },
      { dato: "Agentes de retención de ICA", valor: "La fuente trae un artículo sobre los agentes de retención de ICA; la lista no se contrastó.", fuente: "ica-63001-2", verif: "resumen_por_contrastar" },
      { dato: "Tarifa de retención", valor: "La fuente remite a la tarifa de ICA de la actividad del proveedor; la tabla por actividad no se cargó.", fuente: "ica-63001-3", verif: "resumen_por_contrastar" },
      { dato: "Exclusión o regla de no retención", valor: "La fuente trae casos en que no se practica retención; su alcance exacto no se contrastó.", fuente: "ica-63001-1", verif: "resumen_por_contrastar" },
      { dato: "Dónde se leyó", valor: "Publicado en www.armenia.gov.co, sitio de la alcaldía.", fuente: "ica-63001-2", verif: "resumen_por_contrastar" },
      { dato: "Norma base consultada", valor: "Se consultó «Decreto reglamentario de la retención de ICA en Armenia»; la lectura no alcanzó el capítulo de retención de ICA completo.", fuente: "ica-63001-3", verif: "resumen_por_contrastar" },
    ],
    pendientes: [
      BASE_MINIMA,
      CONTRASTE,
      "Texto oficial y vigente del estatuto tributario de Armenia, con sus modificaciones.",
      "Exclusiones de retención y tratamiento de los contribuyentes del SIMPLE en Armenia.",
      "Periodicidad de la declaración de ReteICA en 2026 (mensual o bimestral).",
      "Si Armenia tiene un sistema de autorretención o de retención por pagos con tarjeta.",
    ],
  },
  {
    dane: "73001", municipio: "Ibagué", departamento: "Tolima", alias: ["ibague"], desde: "2026-01-01",
    fuentes: [],
    hechos: [],
    pendientes: [
      BASE_MINIMA,
      TARIFA,
      AGENTES,
      CONTRASTE,
      "Texto oficial y vigente del estatuto tributario de Ibagué, con sus modificaciones.",
      "Exclusiones de retención y tratamiento de los contribuyentes del SIMPLE en Ibagué.",
    ],
  },
  {
    dane: "41001", municipio: "Neiva", departamento: "Huila", alias: ["neiva"], desde: "2026-01-01",
    fuentes: [
      { id: "ica-41001-1", referencia: "Estatuto tributario de Neiva", titulo: "Estatuto tributario de Neiva", autoridad: "Fuente oficial: www.neiva.gov.co", url: "https://www.neiva.gov.co/" },
      { id: "ica-41001-2", referencia: "Calendario tributario 2026 de Neiva", titulo: "Calendario tributario 2026 de Neiva", autoridad: "Fuente oficial: www.neiva.gov.co", url: "https://www.neiva.gov.co/" },
    ],
    hechos: [
      { dato: "Norma relacionada", valor: "Estatuto de rentas de Neiva citado en «Estatuto tributario de Neiva»; número, fecha y vigencia por confirmar en el texto oficial.", fuente: "ica-41001-1", verif: "resumen_por_contrastar" },
      { dato: "Dónde se leyó", valor: "Publicado en www.neiva.gov.co, sitio de la alcaldía.", fuente: "ica-41001-2", verif: "resumen_por_contrastar" },
      { dato: "Norma base consultada", valor: "Se consultó «Estatuto tributario de Neiva»; la lectura no alcanzó el capítulo de retención de ICA completo.", fuente: "ica-41001-1", verif: "resumen_por_contrastar" },
      { dato: "Norma base consultada", valor: "Se consultó «Calendario tributario 2026 de Neiva»; la lectura no alcanzó el capítulo de retención de ICA completo.", fuente: "ica-41001-2", verif: "resumen_por_contrastar" },
    ],
    pendientes: [
      BASE_MINIMA,
      AGENTES,
      CONTRASTE,
      "Texto oficial y vigente del estatuto tributario de Neiva, con sus modificaciones.",
      "Exclusiones de retención y tratamiento de los contribuyentes del SIMPLE en Neiva.",
      "Periodicidad de la declaración de ReteICA en 2026 (mensual o bimestral).",
    ],
  },
  {
    dane: "50001", municipio: "Villavicencio", departamento: "Meta", alias: ["villavicencio"], desde: "2026-01-01",
    fuentes: [
      { id: "ica-50001-1", referencia: "Estatuto tributario de Villavicencio", titulo: "Estatuto tributario de Villavicencio", autoridad: "Fuente oficial: www.villavicencio.gov.co", url: "https://www.villavicencio.gov.co/" },
    ],
    hechos: [
      { dato: "Norma relacionada", valor: "Estatuto de rentas de Villavicencio citado en «Estatuto tributario de Villavicencio»; número, fecha y vigencia por confirmar en el texto oficial.", fuente: "ica-50001-1", verif: "resumen_por_contrastar" },
    ],
    pendientes: [
      BASE_MINIMA,
      TARIFA,
      AGENTES,
      CONTRASTE,
      "Texto oficial y vigente del estatuto tributario de Villavicencio, con sus modificaciones.",
    ],
  },
  {
    dane: "05266", municipio: "Envigado", departamento: "Antioquia", alias: ["envigado"], desde: "2026-01-01",
    fuentes: [
      { id: "ica-05266-1", referencia: "Estatuto tributario de Envigado", titulo: "Estatuto tributario de Envigado", autoridad: "Fuente oficial: www.envigado.gov.co", url: "https://www.envigado.gov.co/" },
      { id: "ica-05266-2", referencia: "Calendario tributario 2026 de Envigado", titulo: "Calendario tributario 2026 de Envigado", autoridad: "Fuente oficial: www.envigado.gov.co", url: "https://www.envigado.gov.co/" },
    ],
    hechos: [
      { dato: "Norma relacionada", valor: "Estatuto de rentas de Envigado citado en «Estatuto tributario de Envigado»; número, fecha y vigencia por confirmar en el texto oficial.", fuente: "ica-05266-1", verif: "resumen_por_contrastar" },
      { dato: "Norma base consultada", valor: "Se consultó «Calendario tributario 2026 de Envigado»; la lectura no alcanzó el capítulo de retención de ICA completo.", fuente: "ica-05266-2", verif: "resumen_por_contrastar" },
    ],
    pendientes: [
      BASE_MINIMA,
      TARIFA,
      AGENTES,
      CONTRASTE,
      "Texto oficial y vigente del estatuto tributario de Envigado, con sus modificaciones.",
      "Exclusiones de retención y tratamiento de los contribuyentes del SIMPLE en Envigado.",
      "Periodicidad de la declaración de ReteICA en 2026 (mensual o bimestral).",
    ],
  },
  {
    dane: "05360", municipio: "Itagüí", departamento: "Antioquia", alias: ["itagui"], desde: "2026-01-01",
    fuentes: [
      { id: "ica-05360-1", referencia: "Estatuto tributario de Itagüí", titulo: "Estatuto tributario de Itagüí", autoridad: "Fuente oficial: www.itagui.gov.co", url: "https://www.itagui.gov.co/" },
      { id: "ica-05360-2", referencia: "Calendario tributario 2026 de Itagüí", titulo: "Calendario tributario 2026 de Itagüí", autoridad: "Fuente oficial: www.itagui.gov.co", url: "https://www.itagui.gov.co/" },
      { id: "ica-05360-3", referencia: "Decreto reglamentario de la retención de ICA en Itagüí", titulo: "Decreto reglamentario de la retención de ICA en Itagüí", autoridad: "Fuente oficial: www.itagui.gov.co", url: "https://www.itagui.gov.co/" },
      { id: "ica-05360-4", referencia: "Resolución de agentes de retención de ICA de Itagüí", titulo: "Resolución de agentes de retención de ICA de Itagüí", autoridad: "Fuente oficial: www.itagui.gov.co", url: "https://www.itagui.gov.co/" },
      { id: "ica-05360-5", referencia: "Acuerdos municipales de rentas de Itagüí (2024-2026)", titulo: "Acuerdos municipales de rentas de Itagüí (2024-2026)", autoridad: "Fuente oficial: www.itagui.gov.co", url: "https://www.itagui.gov.co/" },
    ],
    hechos: [
      { dato: "Norma relacionada", valor: "Estatuto de rentas de Itagüí citado en «Estatuto tributario de Itagüí»; número, fecha y vigencia por confirmar en el texto oficial.", fuente: "ica-05360-1", verif: "resumen_por_contrastar" },
      { dato: "Exclusión o regla de no retención", valor: "La fuente trae casos en que no se practica retención; su alcance exacto no se contrastó.", fuente: "ica-05360-2", verif: "resumen_por_contrastar" },
      { dato: "Dónde se leyó", valor: "Publicado en www.itagui.gov.co, sitio de la alcaldía.", fuente: "ica-05360-3", verif: "resumen_por_contrastar" },
      { dato: "Norma base consultada", valor: "Se consultó «Resolución de agentes de retención de ICA de Itagüí»; la lectura no alcanzó el capítulo de retención de ICA completo.", fuente: "ica-05360-4", verif: "resumen_por_contrastar" },
      { dato: "Norma relacionada", valor: "Estatuto de rentas de Itagüí citado en «Acuerdos municipales de rentas de Itagüí (2024-2026)»; número, fecha y vigencia por confirmar en el texto oficial.", fuente: "ica-05360-5", verif: "resumen_por_contrastar" },
    ],
    pendientes: [
      BASE_MINIMA,
      AGENTES,
      CONTRASTE,
      "Texto oficial y vigente del estatuto tributario de Itagüí, con sus modificaciones.",
      "Exclusiones de retención y tratamiento de los contribuyentes del SIMPLE en Itagüí.",
      "Periodicidad de la declaración de ReteICA en 2026 (mensual o bimestral).",
      "Si Itagüí tiene un sistema de autorretención o de retención por pagos con tarjeta.",
    ],
  },
  {
    dane: "05088", municipio: "Bello", departamento: "Antioquia", alias: ["bello"], desde: "2026-01-01",
    fuentes: [
      { id: "ica-05088-1", referencia: "Estatuto tributario de Bello", titulo: "Estatuto tributario de Bello", autoridad: "Fuente oficial: www.bello.gov.co", url: "https://www.bello.gov.co/" },
    ],
    hechos: [
      { dato: "Norma relacionada", valor: "Estatuto de rentas de Bello citado en «Estatuto tributario de Bello»; número, fecha y vigencia por confirmar en el texto oficial.", fuente: "ica-05088-1", verif: "resumen_por_contrastar" },
    ],
    pendientes: [
      BASE_MINIMA,
      TARIFA,
      AGENTES,
      CONTRASTE,
      "Texto oficial y vigente del estatuto tributario de Bello, con sus modificaciones.",
      "Exclusiones de retención y tratamiento de los contribuyentes del SIMPLE en Bello.",
      "Periodicidad de la declaración de ReteICA en 2026 (mensual o bimestral).",
    ],
  },
  {
    dane: "05631", municipio: "Sabaneta", departamento: "Antioquia", alias: ["sabaneta"], desde: "2026-01-01",
    fuentes: [
      { id: "ica-05631-1", referencia: "Estatuto tributario de Sabaneta", titulo: "Estatuto tributario de Sabaneta", autoridad: "Fuente oficial: www.sabaneta.gov.co", url: "https://www.sabaneta.gov.co/" },
      { id: "ica-05631-2", referencia: "Calendario tributario 2026 de Sabaneta", titulo: "Calendario tributario 2026 de Sabaneta", autoridad: "Fuente oficial: www.sabaneta.gov.co", url: "https://www.sabaneta.gov.co/" },
    ],
    hechos: [
      { dato: "Norma relacionada", valor: "Estatuto de rentas de Sabaneta citado en «Estatuto tributario de Sabaneta»; número, fecha y vigencia por confirmar en el texto oficial.", fuente: "ica-05631-1", verif: "resumen_por_contrastar" },
      { dato: "Dónde se leyó", valor: "Publicado en www.sabaneta.gov.co, sitio de la alcaldía.", fuente: "ica-05631-2", verif: "resumen_por_contrastar" },
      { dato: "Norma base consultada", valor: "Se consultó «Estatuto tributario de Sabaneta»; la lectura no alcanzó el capítulo de retención de ICA completo.", fuente: "ica-05631-1", verif: "resumen_por_contrastar" },
      { dato: "Norma base consultada", valor: "Se consultó «Calendario tributario 2026 de Sabaneta»; la lectura no alcanzó el capítulo de retención de ICA completo.", fuente: "ica-05631-2", verif: "resumen_por_contrastar" },
    ],
    pendientes: [
      BASE_MINIMA,
      AGENTES,
      CONTRASTE,
      "Texto oficial y vigente del estatuto tributario de Sabaneta, con sus modificaciones.",
      "Exclusiones de retención y tratamiento de los contribuyentes del SIMPLE en Sabaneta.",
      "Periodicidad de la declaración de ReteICA en 2026 (mensual o bimestral).",
      "Si Sabaneta tiene un sistema de autorretención o de retención por pagos con tarjeta.",
    ],
  },
  {
    dane: "05615", municipio: "Rionegro", departamento: "Antioquia", alias: ["rionegro"], desde: "2026-01-01",
    fuentes: [
      { id: "ica-05615-1", referencia: "Estatuto tributario de Rionegro", titulo: "Estatuto tributario de Rionegro", autoridad: "Fuente oficial: www.rionegro.gov.co", url: "https://www.rionegro.gov.co/" },
    ],
    hechos: [
      { dato: "Norma relacionada", valor: "Estatuto de rentas de Rionegro citado en «Estatuto tributario de Rionegro»; número, fecha y vigencia por confirmar en el texto oficial.", fuente: "ica-05615-1", verif: "resumen_por_contrastar" },
    ],
    pendientes: [
      BASE_MINIMA,
      TARIFA,
      AGENTES,
      CONTRASTE,
      "Texto oficial y vigente del estatuto tributario de Rionegro, con sus modificaciones.",
      "Exclusiones de retención y tratamiento de los contribuyentes del SIMPLE en Rionegro.",
    ],
  },
  {
    dane: "05045", municipio: "Apartadó", departamento: "Antioquia", alias: ["apartado"], desde: "2026-01-01",
    fuentes: [
      { id: "ica-05045-1", referencia: "Estatuto tributario de Apartadó", titulo: "Estatuto tributario de Apartadó", autoridad: "Fuente oficial: www.apartado.gov.co", url: "https://www.apartado.gov.co/" },
    ],
    hechos: [
      { dato: "Norma relacionada", valor: "Estatuto de rentas de Apartadó citado en «Estatuto tributario de Apartadó»; número, fecha y vigencia por confirmar en el texto oficial.", fuente: "ica-05045-1", verif: "resumen_por_contrastar" },
    ],
    pendientes: [
      BASE_MINIMA,
      TARIFA,
      AGENTES,
      CONTRASTE,
      "Texto oficial y vigente del estatuto tributario de Apartadó, con sus modificaciones.",
      "Exclusiones de retención y tratamiento de los contribuyentes del SIMPLE en Apartadó.",
    ],
  },
  {
    dane: "05380", municipio: "La Estrella", departamento: "Antioquia", alias: ["la estrella"], desde: "2026-01-01",
    fuentes: [
      { id: "ica-05380-1", referencia: "Estatuto tributario de La Estrella", titulo: "Estatuto tributario de La Estrella", autoridad: "Fuente oficial: www.laestrella.gov.co", url: "https://www.laestrella.gov.co/" },
      { id: "ica-05380-2", referencia: "Calendario tributario 2026 de La Estrella", titulo: "Calendario tributario 2026 de La Estrella", autoridad: "Fuente oficial: www.laestrella.gov.co", url: "https://www.laestrella.gov.co/" },
    ],
    hechos: [
      { dato: "Norma relacionada", valor: "Estatuto de rentas de La Estrella citado en «Estatuto tributario de La Estrella»; número, fecha y vigencia por confirmar en el texto oficial.", fuente: "ica-05380-1", verif: "resumen_por_contrastar" },
      { dato: "Norma base consultada", valor: "Se consultó «Calendario tributario 2026 de La Estrella»; la lectura no alcanzó el capítulo de retención de ICA completo.", fuente: "ica-05380-2", verif: "resumen_por_contrastar" },
    ],
    pendientes: [
      BASE_MINIMA,
      TARIFA,
      AGENTES,
      CONTRASTE,
      "Texto oficial y vigente del estatuto tributario de La Estrella, con sus modificaciones.",
      "Exclusiones de retención y tratamiento de los contribuyentes del SIMPLE en La Estrella.",
      "Periodicidad de la declaración de ReteICA en 2026 (mensual o bimestral).",
    ],
  },
  {
    dane: "05129", municipio: "Caldas", departamento: "Antioquia", alias: ["caldas"], desde: "2026-01-01",
    fuentes: [
      { id: "ica-05129-1", referencia: "Estatuto tributario de Caldas", titulo: "Estatuto tributario de Caldas", autoridad: "Fuente oficial: www.caldas.gov.co", url: "https://www.caldas.gov.co/" },
    ],
    hechos: [
      { dato: "Norma relacionada", valor: "Estatuto de rentas de Caldas citado en «Estatuto tributario de Caldas»; número, fecha y vigencia por confirmar en el texto oficial.", fuente: "ica-05129-1", verif: "resumen_por_contrastar" },
    ],
    pendientes: [
      BASE_MINIMA,
      TARIFA,
      AGENTES,
      CONTRASTE,
      "Texto oficial y vigente del estatuto tributario de Caldas, con sus modificaciones.",
      "Exclusiones de retención y tratamiento de los contribuyentes del SIMPLE en Caldas.",
    ],
  },
  {
    dane: "08001", municipio: "Barranquilla", departamento: "Atlántico", alias: ["barranquilla"], desde: "2026-01-01",
    fuentes: [
      { id: "ica-08001-1", referencia: "Estatuto tributario de Barranquilla", titulo: "Estatuto tributario de Barranquilla", autoridad: "Fuente oficial: www.barranquilla.gov.co", url: "https://www.barranquilla.gov.co/" },
      { id: "ica-08001-2", referencia: "Calendario tributario 2026 de Barranquilla", titulo: "Calendario tributario 2026 de Barranquilla", autoridad: "Fuente oficial: www.barranquilla.gov.co", url: "https://www.barranquilla.gov.co/" },
      { id: "ica-08001-3", referencia: "Decreto reglamentario de la retención de ICA en Barranquilla", titulo: "Decreto reglamentario de la retención de ICA en Barranquilla", autoridad: "Fuente oficial: www.barranquilla.gov.co", url: "https://www.barranquilla.gov.co/" },
    ],
    hechos: [
      { dato: "Norma relacionada", valor: "Estatuto de rentas de Barranquilla citado en «Estatuto tributario de Barranquilla»; número, fecha y vigencia por confirmar en el texto oficial.", fuente: "ica-08001-1", verif: "resumen_por_contrastar" },
      { dato: "Norma base consultada", valor: "Se consultó «Calendario tributario 2026 de Barranquilla»; la lectura no alcanzó el capítulo de retención de ICA completo.", fuente: "ica-08001-2", verif: "resumen_por_contrastar" },
      { dato: "Norma base consultada", valor: "Se consultó «Decreto reglamentario de la retención de ICA en Barranquilla»; la lectura no alcanzó el capítulo de retención de ICA completo.", fuente: "ica-08001-3", verif: "resumen_por_contrastar" },
    ],
    pendientes: [
      BASE_MINIMA,
      TARIFA,
      AGENTES,
      CONTRASTE,
      "Texto oficial y vigente del estatuto tributario de Barranquilla, con sus modificaciones.",
      "Exclusiones de retención y tratamiento de los contribuyentes del SIMPLE en Barranquilla.",
    ],
  },
  {
    dane: "08758", municipio: "Soledad", departamento: "Atlántico", alias: ["soledad"], desde: "2026-01-01",
    fuentes: [
      { id: "ica-08758-1", referencia: "Estatuto tributario de Soledad", titulo: "Estatuto tributario de Soledad", autoridad: "Fuente oficial: www.soledad.gov.co", url: "https://www.soledad.gov.co/" },
      { id: "ica-08758-2", referencia: "Calendario tributario 2026 de Soledad", titulo: "Calendario tributario 2026 de Soledad", autoridad: "Fuente oficial: www.soledad.gov.co", url: "https://www.soledad.gov.co/" },
    ],
    hechos: [
      { dato: "Norma relacionada", valor: "Estatuto de rentas de Soledad citado en «Estatuto tributario de Soledad»; número, fecha y vigencia por confirmar en el texto oficial.", fuente: "ica-08758-1", verif: "resumen_por_contrastar" },
      { dato: "Norma base consultada", valor: "Se consultó «Calendario tributario 2026 de Soledad»; la lectura no alcanzó el capítulo de retención de ICA completo.", fuente: "ica-08758-2", verif: "resumen_por_contrastar" },
    ],
    pendientes: [
      BASE_MINIMA,
      TARIFA,
      AGENTES,
      CONTRASTE,
      "Texto oficial y vigente del estatuto tributario de Soledad, con sus modificaciones.",
      "Exclusiones de retención y tratamiento de los contribuyentes del SIMPLE en Soledad.",
      "Periodicidad de la declaración de ReteICA en 2026 (mensual o bimestral).",
    ],
  },
  {
    dane: "13001", municipio: "Cartagena de Indias", departamento: "Bolívar", alias: ["cartagena", "cartagena de indias"], desde: "2026-01-01",
    fuentes: [
      { id: "ica-13001-1", referencia: "Estatuto tributario distrital de Cartagena de Indias (2006)", titulo: "Estatuto tributario distrital de Cartagena de Indias (2006)", autoridad: "Fuente oficial: www.cartagena.gov.co", url: "https://www.cartagena.gov.co/" },
      { id: "ica-13001-2", referencia: "Proyecto de acuerdo de 2024 que modifica el estatuto tributario de Car", titulo: "Proyecto de acuerdo de 2024 que modifica el estatuto tributario de Cartagena", autoridad: "Fuente oficial: www.cartagena.gov.co", url: "https://www.cartagena.gov.co/" },
      { id: "ica-13001-3", referencia: "Decreto distrital de 2018 sobre el sistema de retención de ICA en Cart", titulo: "Decreto distrital de 2018 sobre el sistema de retención de ICA en Cartagena", autoridad: "Fuente oficial: www.cartagena.gov.co", url: "https://www.cartagena.gov.co/" },
    ],
    hechos: [
      { dato: "Norma relacionada", valor: "Proyecto de acuerdo de 2024 que modifica el estatuto tributario distrital; no consta que se haya aprobado.", fuente: "ica-13001-2", verif: "resumen_por_contrastar" },
      { dato: "Norma base consultada", valor: "Estatuto tributario distrital de 2006, leído en el sitio oficial del distrito.", fuente: "ica-13001-1", verif: "texto_oficial" },
      { dato: "Agentes de retención de ICA", valor: "El estatuto enumera los agentes de retención de ICA del distrito.", fuente: "ica-13001-1", verif: "texto_oficial" },
      { dato: "Base mínima de retención", valor: "Un cuarto del salario mínimo mensual, igual para compras y servicios; se retiene cuando la base es igual o superior.", fuente: "ica-13001-1", verif: "texto_oficial" },
      { dato: "Tarifa de retención", valor: "La tarifa de retención es la tarifa de ICA de la actividad del proveedor.", fuente: "ica-13001-1", verif: "texto_oficial" },
      { dato: "Tarifa de retención", valor: "Cuando la actividad no se puede establecer se aplica 10 por mil.", fuente: "ica-13001-1", verif: "texto_oficial" },
      { dato: "Dónde se leyó", valor: "El decreto de 2018 reglamenta el sistema de retención; se leyó un resumen.", fuente: "ica-13001-3", verif: "resumen_por_contrastar" },
    ],
    pendientes: [
      CONTRASTE,
      "Texto aprobado del proyecto de acuerdo de 2024 y si cambia la base mínima o la tarifa.",
      "Número y texto del decreto de 2018 que reglamenta la retención.",
      "Tabla de tarifas de ICA por actividad del estatuto, fila por fila.",
    ],
  },
  {
    dane: "47001", municipio: "Santa Marta", departamento: "Magdalena", alias: ["santa marta"], desde: "2026-01-01",
    fuentes: [
      { id: "ica-47001-1", referencia: "Estatuto tributario de Santa Marta", titulo: "Estatuto tributario de Santa Marta", autoridad: "Fuente oficial: www.santamarta.gov.co", url: "https://www.santamarta.gov.co/" },
    ],
    hechos: [
      { dato: "Norma relacionada", valor: "Estatuto de rentas de Santa Marta citado en «Estatuto tributario de Santa Marta»; número, fecha y vigencia por confirmar en el texto oficial.", fuente: "ica-47001-1", verif: "resumen_por_contrastar" },
    ],
    pendientes: [
      BASE_MINIMA,
      TARIFA,
      AGENTES,
      CONTRASTE,
      "Texto oficial y vigente del estatuto tributario de Santa Marta, con sus modificaciones.",
      "Exclusiones de retención y tratamiento de los contribuyentes del SIMPLE en Santa Marta.",
      "Periodicidad de la declaración de ReteICA en 2026 (mensual o bimestral).",
    ],
  },
  {
    dane: "23001", municipio: "Montería", departamento: "Córdoba", alias: ["monteria"], desde: "2026-01-01",
    fuentes: [
      { id: "ica-23001-1", referencia: "Estatuto tributario de Montería", titulo: "Estatuto tributario de Montería", autoridad: "Fuente oficial: www.monteria.gov.co", url: "https://www.monteria.gov.co/" },
    ],
    hechos: [
      { dato: "Norma relacionada", valor: "Estatuto de rentas de Montería citado en «Estatuto tributario de Montería»; número, fecha y vigencia por confirmar en el texto oficial.", fuente: "ica-23001-1", verif: "resumen_por_contrastar" },
    ],
    pendientes: [
      BASE_MINIMA,
      TARIFA,
      AGENTES,
      CONTRASTE,
      "Texto oficial y vigente del estatuto tributario de Montería, con sus modificaciones.",
      "Exclusiones de retención y tratamiento de los contribuyentes del SIMPLE en Montería.",
      "Periodicidad de la declaración de ReteICA en 2026 (mensual o bimestral).",
    ],
  },
  {
    dane: "20001", municipio: "Valledupar", departamento: "Cesar", alias: ["valledupar"], desde: "2026-01-01",
    fuentes: [
      { id: "ica-20001-1", referencia: "Estatuto tributario de Valledupar", titulo: "Estatuto tributario de Valledupar", autoridad: "Fuente oficial: www.valledupar.gov.co", url: "https://www.valledupar.gov.co/" },
      { id: "ica-20001-2", referencia: "Calendario tributario 2026 de Valledupar", titulo: "Calendario tributario 2026 de Valledupar", autoridad: "Fuente oficial: www.valledupar.gov.co", url: "https://www.valledupar.gov.co/" },
      { id: "ica-20001-3", referencia: "Decreto reglamentario de la retención de ICA en Valledupar", titulo: "Decreto reglamentario de la retención de ICA en Valledupar", autoridad: "Fuente oficial: www.valledupar.gov.co", url: "https://www.valledupar.gov.co/" },
      { id: "ica-20001-4", referencia: "Resolución de agentes de retención de ICA de Valledupar", titulo: "Resolución de agentes de retención de ICA de Valledupar", autoridad: "Fuente oficial: www.valledupar.gov.co", url: "https://www.valledupar.gov.co/" },
    ],
    hechos: [
      { dato: "Norma relacionada", valor: "Estatuto de rentas de Valledupar citado en «Estatuto tributario de Valledupar»; número, fecha y vigencia por confirmar en el texto oficial.", fuente: "ica-20001-1", verif: "resumen_por_contrastar" },
      { dato: "Norma base consultada", valor: "Se consultó «Calendario tributario 2026 de Valledupar»; la lectura no alcanzó el capítulo de retención de ICA completo.", fuente: "ica-20001-2", verif: "resumen_por_contrastar" },
      { dato: "Norma base consultada", valor: "Se consultó «Decreto reglamentario de la retención de ICA en Valledupar»; la lectura no alcanzó el capítulo de retención de ICA completo.", fuente: "ica-20001-3", verif: "resumen_por_contrastar" },
      { dato: "Norma base consultada", valor: "Se consultó «Resolución de agentes de retención de ICA de Valledupar»; la lectura no alcanzó el capítulo de retención de ICA completo.", fuente: "ica-20001-4", verif: "resumen_por_contrastar" },
    ],
    pendientes: [
      BASE_MINIMA,
      AGENTES,
      CONTRASTE,
      "Texto oficial y vigente del estatuto tributario de Valledupar, con sus modificaciones.",
      "Exclusiones de retención y tratamiento de los contribuyentes del SIMPLE en Valledupar.",
      "Periodicidad de la declaración de ReteICA en 2026 (mensual o bimestral).",
      "Si Valledupar tiene un sistema de autorretención o de retención por pagos con tarjeta.",
    ],
  },
  {
    dane: "70001", municipio: "Sincelejo", departamento: "Sucre", alias: ["sincelejo"], desde: "2026-01-01",
    fuentes: [
      { id: "ica-70001-1", referencia: "Estatuto tributario de Sincelejo", titulo: "Estatuto tributario de Sincelejo", autoridad: "Fuente oficial: www.sincelejo.gov.co", url: "https://www.sincelejo.gov.co/" },
    ],
    hechos: [
      { dato: "Norma relacionada", valor: "Estatuto de rentas de Sincelejo citado en «Estatuto tributario de Sincelejo»; número, fecha y vigencia por confirmar en el texto oficial.", fuente: "ica-70001-1", verif: "resumen_por_contrastar" },
      { dato: "Exclusión o regla de no retención", valor: "La fuente trae casos en que no se practica retención; su alcance exacto no se contrastó.", fuente: "ica-70001-1", verif: "resumen_por_contrastar" },
      { dato: "Dónde se leyó", valor: "Publicado en www.sincelejo.gov.co, sitio de la alcaldía.", fuente: "ica-70001-1", verif: "resumen_por_contrastar" },
      { dato: "Norma base consultada", valor: "Se consultó «Estatuto tributario de Sincelejo»; la lectura no alcanzó el capítulo de retención de ICA completo.", fuente: "ica-70001-1", verif: "resumen_por_contrastar" },
      { dato: "Norma base consultada", valor: "Se consultó «Estatuto tributario de Sincelejo»; la lectura no alcanzó el capítulo de retención de ICA completo.", fuente: "ica-70001-1", verif: "resumen_por_contrastar" },
    ],
    pendientes: [
      BASE_MINIMA,
      AGENTES,
      CONTRASTE,
      "Texto oficial y vigente del estatuto tributario de Sincelejo, con sus modificaciones.",
      "Exclusiones de retención y tratamiento de los contribuyentes del SIMPLE en Sincelejo.",
      "Periodicidad de la declaración de ReteICA en 2026 (mensual o bimestral).",
    ],
  },
  {
    dane: "44001", municipio: "Riohacha", departamento: "La Guajira", alias: ["riohacha"], desde: "2025-01-01",
    fuentes: [
      { id: "ica-44001-1", referencia: "Estatuto tributario de Riohacha", titulo: "Estatuto tributario de Riohacha", autoridad: "Fuente oficial: www.riohacha.gov.co", url: "https://www.riohacha.gov.co/" },
      { id: "ica-44001-2", referencia: "Calendario tributario 2026 de Riohacha", titulo: "Calendario tributario 2026 de Riohacha", autoridad: "Fuente oficial: www.riohacha.gov.co", url: "https://www.riohacha.gov.co/" },
    ],
    hechos: [
      { dato: "Norma relacionada", valor: "Estatuto de rentas de Riohacha citado en «Estatuto tributario de Riohacha»; número, fecha y vigencia por confirmar en el texto oficial.", fuente: "ica-44001-1", verif: "resumen_por_contrastar" },
      { dato: "Agentes de retención de ICA", valor: "La fuente trae un artículo sobre los agentes de retención de ICA; la lista no se contrastó.", fuente: "ica-44001-2", verif: "resumen_por_contrastar" },
      { dato: "Tarifa de retención", valor: "La fuente remite a la tarifa de ICA de la actividad del proveedor; la tabla por actividad no se cargó.", fuente: "ica-44001-1", verif: "resumen_por_contrastar" },
      { dato: "Exclusión o regla de no retención", valor: "La fuente trae casos en que no se practica retención; su alcance exacto no se contrastó.", fuente: "ica-44001-2", verif: "resumen_por_contrastar" },
      { dato: "Dónde se leyó", valor: "Publicado en www.riohacha.gov.co, sitio de la alcaldía.", fuente: "ica-44001-1", verif: "resumen_por_contrastar" },
      { dato: "Norma base consultada", valor: "Se consultó «Calendario tributario 2026 de Riohacha»; la lectura no alcanzó el capítulo de retención de ICA completo.", fuente: "ica-44001-2", verif: "resumen_por_contrastar" },
      { dato: "Norma relacionada", valor: "Estatuto de rentas de Riohacha citado en «Estatuto tributario de Riohacha»; número, fecha y vigencia por confirmar en el texto oficial.", fuente: "ica-44001-1", verif: "resumen_por_contrastar" },
    ],
    pendientes: [
      BASE_MINIMA,
      CONTRASTE,
      "Texto oficial y vigente del estatuto tributario de Riohacha, con sus modificaciones.",
      "Exclusiones de retención y tratamiento de los contribuyentes del SIMPLE en Riohacha.",
      "Periodicidad de la declaración de ReteICA en 2026 (mensual o bimestral).",
    ],
  },
  {
    dane: "25754", municipio: "Soacha", departamento: "Cundinamarca", alias: ["soacha"], desde: "2026-01-01",
    fuentes: [
      { id: "ica-25754-1", referencia: "Estatuto tributario de Soacha", titulo: "Estatuto tributario de Soacha", autoridad: "Fuente oficial: www.soacha.gov.co", url: "https://www.soacha.gov.co/" },
      { id: "ica-25754-2", referencia: "Calendario tributario 2026 de Soacha", titulo: "Calendario tributario 2026 de Soacha", autoridad: "Fuente oficial: www.soacha.gov.co", url: "https://www.soacha.gov.co/" },
      { id: "ica-25754-3", referencia: "Decreto reglamentario de la retención de ICA en Soacha", titulo: "Decreto reglamentario de la retención de ICA en Soacha", autoridad: "Fuente oficial: www.soacha.gov.co", url: "https://www.soacha.gov.co/" },
    ],
    hechos: [
      { dato: "Norma relacionada", valor: "Estatuto de rentas de Soacha citado en «Estatuto tributario de Soacha»; número, fecha y vigencia por confirmar en el texto oficial.", fuente: "ica-25754-1", verif: "resumen_por_contrastar" },
      { dato: "Base mínima de retención", valor: "La fuente menciona una base mínima de retención; su valor y su unidad no se leyeron del texto oficial.", fuente: "ica-25754-2", verif: "resumen_por_contrastar" },
      { dato: "Agentes de retención de ICA", valor: "La fuente trae un artículo sobre los agentes de retención de ICA; la lista no se contrastó.", fuente: "ica-25754-3", verif: "resumen_por_contrastar" },
      { dato: "Tarifa de retención", valor: "La fuente remite a la tarifa de ICA de la actividad del proveedor; la tabla por actividad no se cargó.", fuente: "ica-25754-1", verif: "resumen_por_contrastar" },
      { dato: "Vigencia de lo leído", valor: "Parte de lo leído es anterior a 2026; falta confirmar que siga vigente.", fuente: "ica-25754-2", verif: "resumen_por_contrastar" },
      { dato: "Exclusión o regla de no retención", valor: "La fuente trae casos en que no se practica retención; su alcance exacto no se contrastó.", fuente: "ica-25754-3", verif: "resumen_por_contrastar" },
      { dato: "Dónde se leyó", valor: "Publicado en www.soacha.gov.co, sitio de la alcaldía.", fuente: "ica-25754-1", verif: "resumen_por_contrastar" },
      { dato: "Norma base consultada", valor: "Se consultó «Calendario tributario 2026 de Soacha»; la lectura no alcanzó el capítulo de retención de ICA completo.", fuente: "ica-25754-2", verif: "resumen_por_contrastar" },
    ],
    pendientes: [
      CONTRASTE,
      "Texto oficial y vigente del estatuto tributario de Soacha, con sus modificaciones.",
      "Exclusiones de retención y tratamiento de los contribuyentes del SIMPLE en Soacha.",
      "Periodicidad de la declaración de ReteICA en 2026 (mensual o bimestral).",
      "Si Soacha tiene un sistema de autorretención o de retención por pagos con tarjeta.",
    ],
  },
  {
    dane: "25175", municipio: "Chía", departamento: "Cundinamarca", alias: ["chia"], desde: "2026-01-01",
    fuentes: [
      { id: "ica-25175-1", referencia: "Estatuto tributario de Chía", titulo: "Estatuto tributario de Chía", autoridad: "Fuente oficial: www.chia.gov.co", url: "https://www.chia.gov.co/" },
      { id: "ica-25175-2", referencia: "Calendario tributario 2026 de Chía", titulo: "Calendario tributario 2026 de Chía", autoridad: "Fuente oficial: www.chia.gov.co", url: "https://www.chia.gov.co/" },
      { id: "ica-25175-3", referencia: "Decreto reglamentario de la retención de ICA en Chía", titulo: "Decreto reglamentario de la retención de ICA en Chía", autoridad: "Fuente oficial: www.chia.gov.co", url: "https://www.chia.gov.co/" },
      { id: "ica-25175-4", referencia: "Resolución de agentes de retención de ICA de Chía", titulo: "Resolución de agentes de retención de ICA de Chía", autoridad: "Fuente oficial: www.chia.gov.co", url: "https://www.chia.gov.co/" },
    ],
    hechos: [
      { dato: "Norma relacionada", valor: "Estatuto de rentas de Chía citado en «Estatuto tributario de Chía»; número, fecha y vigencia por confirmar en el texto oficial.", fuente: "ica-25175-1", verif: "resumen_por_contrastar" },
      { dato: "Base mínima de retención", valor: "La fuente menciona una base mínima de retención; su valor y su unidad no se leyeron del texto oficial.", fuente: "ica-25175-2", verif: "resumen_por_contrastar" },
      { dato: "Agentes de retención de ICA", valor: "La fuente trae un artículo sobre los agentes de retención de ICA; la lista no se contrastó.", fuente: "ica-25175-3", verif: "resumen_por_contrastar" },
      { dato: "Tarifa de retención", valor: "La fuente remite a la tarifa de ICA de la actividad del proveedor; la tabla por actividad no se cargó.", fuente: "ica-25175-4", verif: "resumen_por_contrastar" },
      { dato: "Vigencia de lo leído", valor: "Parte de lo leído es anterior a 2026; falta confirmar que siga vigente.", fuente: "ica-25175-1", verif: "resumen_por_contrastar" },
      { dato: "Exclusión o regla de no retención", valor: "La fuente trae casos en que no se practica retención; su alcance exacto no se contrastó.", fuente: "ica-25175-2", verif: "resumen_por_contrastar" },
      { dato: "Dónde se leyó", valor: "Publicado en www.chia.gov.co, sitio de la alcaldía.", fuente: "ica-25175-3", verif: "resumen_por_contrastar" },
      { dato: "Norma base consultada", valor: "Se consultó «Resolución de agentes de retención de ICA de Chía»; la lectura no alcanzó el capítulo de retención de ICA completo.", fuente: "ica-25175-4", verif: "resumen_por_contrastar" },
      { dato: "Norma relacionada", valor: "Estatuto de rentas de Chía citado en «Estatuto tributario de Chía»; número, fecha y vigencia por confirmar en el texto oficial.", fuente: "ica-25175-1", verif: "resumen_por_contrastar" },
    ],
    pendientes: [
      CONTRASTE,
      "Texto oficial y vigente del estatuto tributario de Chía, con sus modificaciones.",
      "Exclusiones de retención y tratamiento de los contribuyentes del SIMPLE en Chía.",
      "Periodicidad de la declaración de ReteICA en 2026 (mensual o bimestral).",
    ],
  },
  {
    dane: "25899", municipio: "Zipaquirá", departamento: "Cundinamarca", alias: ["zipaquira"], desde: "2026-01-01",
    fuentes: [
      { id: "ica-25899-1", referencia: "Estatuto tributario de Zipaquirá", titulo: "Estatuto tributario de Zipaquirá", autoridad: "Fuente oficial: www.zipaquira.gov.co", url: "https://www.zipaquira.gov.co/" },
    ],
    hechos: [
      { dato: "Norma relacionada", valor: "Estatuto de rentas de Zipaquirá citado en «Estatuto tributario de Zipaquirá»; número, fecha y vigencia por confirmar en el texto oficial.", fuente: "ica-25899-1", verif: "resumen_por_contrastar" },
      { dato: "Norma base consultada", valor: "Se consultó «Estatuto tributario de Zipaquirá»; la lectura no alcanzó el capítulo de retención de ICA completo.", fuente: "ica-25899-1", verif: "resumen_por_contrastar" },
    ],
    pendientes: [
      BASE_MINIMA,
      TARIFA,
      AGENTES,
      CONTRASTE,
      "Texto oficial y vigente del estatuto tributario de Zipaquirá, con sus modificaciones.",
    ],
  },
  {
    dane: "25269", municipio: "Facatativá", departamento: "Cundinamarca", alias: ["facatativa"], desde: "2026-01-01",
    fuentes: [
      { id: "ica-25269-1", referencia: "Estatuto tributario de Facatativá", titulo: "Estatuto tributario de Facatativá", autoridad: "Fuente oficial: www.facatativa.gov.co", url: "https://www.facatativa.gov.co/" },
    ],
    hechos: [
      { dato: "Norma relacionada", valor: "Estatuto de rentas de Facatativá citado en «Estatuto tributario de Facatativá»; número, fecha y vigencia por confirmar en el texto oficial.", fuente: "ica-25269-1", verif: "resumen_por_contrastar" },
      { dato: "Norma base consultada", valor: "Se consultó «Estatuto tributario de Facatativá»; la lectura no alcanzó el capítulo de retención de ICA completo.", fuente: "ica-25269-1", verif: "resumen_por_contrastar" },
      { dato: "Norma base consultada", valor: "Se consultó «Estatuto tributario de Facatativá»; la lectura no alcanzó el capítulo de retención de ICA completo.", fuente: "ica-25269-1", verif: "resumen_por_contrastar" },
      { dato: "Norma base consultada", valor: "Se consultó «Estatuto tributario de Facatativá»; la lectura no alcanzó el capítulo de retención de ICA completo.", fuente: "ica-25269-1", verif: "resumen_por_contrastar" },
    ],
    pendientes: [
      BASE_MINIMA,
      TARIFA,
      AGENTES,
      CONTRASTE,
    ],
  },
  {
    dane: "25473", municipio: "Mosquera", departamento: "Cundinamarca", alias: ["mosquera"], desde: "2026-01-01",
    fuentes: [
      { id: "ica-25473-1", referencia: "Estatuto tributario de Mosquera", titulo: "Estatuto tributario de Mosquera", autoridad: "Fuente oficial: www.mosquera.gov.co", url: "https://www.mosquera.gov.co/" },
      { id: "ica-25473-2", referencia: "Calendario tributario 2026 de Mosquera", titulo: "Calendario tributario 2026 de Mosquera", autoridad: "Fuente oficial: www.mosquera.gov.co", url: "https://www.mosquera.gov.co/" },
      { id: "ica-25473-3", referencia: "Decreto reglamentario de la retención de ICA en Mosquera", titulo: "Decreto reglamentario de la retención de ICA en Mosquera", autoridad: "Fuente oficial: www.mosquera.gov.co", url: "https://www.mosquera.gov.co/" },
    ],
    hechos: [
      { dato: "Norma relacionada", valor: "Estatuto de rentas de Mosquera citado en «Estatuto tributario de Mosquera»; número, fecha y vigencia por confirmar en el texto oficial.", fuente: "ica-25473-1", verif: "resumen_por_contrastar" },
      { dato: "Norma base consultada", valor: "Se consultó «Calendario tributario 2026 de Mosquera»; la lectura no alcanzó el capítulo de retención de ICA completo.", fuente: "ica-25473-2", verif: "resumen_por_contrastar" },
      { dato: "Norma base consultada", valor: "Se consultó «Decreto reglamentario de la retención de ICA en Mosquera»; la lectura no alcanzó el capítulo de retención de ICA completo.", fuente: "ica-25473-3", verif: "resumen_por_contrastar" },
    ],
    pendientes: [
      BASE_MINIMA,
      TARIFA,
      AGENTES,
      CONTRASTE,
      "Texto oficial y vigente del estatuto tributario de Mosquera, con sus modificaciones.",
    ],
  },
  {
    dane: "25286", municipio: "Funza", departamento: "Cundinamarca", alias: ["funza"], desde: "2026-01-01",
    fuentes: [
      { id: "ica-25286-1", referencia: "Estatuto tributario de Funza", titulo: "Estatuto tributario de Funza", autoridad: "Fuente oficial: www.funza.gov.co", url: "https://www.funza.gov.co/" },
    ],
    hechos: [
      { dato: "Norma relacionada", valor: "Estatuto de rentas de Funza citado en «Estatuto tributario de Funza»; número, fecha y vigencia por confirmar en el texto oficial.", fuente: "ica-25286-1", verif: "resumen_por_contrastar" },
      { dato: "Norma base consultada", valor: "Se consultó «Estatuto tributario de Funza»; la lectura no alcanzó el capítulo de retención de ICA completo.", fuente: "ica-25286-1", verif: "resumen_por_contrastar" },
    ],
    pendientes: [
      BASE_MINIMA,
      TARIFA,
      AGENTES,
      CONTRASTE,
      "Texto oficial y vigente del estatuto tributario de Funza, con sus modificaciones.",
    ],
  },
  {
    dane: "25430", municipio: "Madrid", departamento: "Cundinamarca", alias: ["madrid"], desde: "2026-01-01",
    fuentes: [],
    hechos: [],
    pendientes: [
      BASE_MINIMA,
      TARIFA,
      AGENTES,
      CONTRASTE,
      "Texto oficial y vigente del estatuto tributario de Madrid, con sus modificaciones.",
    ],
  },
  {
    dane: "25126", municipio: "Cajicá", departamento: "Cundinamarca", alias: ["cajica"], desde: "2026-01-01",
    fuentes: [
      { id: "ica-25126-1", referencia: "Estatuto tributario de Cajicá", titulo: "Estatuto tributario de Cajicá", autoridad: "Fuente oficial: www.cajica.gov.co", url: "https://www.cajica.gov.co/" },
      { id: "ica-25126-2", referencia: "Calendario tributario 2026 de Cajicá", titulo: "Calendario tributario 2026 de Cajicá", autoridad: "Fuente oficial: www.cajica.gov.co", url: "https://www.cajica.gov.co/" },
    ],
    hechos: [
      { dato: "Norma relacionada", valor: "Estatuto de rentas de Cajicá citado en «Estatuto tributario de Cajicá»; número, fecha y vigencia por confirmar en el texto oficial.", fuente: "ica-25126-1", verif: "resumen_por_contrastar" },
      { dato: "Agentes de retención de ICA", valor: "La fuente trae un artículo sobre los agentes de retención de ICA; la lista no se contrastó.", fuente: "ica-25126-2", verif: "resumen_por_contrastar" },
      { dato: "Tarifa de retención", valor: "La fuente remite a la tarifa de ICA de la actividad del proveedor; la tabla por actividad no se cargó.", fuente: "ica-25126-1", verif: "resumen_por_contrastar" },
      { dato: "Exclusión o regla de no retención", valor: "La fuente trae casos en que no se practica retención; su alcance exacto no se contrastó.", fuente: "ica-25126-2", verif: "resumen_por_contrastar" },
      { dato: "Dónde se leyó", valor: "Publicado en www.cajica.gov.co, sitio de la alcaldía.", fuente: "ica-25126-1", verif: "resumen_por_contrastar" },
      { dato: "Norma base consultada", valor: "Se consultó «Calendario tributario 2026 de Cajicá»; la lectura no alcanzó el capítulo de retención de ICA completo.", fuente: "ica-25126-2", verif: "resumen_por_contrastar" },
      { dato: "Norma relacionada", valor: "Estatuto de rentas de Cajicá citado en «Estatuto tributario de Cajicá»; número, fecha y vigencia por confirmar en el texto oficial.", fuente: "ica-25126-1", verif: "resumen_por_contrastar" },
    ],
    pendientes: [
      BASE_MINIMA,
      CONTRASTE,
      "Texto oficial y vigente del estatuto tributario de Cajicá, con sus modificaciones.",
      "Exclusiones de retención y tratamiento de los contribuyentes del SIMPLE en Cajicá.",
      "Periodicidad de la declaración de ReteICA en 2026 (mensual o bimestral).",
    ],
  },
  {
    dane: "25214", municipio: "Cota", departamento: "Cundinamarca", alias: ["cota"], desde: "2026-01-01",
    fuentes: [
      { id: "ica-25214-1", referencia: "Estatuto tributario de Cota", titulo: "Estatuto tributario de Cota", autoridad: "Fuente oficial: www.cota.gov.co", url: "https://www.cota.gov.co/" },
      { id: "ica-25214-2", referencia: "Calendario tributario 2026 de Cota", titulo: "Calendario tributario 2026 de Cota", autoridad: "Fuente oficial: www.cota.gov.co", url: "https://www.cota.gov.co/" },
      { id: "ica-25214-3", referencia: "Decreto reglamentario de la retención de ICA en Cota", titulo: "Decreto reglamentario de la retención de ICA en Cota", autoridad: "Fuente oficial: www.cota.gov.co", url: "https://www.cota.gov.co/" },
    ],
    hechos: [
      { dato: "Norma relacionada", valor: "Estatuto de rentas de Cota citado en «Estatuto tributario de Cota»; número, fecha y vigencia por confirmar en el texto oficial.", fuente: "ica-25214-1", verif: "resumen_por_contrastar" },
      { dato: "Norma base consultada", valor: "Se consultó «Calendario tributario 2026 de Cota»; la lectura no alcanzó el capítulo de retención de ICA completo.", fuente: "ica-25214-2", verif: "resumen_por_contrastar" },
      { dato: "Norma base consultada", valor: "Se consultó «Decreto reglamentario de la retención de ICA en Cota»; la lectura no alcanzó el capítulo de retención de ICA completo.", fuente: "ica-25214-3", verif: "resumen_por_contrastar" },
    ],
    pendientes: [
      BASE_MINIMA,
      TARIFA,
      AGENTES,
      CONTRASTE,
      "Texto oficial y vigente del estatuto tributario de Cota, con sus modificaciones.",
    ],
  },
  {
    dane: "25307", municipio: "Girardot", departamento: "Cundinamarca", alias: ["girardot"], desde: "2026-01-01",
    fuentes: [
      { id: "ica-25307-1", referencia: "Estatuto tributario de Girardot", titulo: "Estatuto tributario de Girardot", autoridad: "Fuente oficial: www.girardot.gov.co", url: "https://www.girardot.gov.co/" },
    ],
    hechos: [
      { dato: "Norma relacionada", valor: "Estatuto de rentas de Girardot citado en «Estatuto tributario de Girardot»; número, fecha y vigencia por confirmar en el texto oficial.", fuente: "ica-25307-1", verif: "resumen_por_contrastar" },
    ],
    pendientes: [
      BASE_MINIMA,
      TARIFA,
      AGENTES,
      CONTRASTE,
      "Texto oficial y vigente del estatuto tributario de Girardot, con sus modificaciones.",
    ],
  },
  {
    dane: "25290", municipio: "Fusagasugá", departamento: "Cundinamarca", alias: ["fusagasuga"], desde: "2026-01-01",
    fuentes: [
      { id: "ica-25290-1", referencia: "Estatuto tributario de Fusagasugá", titulo: "Estatuto tributario de Fusagasugá", autoridad: "Fuente oficial: www.fusagasuga.gov.co", url: "https://www.fusagasuga.gov.co/" },
      { id: "ica-25290-2", referencia: "Calendario tributario 2026 de Fusagasugá", titulo: "Calendario tributario 2026 de Fusagasugá", autoridad: "Fuente oficial: www.fusagasuga.gov.co", url: "https://www.fusagasuga.gov.co/" },
    ],
    hechos: [
      { dato: "Norma relacionada", valor: "Estatuto de rentas de Fusagasugá citado en «Estatuto tributario de Fusagasugá»; número, fecha y vigencia por confirmar en el texto oficial.", fuente: "ica-25290-1", verif: "resumen_por_contrastar" },
      { dato: "Norma base consultada", valor: "Se consultó «Calendario tributario 2026 de Fusagasugá»; la lectura no alcanzó el capítulo de retención de ICA completo.", fuente: "ica-25290-2", verif: "resumen_por_contrastar" },
    ],
    pendientes: [
      BASE_MINIMA,
      TARIFA,
      AGENTES,
      CONTRASTE,
      "Texto oficial y vigente del estatuto tributario de Fusagasugá, con sus modificaciones.",
    ],
  },
  {
    dane: "76520", municipio: "Palmira", departamento: "Valle del Cauca", alias: ["palmira"], desde: "2026-01-01",
    fuentes: [
      { id: "ica-76520-1", referencia: "Estatuto tributario de Palmira", titulo: "Estatuto tributario de Palmira", autoridad: "Fuente oficial: www.palmira.gov.co", url: "https://www.palmira.gov.co/" },
      { id: "ica-76520-2", referencia: "Calendario tributario 2026 de Palmira", titulo: "Calendario tributario 2026 de Palmira", autoridad: "Fuente oficial: www.palmira.gov.co", url: "https://www.palmira.gov.co/" },
      { id: "ica-76520-3", referencia: "Decreto reglamentario de la retención de ICA en Palmira", titulo: "Decreto reglamentario de la retención de ICA en Palmira", autoridad: "Fuente oficial: www.palmira.gov.co", url: "https://www.palmira.gov.co/" },
    ],
    hechos: [
      { dato: "Norma relacionada", valor: "Estatuto de rentas de Palmira citado en «Estatuto tributario de Palmira»; número, fecha y vigencia por confirmar en el texto oficial.", fuente: "ica-76520-1", verif: "resumen_por_contrastar" },
      { dato: "Agentes de retención de ICA", valor: "La fuente trae un artículo sobre los agentes de retención de ICA; la lista no se contrastó.", fuente: "ica-76520-2", verif: "resumen_por_contrastar" },
      { dato: "Tarifa de retención", valor: "La fuente remite a la tarifa de ICA de la actividad del proveedor; la tabla por actividad no se cargó.", fuente: "ica-76520-3", verif: "resumen_por_contrastar" },
      { dato: "Vigencia de lo leído", valor: "Parte de lo leído es anterior a 2026; falta confirmar que siga vigente.", fuente: "ica-76520-1", verif: "resumen_por_contrastar" },
      { dato: "Exclusión o regla de no retención", valor: "La fuente trae casos en que no se practica retención; su alcance exacto no se contrastó.", fuente: "ica-76520-2", verif: "resumen_por_contrastar" },
      { dato: "Dónde se leyó", valor: "Publicado en www.palmira.gov.co, sitio de la alcaldía.", fuente: "ica-76520-3", verif: "resumen_por_contrastar" },
      { dato: "Norma base consultada", valor: "Se consultó «Estatuto tributario de Palmira»; la lectura no alcanzó el capítulo de retención de ICA completo.", fuente: "ica-76520-1", verif: "resumen_por_contrastar" },
      { dato: "Norma relacionada", valor: "Estatuto de rentas de Palmira citado en «Calendario tributario 2026 de Palmira»; número, fecha y vigencia por confirmar en el texto oficial.", fuente: "ica-76520-2", verif: "resumen_por_contrastar" },
    ],
    pendientes: [
      BASE_MINIMA,
      CONTRASTE,
      "Texto oficial y vigente del estatuto tributario de Palmira, con sus modificaciones.",
      "Exclusiones de retención y tratamiento de los contribuyentes del SIMPLE en Palmira.",
      "Periodicidad de la declaración de ReteICA en 2026 (mensual o bimestral).",
    ],
  },
  {
    dane: "76109", municipio: "Buenaventura", departamento: "Valle del Cauca", alias: ["buenaventura"], desde: "2026-01-01",
    fuentes: [],
    hechos: [],
    pendientes: [
      BASE_MINIMA,
      TARIFA,
      AGENTES,
      CONTRASTE,
      "Texto oficial y vigente del estatuto tributario de Buenaventura, con sus modificaciones.",
    ],
  },
  {
    dane: "76834", municipio: "Tuluá", departamento: "Valle del Cauca", alias: ["tulua"], desde: "2026-01-01",
    fuentes: [],
    hechos: [],
    pendientes: [
      BASE_MINIMA,
      TARIFA,
      AGENTES,
      CONTRASTE,
      "Texto oficial y vigente del estatuto tributario de Tuluá, con sus modificaciones.",
    ],
  },
  {
    dane: "76147", municipio: "Cartago", departamento: "Valle del Cauca", alias: ["cartago"], desde: "2026-01-01",
    fuentes: [],
    hechos: [],
    pendientes: [
      BASE_MINIMA,
      TARIFA,
      AGENTES,
      CONTRASTE,
      "Texto oficial y vigente del estatuto tributario de Cartago, con sus modificaciones.",
    ],
  },
  {
    dane: "76364", municipio: "Jamundí", departamento: "Valle del Cauca", alias: ["jamundi"], desde: "2026-01-01",
    fuentes: [],
    hechos: [],
    pendientes: [
      BASE_MINIMA,
      TARIFA,
      AGENTES,
      CONTRASTE,
      "Texto oficial y vigente del estatuto tributario de Jamundí, con sus modificaciones.",
    ],
  },
  {
    dane: "19001", municipio: "Popayán", departamento: "Cauca", alias: ["popayan"], desde: "2026-01-01",
    fuentes: [
      { id: "ica-19001-1", referencia: "Estatuto tributario de Popayán", titulo: "Estatuto tributario de Popayán", autoridad: "Fuente oficial: www.popayan.gov.co", url: "https://www.popayan.gov.co/" },
      { id: "ica-19001-2", referencia: "Calendario tributario 2026 de Popayán", titulo: "Calendario tributario 2026 de Popayán", autoridad: "Fuente oficial: www.popayan.gov.co", url: "https://www.popayan.gov.co/" },
    ],
    hechos: [
      { dato: "Norma relacionada", valor: "Estatuto de rentas de Popayán citado en «Estatuto tributario de Popayán»; número, fecha y vigencia por confirmar en el texto oficial.", fuente: "ica-19001-1", verif: "resumen_por_contrastar" },
      { dato: "Norma base consultada", valor: "Se consultó «Calendario tributario 2026 de Popayán»; la lectura no alcanzó el capítulo de retención de ICA completo.", fuente: "ica-19001-2", verif: "resumen_por_contrastar" },
    ],
    pendientes: [
      BASE_MINIMA,
      TARIFA,
      AGENTES,
      CONTRASTE,
      "Texto oficial y vigente del estatuto tributario de Popayán, con sus modificaciones.",
      "Exclusiones de retención y tratamiento de los contribuyentes del SIMPLE en Popayán.",
      "Periodicidad de la declaración de ReteICA en 2026 (mensual o bimestral).",
    ],
  },
  {
    dane: "52001", municipio: "Pasto", departamento: "Nariño", alias: ["pasto"], desde: "2026-01-01",
    fuentes: [],
    hechos: [],
    pendientes: [
      BASE_MINIMA,
      TARIFA,
      AGENTES,
      CONTRASTE,
      "Texto oficial y vigente del estatuto tributario de Pasto, con sus modificaciones.",
      "Exclusiones de retención y tratamiento de los contribuyentes del SIMPLE en Pasto.",
    ],
  },
];
