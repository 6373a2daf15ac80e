import { describe, expect, it } from "vitest";
import type { Loose } from "../../base/format";
import type { SectionRecord, SectionId } from "../../base/records_model";
import {
  agendaForm, agendaPayload, canEdit, deletePlan, invoiceForm, invoicePayload, markDone, municipalitiesLine,
  profileForm, profilePayload, remove, reopen, totalPlaceholder, type SaveOutcome,
} from "./editor_forms";

const T = "2026-03-05T20:00:00.000Z";
const payload = (g: SaveOutcome): Loose => {
  if (!g.ok) throw new Error(g.error);
  return g.payload;
};
const errorOf = (g: SaveOutcome): string => (g.ok ? "" : g.error);
const rec = (tipo: string, d: Loose): SectionRecord => ({ id: `${tipo}:${String(d.id)}`, tipo, recibido: T, d });

describe("agenda event editor", () => {
  it("starts a new event as a task for today with normal priority", () => {
    expect(agendaForm(null, "2026-03-05")).toEqual({ titulo: "", tipo: "task", fecha: "2026-03-05", prioridad: "normal", perfil: "", notas: "" });
  });

  it.each([
    [{ titulo: "  " }],
    [{ titulo: "IVA", fecha: "" }],
  ])("refuses an event without a title or a date %#", (over) => {
    const form = { ...agendaForm(null, "2026-03-05"), ...over };
    expect(errorOf(agendaPayload(form, null, "u1", T, "desk-n"))).toBe("Escribe un título y una fecha.");
  });

  it("builds a new manual, pending, all-day event", () => {
    const form = { ...agendaForm(null, "2026-03-05"), titulo: " IVA ", notas: " llevar RUT ", perfil: "w1" };
    expect(payload(agendaPayload(form, null, "u1", T, "desk-n"))).toEqual({
      id: "desk-n", ownerId: "u1", type: "task", title: "IVA", allDay: true, localDate: "2026-03-05", status: "pending",
      priority: "normal", source: "manual", createdAt: T, updatedAt: T, description: "llevar RUT", profileId: "w1",
    });
  });

  it("edits keeping id, status, createdAt and startAt, takes the current owner, drops cleared notes and profile", () => {
    const old = { id: "desk-1", ownerId: "viejo", title: "X", status: "completed", createdAt: "2026-01-01T00:00:00.000Z",
      startAt: "2026-04-02T15:00:00Z", description: "n", profileId: "w1", location: "Bogotá", allDay: false };
    const form = agendaForm(old, "2026-03-05");
    expect(form.fecha).toBe("2026-04-02");
    const p = payload(agendaPayload({ ...form, notas: "", perfil: "" }, old, "u2", T, "desk-n"));
    expect(p).toMatchObject({ id: "desk-1", ownerId: "u2", status: "completed", createdAt: old.createdAt, startAt: old.startAt,
      localDate: "2026-04-02", allDay: true, location: "Bogotá", updatedAt: T });
    expect(p).not.toHaveProperty("description");
    expect(p).not.toHaveProperty("profileId");
  });
});

describe("profile editor", () => {
  const tax = { id: "t1", legalName: "ACME", documentNumber: "900", verificationDigit: "7",
    withholdingRoles: { incomeTaxAgent: "yes", other: "keep" }, municipalities: [{ name: "Medellín" }, {}, { name: "Cali" }] };

  it.each([
    ["900.123.456", "El documento solo lleva números, sin puntos ni dígito de verificación."],
    ["900123456-7", "El documento solo lleva números, sin puntos ni dígito de verificación."],
    ["900123456", ""],
    ["", ""],
  ])("tax document %j", (documento, error) => {
    const form = { ...profileForm("tax_profile", tax), documento };
    expect(errorOf(profilePayload("tax_profile", form, tax, T))).toBe(error);
  });

  it("refuses an empty name", () => {
    const form = { ...profileForm("tax_profile", tax), nombre: " " };
    expect(errorOf(profilePayload("tax_profile", form, tax, T))).toBe("Escribe el nombre.");
  });

  it("lays the five roles over the stored ones and removes a cleared digit", () => {
    const form = profileForm("tax_profile", tax);
    expect(form).toMatchObject({ persona: "juridica", iva: "unknown" });
    const p = payload(profilePayload("tax_profile", { ...form, dv: " ", roles: { ...form.roles, largeTaxpayer: "no" } }, tax, T));
    expect(p.withholdingRoles).toEqual({ incomeTaxAgent: "yes", vatWithholdingAgent: "unknown", icaWithholdingAgent: "unknown",
      selfWithholder: "unknown", largeTaxpayer: "no", other: "keep" });
    expect(p).not.toHaveProperty("verificationDigit");
    expect(p).not.toHaveProperty("notes");
    expect(p.municipalities).toEqual(tax.municipalities);
    expect(municipalitiesLine(tax)).toBe("Municipios: Medellín, Cali. Se cambian desde RUREV Aze.");
  });

  it("keeps an earlier archivedAt, stamps a new one, and removes it on No", () => {
    const archived = { id: "w", displayName: "Casa", archivedAt: "2025-01-01T00:00:00.000Z" };
    const form = profileForm("workspace_profile", archived);
    expect(form).toMatchObject({ archivado: "si", rol: "own", clase: "organization" });
    expect(payload(profilePayload("workspace_profile", form, archived, T)).archivedAt).toBe(archived.archivedAt);
    expect(payload(profilePayload("workspace_profile", form, { id: "w", displayName: "Casa" }, T)).archivedAt).toBe(T);
    expect(payload(profilePayload("workspace_profile", { ...form, archivado: "no" }, archived, T))).not.toHaveProperty("archivedAt");
  });
});

describe("invoice editor", () => {
  const blank = invoiceForm(null, "2026-03-05");

  it.each([
    [{ emisor: "", subtotal: "100" }],
    [{ emisor: "A", subtotal: "" }],
    [{ emisor: "A", subtotal: "cien" }],
  ])("refuses without issuer or a readable subtotal %#", (over) => {
    expect(errorOf(invoicePayload({ ...blank, ...over }, null, T, "desk-n"))).toBe("Escribe el emisor y el subtotal.");
  });

  it("reads 1.000 as a thousand and sums an empty total", () => {
    const form = { ...blank, emisor: "A", subtotal: "1.000", iva: "190" };
    expect(totalPlaceholder(form)).toBe("1.190");
    const p = payload(invoicePayload(form, null, T, "desk-n"));
    expect(p).toMatchObject({ id: "desk-n", status: "borrador", origin: "manual", createdAt: T, updatedAt: T });
    expect(p.fields).toMatchObject({ subtotal: { value: 1000 }, vat: { value: 190 }, total: { value: 1190 }, issueDate: { value: "2026-03-05" } });
  });

  it("reads 12.5 as 125, a missing VAT as 0, and shows no placeholder for 0", () => {
    const p = payload(invoicePayload({ ...blank, emisor: "A", subtotal: "12.5" }, null, T, "desk-n"));
    expect(p.fields).toMatchObject({ subtotal: { value: 125 }, vat: { value: 0 }, total: { value: 125 } });
    expect(totalPlaceholder(blank)).toBe("");
  });

  it("edits keeping id, status and createdAt, removes a cleared note, and reads its own amounts back unchanged", () => {
    const old = { id: "desk-9", status: "analizada", createdAt: "2026-01-01T00:00:00.000Z", note: "x",
      fields: { issueDate: { value: "2026-02-01T00:00:00Z" }, issuerName: { value: "A" }, subtotal: { value: 1500.5 }, vat: { value: 0 } } };
    const form = invoiceForm(old, "2026-03-05");
    expect(form).toMatchObject({ fecha: "2026-02-01", subtotal: "1500,5", nota: "x" });
    const p = payload(invoicePayload({ ...form, nota: " " }, old, T, "desk-n"));
    expect(p).toMatchObject({ id: "desk-9", status: "analizada", createdAt: old.createdAt });
    expect(p).not.toHaveProperty("note");
    expect(p.fields).toMatchObject({ subtotal: { value: 1500.5 }, total: { value: 1500.5 } });
  });

  // A total saved as the sum opens empty and follows the edited amounts; any other stays as typed.
  it.each<[string, Loose, string, number]>([
    ["the automatic sum", { subtotal: { value: 1000000 }, vat: { value: 190000 }, total: { value: 1190000 } }, "", 2380000],
    ["the sum without a VAT", { subtotal: { value: 0.1 }, total: { value: 0.1 } }, "", 2380000],
    ["the sum of fractions", { subtotal: { value: 0.1 }, vat: { value: 0.2 }, total: { value: 0.1 + 0.2 } }, "", 2380000],
    ["no total at all", { subtotal: { value: 1000000 }, vat: { value: 190000 } }, "", 2380000],
    ["a typed total", { subtotal: { value: 1000000 }, vat: { value: 190000 }, total: { value: 1200000 } }, "1200000", 1200000],
    ["a typed total of 0", { subtotal: { value: 1000000 }, vat: { value: 190000 }, total: { value: 0 } }, "0", 0],
  ])("an invoice with %s opens with Total %j and saves %d after new amounts", (_, fields, shown, saved) => {
    const old = { id: "desk-9", fields: { issuerName: { value: "A" }, ...fields } };
    const form = invoiceForm(old, "2026-03-05");
    expect(form.total).toBe(shown);
    const p = payload(invoicePayload({ ...form, subtotal: "2.000.000", iva: "380.000" }, old, T, "desk-n"));
    expect(p.fields).toMatchObject({ subtotal: { value: 2000000 }, vat: { value: 380000 }, total: { value: saved } });
  });
});

describe("record actions", () => {
  const manual = rec("organizer_item", { id: "desk-1", source: "manual", status: "pending" });
  const calendario = rec("organizer_item", { id: "cal-1", source: "tax_calendar", status: "completed", completedAt: "x" });

  it.each<[SectionId, SectionRecord, string, string, boolean]>([
    ["agenda", manual, "Eliminar", "También se eliminará de tu celular al sincronizar.", true],
    ["agenda", calendario, "Quitar del redirazora", "Solo se quita de este computador; en el celular se conserva.", false],
    ["facturas", rec("invoice_capture", { id: "desk-2" }), "Eliminar", "Se elimina de este computador.", false],
    ["facturas", rec("invoice_capture", { id: "rcv-p-0" }), "Eliminar", "Se elimina de este computador.", false],
    ["facturas", rec("invoice_capture", { id: "ph-1" }), "Quitar del redirazora", "Solo se quita de este computador; en el celular se conserva.", false],
    ["proveedores", rec("supplier", { id: "s" }), "Quitar del redirazora", "Solo se quita de este computador; en el celular se conserva.", false],
    ["perfiles", rec("tax_profile", { id: "t" }), "Quitar del redirazora", "Solo se quita de este computador; en el celular se conserva.", false],
  ])("delete in %s of %j", (pestana, r, label, hint, push) => {
    expect(deletePlan(pestana, r)).toEqual({ label, hint, push });
    const c = remove(pestana, r, T);
    expect(c).toEqual({ payload: { ...r.d, deleted: true, updatedAt: T }, push });
  });

  it("mark done and reopen reach the phone, even for tax calendar events", () => {
    expect(markDone(rec("organizer_item", { id: "c", source: "tax_calendar", status: "pending" }), T)).toEqual({
      payload: { id: "c", source: "tax_calendar", status: "completed", completedAt: T, updatedAt: T }, push: true,
    });
    expect(reopen(calendario, T)).toEqual({ payload: { id: "cal-1", source: "tax_calendar", status: "pending", updatedAt: T }, push: true });
  });

  it.each<[SectionId, Loose, string | null, boolean]>([
    ["agenda", manual.d, "u", true],
    ["agenda", manual.d, null, false],
    ["agenda", calendario.d, "u", false],
    ["facturas", { id: "desk-1" }, null, true],
    ["facturas", { id: "rcv-1" }, null, false],
    ["perfiles", { id: "x" }, null, true],
    ["proveedores", { id: "x" }, "u", false],
  ])("edit in %s of %j with owner %j", (pestana, d, duenio, ok) => {
    expect(canEdit(pestana, d, duenio)).toBe(ok);
  });
});
