import { describe, expect, it } from "vitest";
import {
  agendaDate, agendaState, agendaStateClass, agendaStateColours, agendaStateLabels, agendaTypeLabels,
  invoiceStatusLabels, labelOrCode, priorityLabels, senderLabel,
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
  ])("%j is %s", (item, state) => expect(agendaState(item, TODAY)).toBe(state));

  it("keeps the pronto window whole across a daylight-saving change", () => {
    expect(agendaState({ localDate: "2026-11-01" }, "2026-10-25")).toBe("pronto");
    expect(agendaState({ localDate: "2026-04-06" }, "2026-03-29")).toBe("pendiente");
  });

  it.each([
    [{ localDate: "2026-08-01", startAt: "2026-09-01T00:00:00Z" }, "2026-08-01"],
    [{ localDate: "", startAt: "2026-08-14T15:00:00Z" }, "2026-08-14"],
    [{ dueAt: "2026-08-20T23:59:00-05:00" }, "2026-08-20"],
    [{ localDate: {}, startAt: null, dueAt: 5 }, "5"],
    [{}, ""],
  ])("agendaDate(%j) is %j", (item, date) => expect(agendaDate(item)).toBe(date));

  it("labels and colours cover the five states in order", () => {
    expect(Object.keys(agendaStateLabels)).toEqual(["vencido", "pronto", "pendiente", "hecho", "cancelado"]);
    expect(Object.keys(agendaStateColours)).toEqual(Object.keys(agendaStateLabels));
    expect(agendaStateColours.pronto).toEqual({ fill: "FCE7B0", text: "6B4600", fillVar: "--c-pron", textVar: "--c-pron-t" });
    expect(agendaStateClass("cancelado")).toBe("ev-cancelado");
  });
});

describe("label tables", () => {
  it.each([
    [invoiceStatusLabels, "pendiente_revision", "Por revisar"],
    [agendaTypeLabels, "meeting", "Reunión"],
    [priorityLabels, "urgente", "urgente"],
    [priorityLabels, "constructor", "constructor"],
    [priorityLabels, null, ""],
  ])("labelOrCode %#", (table, code, text) => expect(labelOrCode(table, code)).toBe(text));

  it("keeps the documented order", () => {
    expect(Object.keys(agendaTypeLabels)).toEqual(["deadline", "meeting", "task", "note", "reminder"]);
    expect(Object.keys(priorityLabels)).toEqual(["low", "normal", "high"]);
  });

  it.each([
    [{ nombre: "Ana", correo: "" }, "Ana"], [{ nombre: 3 }, ""], ["Ana", ""], [null, ""],
  ])("senderLabel(%j) is %j", (r, text) => expect(senderLabel(r)).toBe(text));
});
