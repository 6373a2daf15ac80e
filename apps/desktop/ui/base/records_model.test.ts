import { describe, expect, it } from "vitest";
import type { ReceivedItem } from "./replies";
import { buildRecordsModel, countCollected, duenio, ganaCopia, type SectionRecord } from "./records_model";

let seq = 0;
function item(payloadType: string, source: string, minute: number, payload: unknown, raw?: string): ReceivedItem {
  seq += 1;
  return {
    transferId: `t${seq}`,
    payloadType,
    sourceDeviceId: source,
    createdAt: "2026-01-01T00:00:00.000Z",
    receivedAt: `2026-05-01T10:${String(minute).padStart(2, "0")}:00+00:00`,
    payloadJson: raw ?? JSON.stringify(payload),
  };
}
const PHONE = "0123456789abcdef";
const DESK = "desktop";
const T1 = "2026-04-01T08:00:00.000Z";
const T2 = "2026-04-02T08:00:00.000Z";
const T3 = "2026-04-03T08:00:00.000Z";

const ids = (rs: SectionRecord[]) => rs.map((r) => r.id);

describe("which copy is current", () => {
  // Newest received first, as list_received gives them.
  const items: ReceivedItem[] = [
    // Equal updatedAt: the phone's copy wins although the desktop's was received later.
    item("supplier", DESK, 59, { id: "A", updatedAt: T1, v: "desk" }),
    item("supplier", PHONE, 10, { id: "A", updatedAt: T1, v: "phone" }),
    // A later desktop edit beats a phone copy received after it.
    item("supplier", PHONE, 58, { id: "B", updatedAt: T1, v: "phone" }),
    item("supplier", DESK, 11, { id: "B", updatedAt: T2, v: "desk" }),
    // Same time, same side: the later receivedAt.
    item("supplier", PHONE, 12, { id: "C", updatedAt: T1, v: "early" }),
    item("supplier", PHONE, 57, { id: "C", updatedAt: T1, v: "late" }),
    // A full tie keeps the copy met first.
    item("supplier", DESK, 13, { id: "D", updatedAt: T1, v: "first" }),
    item("supplier", DESK, 13, { id: "D", updatedAt: T1, v: "second" }),
    // An unreadable updatedAt counts as 0 and loses to the first millisecond after 1970.
    item("supplier", PHONE, 56, { id: "I", updatedAt: "ayer", v: "unreadable" }),
    item("supplier", DESK, 14, { id: "I", updatedAt: "1970-01-01T00:00:00.001Z", v: "epoch" }),
    // A payload that is not an object counts as an empty one, keyed by its transfer id.
    item("supplier", PHONE, 15, null, "[1,2]"),
  ];
  const model = buildRecordsModel(items);
  const v = (id: string) => model.proveedores.find((r) => r.id === `supplier:${id}`)?.d.v;

  it.each([["A", "phone"], ["B", "desk"], ["C", "late"], ["D", "first"], ["I", "epoch"]])(
    "record %s shows the %s copy", (id, expected) => expect(v(id)).toBe(expected));

  it("the copy rules decide in order", () => {
    const c = (editedMs: number, fromPhone: boolean, recibido: string) => ({ editadoMs: editedMs, delTelefono: fromPhone, recibido });
    expect(ganaCopia(c(2, false, "a"), c(1, true, "z"))).toBe(true);
    expect(ganaCopia(c(1, true, "a"), c(1, false, "z"))).toBe(true);
    expect(ganaCopia(c(1, false, "z"), c(1, true, "a"))).toBe(false);
    expect(ganaCopia(c(1, true, "b"), c(1, true, "a"))).toBe(true);
    expect(ganaCopia(c(1, true, "a"), c(1, true, "a"))).toBe(false);
  });

  it("winners are ordered by their winning copy's receivedAt, newest first", () => {
    const noId = `supplier:${items[10].transferId}`;
    expect(ids(model.proveedores)).toEqual(["supplier:C", noId, "supplier:I", "supplier:D", "supplier:B", "supplier:A"]);
    expect(model.proveedores.find((r) => r.id === noId)?.d).toEqual({});
  });

  it("winners received at the same time keep the order in which their keys first appeared", () => {
    const tie = buildRecordsModel([
      item("supplier", PHONE, 3, { id: "Y", updatedAt: T1 }),
      item("supplier", PHONE, 5, { id: "X", updatedAt: T2 }),
      item("supplier", PHONE, 5, { id: "Y", updatedAt: T2 }),
    ]);
    expect(ids(tie.proveedores)).toEqual(["supplier:Y", "supplier:X"]);
  });
});

describe("tombstones, keys and skipped items", () => {
  const items: ReceivedItem[] = [
    item("tax_profile", DESK, 50, { id: "E", updatedAt: T2, deleted: true }),
    item("tax_profile", PHONE, 40, { id: "E", updatedAt: T1 }),
    item("tax_profile", PHONE, 49, { id: "F", updatedAt: T3, legalName: "vuelve" }),
    item("tax_profile", DESK, 48, { id: "F", updatedAt: T2, deleted: true }),
    item("tax_profile", PHONE, 47, { id: "G", updatedAt: T1, deleted: "true" }),
    item("tax_profile", PHONE, 46, { id: "G2", updatedAt: T1, deleted: false }),
    item("workspace_profile", PHONE, 45, { id: "K", updatedAt: T1 }),
    item("tax_profile", PHONE, 44, { id: "K", updatedAt: T1 }),
    item("tax_profile", PHONE, 43, { updatedAt: T1, legalName: "sin id" }),
    item("tax_profile", PHONE, 42, { id: "", updatedAt: T1, legalName: "id vacío" }),
    item("cosa_rara", PHONE, 41, { id: "X" }),
    item("supplier", PHONE, 39, null, "{no es json"),
  ];
  const model = buildRecordsModel(items);

  it("hides a record only when its winning copy has deleted exactly true", () => {
    expect(ids(model.perfiles)).toEqual([
      "tax_profile:F", "tax_profile:G", "tax_profile:G2", "workspace_profile:K", "tax_profile:K",
      `tax_profile:${items[8].transferId}`, `tax_profile:${items[9].transferId}`,
    ]);
    expect(model.perfiles[0].d.legalName).toBe("vuelve");
  });

  it("items of no section and unreadable payloads count nowhere", () => {
    expect(model.proveedores).toEqual([]);
    expect(Object.values(model).flat()).toHaveLength(7);
  });

  it("an empty list gives five empty sections", () => {
    expect(buildRecordsModel([])).toEqual({ facturas: [], proveedores: [], agenda: [], calculos: [], perfiles: [] });
  });
});

describe("sections and profile names", () => {
  const items: ReceivedItem[] = [
    item("organizer_item", PHONE, 30, { id: "a1", profileId: "w1", updatedAt: T1 }),
    item("organizer_item", PHONE, 29, { id: "a2", profileId: "w2", updatedAt: T1 }),
    item("organizer_item", PHONE, 28, { id: "a3", profileId: "w3", updatedAt: T1 }),
    item("organizer_item", PHONE, 27, { id: "a4", profileId: "gone", updatedAt: T1 }),
    item("organizer_item", PHONE, 26, { id: "a5", updatedAt: T1 }),
    item("organizer_item", PHONE, 25, { id: "a6", profileId: "t1", updatedAt: T1 }),
    item("workspace_profile", PHONE, 20, { id: "w1", displayName: "Mi negocio", legalName: "Negocio SAS" }),
    item("workspace_profile", PHONE, 19, { id: "w2", displayName: "", legalName: "Cliente Ltda" }),
    item("workspace_profile", PHONE, 18, { id: "w3" }),
    item("workspace_profile", DESK, 17, { id: "gone", displayName: "Borrado", deleted: true }),
    item("tax_profile", PHONE, 16, { id: "t1", displayName: "Perfil tributario" }),
    item("invoice_capture", DESK, 15, { id: "rcv-0123456789abcdef01234567-0" }),
    item("invoice_capture", DESK, 14, { id: "desk-1" }),
    item("calculation", DESK, 13, { id: "c1" }),
    item("finance_record", PHONE, 12, { id: "f1" }),
  ];
  const model = buildRecordsModel(items);

  it("every agenda record names its work profile", () => {
    expect(model.agenda.map((r) => [r.d.id, r.perfil])).toEqual([
      ["a1", "Mi negocio"], ["a2", "Cliente Ltda"], ["a3", "Perfil"], ["a4", "Perfil eliminado"],
      ["a5", "Sin perfil"], ["a6", "Perfil eliminado"],
    ]);
    expect(model.perfiles.every((r) => r.perfil === undefined)).toBe(true);
  });

  it("types go to their sections", () => {
    expect(Object.fromEntries(Object.entries(model).map(([k, rs]) => [k, rs.map((r) => r.tipo)]))).toEqual({
      facturas: ["invoice_capture", "invoice_capture"], proveedores: [],
      agenda: Array(6).fill("organizer_item"), calculos: ["calculation", "finance_record"],
      perfiles: ["workspace_profile", "workspace_profile", "workspace_profile", "tax_profile"],
    });
    expect(countCollected(model)).toBe(1);
  });
});

describe("duenio", () => {
  it.each([
    [[item("supplier", PHONE, 1, null, '{"ownerId":"roto"'), item("organizer_item", PHONE, 1, { ownerId: "" }),
      item("cosa_rara", PHONE, 1, { ownerId: 7 }), item("tax_profile", PHONE, 1, { ownerId: "u-1", deleted: true }),
      item("supplier", PHONE, 1, { ownerId: "u-2" })], "u-1"],
    [[item("supplier", PHONE, 1, { id: "x" })], null],
    [[], null],
  ])("%#", (items, expected) => expect(duenio(items as ReceivedItem[])).toBe(expected));
});
