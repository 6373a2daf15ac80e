// build_records_model over 5,000 received items, half of them later edits of
// the same records, as the shell rebuilds the model after every reload. The
// aim is under 20 ms per build; this prints the figures and never fails.
import { bench, describe } from "vitest";
import { buildRecordsModel, duenio } from "../apps/desktop/ui/base/records_model";
import type { ReceivedItem } from "../apps/desktop/ui/base/replies";

const TYPES = ["invoice_capture", "supplier", "organizer_item", "calculation", "finance_record", "workspace_profile", "tax_profile"];

function items(): ReceivedItem[] {
  const out: ReceivedItem[] = [];
  const records = 2500;
  for (let copy = 0; copy < 2; copy++) {
    for (let i = 0; i < records; i++) {
      const tipo = TYPES[i % TYPES.length];
      const n = copy * records + i;
      const updatedAt = new Date(Date.UTC(2026, 0, 1) + n * 60_000).toISOString();
      const payload = {
        id: `rec-${i}`, ownerId: "u-1", updatedAt, createdAt: "2026-01-01T00:00:00.000Z",
        title: `Registro ${i}`, profileId: tipo === "organizer_item" ? `rec-${(i + 5) % records}` : undefined,
        fields: { total: { value: i * 1000 }, issuerName: { value: `Emisor ${i % 40}` } },
        deleted: copy === 1 && i % 50 === 0 ? true : undefined,
      };
      out.push({
        transferId: `local:${tipo}:rec-${i}:${updatedAt}`, payloadType: tipo,
        sourceDeviceId: n % 3 === 0 ? "desktop" : "0123456789abcdef", createdAt: updatedAt,
        receivedAt: new Date(Date.UTC(2026, 0, 2) + n * 1000).toISOString().replace("Z", "+00:00"),
        payloadJson: JSON.stringify(payload),
      });
    }
  }
  return out.reverse(); // newest received first, as list_received gives them
}

const list = items();

describe("received-records model, 5,000 items (target < 20 ms)", () => {
  bench("build_records_model", () => {
    buildRecordsModel(list);
  });
  bench("duenio", () => {
    duenio(list);
  });
});
