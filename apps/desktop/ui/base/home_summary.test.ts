import { describe, expect, it } from "vitest";
import { latestReceived, monthInvoices, profileLabel, upcomingAgenda } from "./home_summary";
import { emptyModel, type RecordsModel, type SectionRecord } from "./records_model";

const TODAY = "2026-03-10";
let n = 0;
const reg = (tipo: string, d: Record<string, unknown>): SectionRecord =>
  ({ id: `${tipo}:${String(d.id ?? ++n)}`, tipo, recibido: "2026-03-01T00:00:00Z", d });
const invoice = (issueDate: string | undefined, createdAt: string, amounts: Record<string, unknown>) =>
  reg("invoice_capture", {
    createdAt,
    fields: {
      ...(issueDate === undefined ? {} : { issueDate: { value: issueDate } }),
      ...Object.fromEntries(Object.entries(amounts).map(([k, v]) => [k, { value: v }])),
    },
  });

describe("this month's invoices", () => {
  it("selects by issue date, else by createdAt, and counts unreadable amounts as 0", () => {
    const facturas = [
      invoice("2026-03-02", "2026-02-27T10:00:00Z", { subtotal: 1000, vat: 190, total: 1190 }),
      invoice(undefined, "2026-03-05T10:00:00Z", { subtotal: "2.000,50", vat: "abc", total: 2000.5 }),
      invoice("", "2026-03-09T10:00:00Z", { subtotal: 1, total: 1 }),
      invoice("2026-02-28", "2026-03-01T10:00:00Z", { subtotal: 99999, vat: 1, total: 100000 }),
    ];
    expect(monthInvoices(facturas, TODAY)).toEqual({ count: 3, subtotal: 3001.5, vat: 190, total: 3191.5 });
  });

  it("is zero with no invoice this month", () => {
    expect(monthInvoices([invoice("2025-03-10", "2025-03-10", { total: 5 })], TODAY).count).toBe(0);
  });
});

const item = (localDate: string, more: Record<string, unknown> = {}) =>
  reg("organizer_item", { id: `a-${localDate}-${++n}`, title: `Tarea ${localDate}`, status: "pending", localDate, ...more });

function model(agenda: SectionRecord[], perfiles: SectionRecord[] = []): RecordsModel {
  return { ...emptyModel(), agenda, perfiles };
}

describe("upcoming agenda", () => {
  it("shows the three most recent overdue items, then the next upcoming ones, seven at most", () => {
    const overdue = ["2026-03-01", "2026-03-03", "2026-03-05", "2026-03-07", "2026-03-09"];
    const upcoming = ["2026-03-10", "2026-03-12", "2026-03-20", "2026-04-02", "2026-05-01"];
    const u = upcomingAgenda(model([...upcoming, ...overdue].map((d) => item(d))), TODAY);
    expect(u.overdue).toBe(5);
    expect(u.shown.map((s) => s.fecha)).toEqual([
      "2026-03-05", "2026-03-07", "2026-03-09", "2026-03-10", "2026-03-12", "2026-03-20", "2026-04-02",
    ]);
    expect(u.shown.map((s) => s.pastilla)).toEqual([
      "Vencido", "Vencido", "Vencido", "Pendiente", "Pendiente", "Pendiente", "Pendiente",
    ]);
    expect(u.shown[0]).toMatchObject({ dia: "5", mes: "mar", estado: "vencido" });
  });

  it("leaves out items that are not pending or have no date", () => {
    const agenda = [
      item("2026-03-11", { status: "completed" }), item("2026-03-11", { status: "cancelled" }),
      item("2026-03-11", { status: undefined }), item(""), item("2026-03-11"),
    ];
    expect(upcomingAgenda(model(agenda), TODAY).shown).toHaveLength(1);
  });

  it.each([
    [{ priority: "high", type: "deadline" }, "Alta", "pronto"],
    [{ type: "deadline" }, "Vencimiento", "pronto"],
    [{}, "Pendiente", "pronto"],
  ])("an item due today with %j is %s, never overdue", (more, pill, estado) => {
    const [s] = upcomingAgenda(model([item(TODAY, more)]), TODAY).shown;
    expect(s.pastilla).toBe(pill);
    expect(s.estado).toBe(estado);
  });

  it("takes the agenda date from startAt when localDate is empty", () => {
    const [s] = upcomingAgenda(model([item("", { startAt: "2026-08-14T15:00:00Z" })]), TODAY).shown;
    expect(s).toMatchObject({ fecha: "2026-08-14", dia: "14", mes: "ago", estado: "pendiente" });
  });
});

describe("the work profile of an agenda item", () => {
  const ws = (d: Record<string, unknown>) => reg("workspace_profile", d);
  it.each([
    [[ws({ id: "p1", displayName: "Tienda", legalName: "Tienda SAS" })], "Tienda"],
    [[ws({ id: "p1", displayName: "", legalName: "Tienda SAS" })], ""],
    [[ws({ id: "p1", legalName: "Tienda SAS" })], "Tienda SAS"],
    [[ws({ id: "p1" })], "Perfil"],
    [[ws({ id: "p2", displayName: "Otro" }), reg("tax_profile", { id: "p1", displayName: "Fiscal" })], "Sin perfil"],
  ])("%j gives %j", (perfiles, label) => {
    expect(profileLabel(item(TODAY, { profileId: "p1" }), perfiles)).toBe(label);
  });
  it("is 'Sin perfil' without a profileId", () => {
    expect(profileLabel(item(TODAY), [ws({ displayName: "Sin id" })])).toBe("Sin perfil");
  });
});

describe("latest reception", () => {
  it("is the greatest receivedAt as text, or null", () => {
    expect(latestReceived([])).toBeNull();
    expect(latestReceived([{ receivedAt: "2026-03-01T00:00:00+00:00" }, { receivedAt: "2026-03-02T00:00:00+00:00" }]))
      .toBe("2026-03-02T00:00:00+00:00");
  });
});
