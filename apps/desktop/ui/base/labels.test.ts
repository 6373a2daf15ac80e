import { describe, expect, it } from "vitest";
import {
  agenda_date, agenda_state, agenda_state_class, agenda_state_colours, agenda_state_labels, agenda_type_labels,
  invoice_status_labels, label_or_code, priority_labels, sender_label,
} from "./labels";

const TODAY = "2026-05-10";

describe("agenda state", () => {
  it.each([
    [{ status: "pending", localDate: TODAY }, "pronto"],
    [{ status: "pending", localDate: "2026-05-17" }, "pronto"],
    [{ status: "pending", localDate: "2026-05-18" }, "pendiente"],
    [{ status: "pending", localDate: "2026-05-09" }, "vencido"],
    [{ status: "pending" }, "pendiente"],
    [{ status: "completed", localDate: "2025-05-10" }, "hecho"],
    [{ status: "cancelled", localDate: "2026-05-09" }, "cancelado"],
    [{ localDate: "2026-05-09" }, "vencido"],
    [{ status: "otro", localDate: "2026-06-30" }, "pendiente"],
    [{ status: "pending", startAt: "2026-05-12T15:00:00Z" }, "pronto"],
    [null, "pendiente"],
  ])("%j is %s", (item, state) => expect(agenda_state(item, TODAY)).toBe(state));

  it("keeps the pronto window whole across a daylight-saving change", () => {
    expect(agenda_state({ localDate: "2026-11-01" }, "2026-10-25")).toBe("pronto");
    expect(agenda_state({ localDate: "2026-04-06" }, "2026-03-29")).toBe("pendiente");
  });

  it.each([
    [{ localDate: "2026-08-01", startAt: "2026-09-01T00:00:00Z" }, "2026-08-01"],
    [{ localDate: "", startAt: "2026-08-14T15:00:00Z" }, "2026-08-14"],
    [{ dueAt: "2026-08-20T23:59:00-05:00" }, "2026-08-20"],
    [{ localDate: {}, startAt: null, dueAt: 5 }, "5"],
    [{}, ""],
  ])("agenda_date(%j) is %j", (item, date) => expect(agenda_date(item)).toBe(date));

  it("labels and colours cover the five states in order", () => {
    expect(Object.keys(agenda_state_labels)).toEqual(["vencido", "pronto", "pendiente", "hecho", "cancelado"]);
    expect(Object.keys(agenda_state_colours)).toEqual(Object.keys(agenda_state_labels));
    expect(agenda_state_colours.pronto).toEqual({ fill: "FCE7B0", text: "6B4600", fillVar: "--c-pron", textVar: "--c-pron-t" });
    expect(agenda_state_class("cancelado")).toBe("ev-cancelado");
  });
});

describe("label tables", () => {
  it.each([
    [invoice_status_labels, "pendiente_revision", "Por revisar"],
    [agenda_type_labels, "meeting", "Reunión"],
    [priority_labels, "urgente", "urgente"],
    [priority_labels, "constructor", "constructor"],
    [priority_labels, null, ""],
  ])("label_or_code %#", (table, code, text) => expect(label_or_code(table, code)).toBe(text));

  it("keeps the documented order", () => {
    expect(Object.keys(agenda_type_labels)).toEqual(["deadline", "meeting", "task", "note", "reminder"]);
    expect(Object.keys(priority_labels)).toEqual(["low", "normal", "high"]);
  });

  it.each([
    [{ nombre: "Ana", correo: "" }, "Ana"], [{ nombre: 3 }, ""], ["Ana", ""], [null, ""],
  ])("sender_label(%j) is %j", (r, text) => expect(sender_label(r)).toBe(text));
});
