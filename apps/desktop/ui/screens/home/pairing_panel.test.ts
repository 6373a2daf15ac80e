import { describe, expect, it } from "vitest";
import { pairingStatusLine, phaseDotClass, phaseText } from "./pairing_panel";
import type { PairingStatus } from "../../base/replies";

const st = (phase: string, received = 0, error: string | null = null) =>
  ({ phase, received, sent: 0, error }) as PairingStatus;

describe("the pairing card's status line", () => {
  it.each([
    ["", null, "Sin vincular"],
    ["{}", null, "Esperando que escanees el código…"],
    ["{}", st("connected", 12), "Teléfono conectado, recibiendo datos… · 12 guardados"],
    ["{}", st("done", 12), "Transferencia completada"],
    ["{}", st("expired"), "El código venció. Genera uno nuevo."],
    ["{}", st("closed", 3), "Vinculación cancelada · 3 guardados"],
    ["{}", st("error"), "No se pudo completar la vinculación"],
    ["{}", st("otra"), "otra"],
  ])("qr %j, status %j", (qr, status, text) => expect(pairingStatusLine(qr, status)).toBe(text));

  it.each([
    ["waiting", "punto encendido pulso"],
    ["connected", "punto encendido pulso"],
    ["done", "punto encendido"],
    ["error", "punto alerta"],
    ["expired", "punto alerta"],
    ["closed", "punto"],
  ])("the dot of %s", (phase, cls) => expect(phaseDotClass(phase)).toBe(cls));

  it("shows an unknown phase as itself", () => expect(phaseText("rara")).toBe("rara"));
});
