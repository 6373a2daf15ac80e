import { describe, expect, it } from "vitest";
import { chooseFocus, type FocusChoice, type FocusScene, type Placed } from "./focus_choice";

const at = (stop: string, after = true): Placed<string> => ({ stop, after });

// A control gone from the page, the focus fallen to the body, nothing else known.
const gone: FocusScene<string> = { held: "gone", focus: "page", gave: true, ownRow: null, brought: [], prior: null, around: [] };
const to = (stop: string, standIn = false): FocusChoice<string> => ({ kind: "to", stop, standIn });

describe("chooseFocus", () => {
  it.each<[string, Partial<FocusScene<string>>, FocusChoice<string>]>([
    // The same control once it works again.
    ["a control back after a while disabled takes the focus again", { held: "usable", gave: true }, { kind: "again" }],
    ["a control back while its stand-in holds the focus takes it back", { held: "usable", gave: true, focus: "stand-in" }, { kind: "again" }],
    ["a usable control the user left for the page is let go", { held: "usable", gave: false }, { kind: "forget" }],
    ["a usable control with the focus keeps it", { held: "usable", focus: "held", gave: false }, { kind: "stay" }],
    // A disabled control is waited for while it holds the focus, and stood in for once the focus fell from it.
    ["a disabled control that keeps the focus is waited for", { held: "disabled", focus: "held", prior: "Repetir contraseña" }, { kind: "wait" }],
    ["a disabled control whose stand-in holds the focus is waited for", { held: "disabled", focus: "stand-in", brought: [at("Copiar código")] }, { kind: "wait" }],
    ["a disabled control that dropped the focus gets a stand-in from where the focus came", { held: "disabled", prior: "Repetir contraseña", around: [[at("Restaurar")]] },
      to("Repetir contraseña", true)],
    ["a disabled control with nothing beside gets the nearest as stand-in", { held: "disabled", around: [[at("Restaurar")]] }, to("Restaurar", true)],
    // The record's own row.
    ["a row drawn anew takes the focus over what the change brought", { ownRow: "fila 2", brought: [at("fila 1")], prior: "Guardar" }, to("fila 2")],
    ["the record's row is no stand-in: the control is gone", { ownRow: "fila 2", focus: "stand-in" }, to("fila 2")],
    // The first control the change brought, at or after the place first.
    ["what the change brought at the place", { brought: [at("Nota", false), at("Copiar código")], prior: "Crear mi código" }, to("Copiar código")],
    ["what the change brought before the place, when nothing came after", { brought: [at("Código", false), at("Nota", false)], prior: "x" }, to("Código")],
    ["what came while a stand-in held the focus", { focus: "stand-in", brought: [at("Código de recopilación")] }, to("Código de recopilación")],
    ["a stand-in that nothing replaces keeps the focus for good", { focus: "stand-in", prior: "otro", around: [[at("otro")]] }, { kind: "adopt" }],
    // Back to where the focus came from.
    ["back to the control the focus came from", { prior: "Cambiar mis claves…", around: [[at("Restaurar")]] }, to("Cambiar mis claves…")],
    // The nearest control, after the place first, scope by scope outward.
    ["the nearest after the place", { around: [[at("Antes", false), at("Después"), at("Luego")]] }, to("Después")],
    ["the nearest before the place, when none is after", { around: [[at("Primero", false), at("Antes", false)]] }, to("Antes")],
    ["an empty scope gives way to the one around it", { around: [[], [at("Afuera")]] }, to("Afuera")],
    ["nowhere to go", {}, { kind: "none" }],
  ])("%s", (_what, scene, want) => {
    expect(chooseFocus({ ...gone, ...scene })).toEqual(want);
  });

  it("reads the scopes around only as far as it needs", () => {
    let read = 0;
    function* scopes(): Generator<Placed<string>[]> {
      read += 1;
      yield [at("Cerca")];
      read += 1;
      yield [at("Lejos")];
    }
    expect(chooseFocus({ ...gone, around: scopes() })).toEqual(to("Cerca"));
    expect(read).toBe(1);
  });
});
