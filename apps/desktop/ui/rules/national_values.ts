// The national values compiled into the page: the UVT of each year (fixed by a DIAN
// resolution) and the interest rates certified each month by the Superintendencia
// Financiera. Outside August 2026 no interest rate is loaded, so a payment in any other
// month finds none rather than a neighbouring month's rate.

import type { DatedParameter } from "./parameters";
import { nationalSourceIds } from "./sources";

function verified(
  id: string,
  parameterType: DatedParameter["parameterType"],
  value: number,
  unit: DatedParameter["unit"],
  effectiveFrom: string,
  effectiveTo: string,
  sourceIds: readonly string[],
  reviewedAt: string,
  derivedFrom?: DatedParameter["derivedFrom"],
): DatedParameter {
  const parameter: DatedParameter = {
    id, parameterType, value, unit, effectiveFrom, effectiveTo, sourceIds,
    status: "PRODUCTIVE_VERIFIED", reviewedAt, reviewedBy: "ZUNDA", version: 1,
  };
  return derivedFrom ? { ...parameter, derivedFrom } : parameter;
}

export const uvtParameters: readonly DatedParameter[] = [
  // Resolución DIAN 000187 de 2023.
  verified("uvt-2024", "UVT", 47065, "COP", "2024-01-01", "2024-12-31", [nationalSourceIds.uvt2024], "2026-08-22T00:00:00.000Z"),
  // Resolución DIAN 000193 de 2024.
  verified("uvt-2025", "UVT", 49799, "COP", "2025-01-01", "2025-12-31", [nationalSourceIds.uvt2025], "2026-08-22T00:00:00.000Z"),
  // Resolución DIAN 000238 de 2025.
  verified("uvt-2026", "UVT", 52374, "COP", "2026-01-01", "2026-12-31", [nationalSourceIds.uvt2026], "2026-08-18T00:00:00.000Z"),
];

export const nationalParameters: readonly DatedParameter[] = [
  ...uvtParameters,
  // Certificación SFC de 31/07/2026: usura de consumo y ordinario para agosto de 2026.
  verified("usura-consumo-2026-08", "INTERES_USURA_CONSUMO", 29.66, "EA_PERCENT", "2026-08-01", "2026-08-31",
    [nationalSourceIds.sfcAgosto2026], "2026-08-18T00:00:00.000Z"),
  // Art. 635 E.T.: usura menos 2 puntos, 29.66 − 2 = 27.66.
  verified("interes-art635-2026-08", "INTERES_MORATORIO_ART635", 27.66, "EA_PERCENT", "2026-08-01", "2026-08-31",
    [nationalSourceIds.sfcAgosto2026, nationalSourceIds.art635], "2026-08-18T00:00:00.000Z",
    { parameterType: "INTERES_USURA_CONSUMO", operation: "usura − 2,00 puntos porcentuales (art. 635 E.T.)" }),
];
