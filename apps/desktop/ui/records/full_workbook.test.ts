import { strFromU8, unzipSync } from "fflate";
import { describe, expect, it } from "vitest";
import { buildRecordsModel, emptyModel } from "../base/records_model";
import type { ReceivedItem } from "../base/replies";
import { fullWorkbook, fullWorkbookSheets } from "./full_workbook";

function item(n: number, payloadType: string, payload: Record<string, unknown>): ReceivedItem {
  return {
    transferId: `t${n}`, payloadType, sourceDeviceId: "phone", createdAt: "2026-05-01T00:00:00+00:00",
    receivedAt: `2026-05-01T00:00:0${n}+00:00`, payloadJson: JSON.stringify(payload),
  };
}

const MODEL = buildRecordsModel([
  item(1, "organizer_item", { id: "a1", title: "Declarar IVA", status: "pending", localDate: "2026-05-12", profileId: "w1" }),
  item(2, "workspace_profile", { id: "w1", displayName: "Tienda" }),
  item(3, "invoice_capture", { id: "f1", fields: { issueDate: { value: "2026-05-02" }, total: { value: "1.190" } } }),
  item(4, "supplier", { id: "s1", legalName: "Sol & Cía", operationCount: 3 }),
  item(5, "calculation", { id: "c1", kind: "uvt", resultAmount: 1500, createdAt: "2026-05-03T00:00:00Z" }),
]);

describe("fullWorkbook", () => {
  it("always has the agenda, three months and the legend", () => {
    expect(fullWorkbookSheets(emptyModel(), "2026-12-05").map((s) => s.nombre))
      .toEqual(["Agenda", "Dic 2026", "Ene 2027", "Feb 2027", "Leyenda"]);
  });

  it("adds the invoice sheets and the tables of the sections that have records", () => {
    const bytes = fullWorkbook(MODEL, "2026-05-10");
    const files = unzipSync(bytes);
    const workbook = strFromU8(files["xl/workbook.xml"]);
    const names = [...workbook.matchAll(/<sheet name="([^"]*)"/g)].map((m) => m[1]);
    expect(names).toEqual([
      "Agenda", "May 2026", "Jun 2026", "Jul 2026", "Facturas", "Por proveedor", "Por mes", "Proveedores", "Cálculos",
      "Perfiles", "Leyenda",
    ]);
    expect(Object.keys(files)).toHaveLength(5 + names.length);
    const agenda = strFromU8(files["xl/worksheets/sheet1.xml"]);
    expect(agenda).toContain("<f>IF(AND(F2=&quot;Pendiente&quot;,ISNUMBER(A2)),A2-TODAY(),&quot;&quot;)</f><v>2</v>");
    expect(agenda).toContain('<t xml:space="preserve">Tienda</t>');
    expect(agenda).toContain('<autoFilter ref="A1:K2"/>');
    const facturas = strFromU8(files["xl/worksheets/sheet5.xml"]);
    expect(facturas).toContain("<v>46144</v>");
    expect(facturas).toContain("<f>SUBTOTAL(109,G2:G2)</f><v>1190</v>");
    expect(facturas).toContain('<autoFilter ref="A1:N2"/>');
    const proveedores = strFromU8(files["xl/worksheets/sheet8.xml"]);
    expect(proveedores).toContain("Sol &amp; Cía");
    expect(strFromU8(files["xl/worksheets/sheet2.xml"])).toContain('<mergeCell ref="A1:G1"/>');
  });
});
