// When the income-tax rule set may be applied. Decreto 572 de 2025 ruled from
// 2025-06-01, was suspended by the Consejo de Estado from 2026-05-08 to
// 2026-06-30 and restored on 2026-07-01; during the suspension the earlier
// bases (not loaded here) applied, so that window refuses to calculate.
import { retefuenteRuleSet, retefuenteSourceIds, type RetefuenteSourceId } from "./retefuente_sources";

export interface ValidityWindow {
  id: string;
  estado: "vigente" | "suspendida";
  desde: string;
  /** Inclusive; absent means open-ended. */
  hasta?: string;
  titulo: string;
  explicacion: string;
  fuentes: readonly RetefuenteSourceId[];
}

export const retefuenteWindows: readonly ValidityWindow[] = [
  {
    id: "RF_572_VIGENTE_INICIAL", estado: "vigente", desde: retefuenteRuleSet.efectivoDesde ?? "2025-06-01", hasta: "2026-05-07",
    titulo: "Decreto 572 de 2025 vigente",
    explicacion: "Bases y tarifas del Decreto 572 de 2025, vigentes desde el 1 de junio de 2025.",
    fuentes: [retefuenteSourceIds.decreto572, retefuenteSourceIds.decreto1625],
  },
  {
    id: "RF_572_SUSPENDIDO", estado: "suspendida", desde: "2026-05-08", hasta: "2026-06-30",
    titulo: "El Decreto 572 de 2025 estaba suspendido en esa fecha",
    explicacion: "Entre el 8 de mayo y el 30 de junio de 2026 los artículos 2 a 8 del Decreto 572 de 2025 estuvieron suspendidos provisionalmente por el Consejo de Estado (auto del 7 de mayo de 2026, expediente 11001-03-27-000-2025-00055-00, interno 30229; la Sección Cuarta revocó la suspensión el 2 de junio de 2026 y los efectos se restablecieron el 1 de julio de 2026). En ese lapso la DIAN instruyó aplicar las bases y tarifas del Decreto 1625 de 2016 anteriores al Decreto 572 —27 UVT en compras y 4 UVT en servicios, entre otras— y ZUNDA no tiene cargada esa matriz. Calcular con las bases de 10 y 2 UVT daría un importe plausible y equivocado.",
    fuentes: [
      retefuenteSourceIds.decreto572, retefuenteSourceIds.autoConsejoEstado30229, retefuenteSourceIds.comunicado070,
    ],
  },
  {
    id: "RF_572_RESTABLECIDO", estado: "vigente", desde: "2026-07-01",
    titulo: "Decreto 572 de 2025 restablecido",
    explicacion: "Los efectos del Decreto 572 de 2025 se restablecieron el 1 de julio de 2026, tras la revocatoria de la suspensión provisional por la Sección Cuarta del Consejo de Estado.",
    fuentes: [retefuenteSourceIds.decreto572, retefuenteSourceIds.autoConsejoEstado30229],
  },
];

export interface FoundWindow {
  aplicable: boolean;
  ventana?: ValidityWindow;
}

/** Dates are ISO texts compared as texts. */
export function buscarVentana(fecha: string): FoundWindow {
  if (fecha < (retefuenteRuleSet.efectivoDesde ?? "")) return { aplicable: false };
  const ruleWindow = retefuenteWindows.find((v) => v.desde <= fecha && (v.hasta === undefined || fecha <= v.hasta));
  if (!ruleWindow) return { aplicable: false };
  return { aplicable: ruleWindow.estado === "vigente", ventana: ruleWindow };
}
