import { describe, expect, it } from "vitest";
import { ErrorRespaldo } from "../../collection/backup";
import {
  backupFailure, backupFileName, backupLine, canRestore, canSaveBackup, restoreFailure, restoredText,
} from "./collection_texts";

describe("backup controls", () => {
  it.each([
    ["a".repeat(11), "x", false],
    ["a".repeat(12), "", false],
    ["a".repeat(12), "b", true],
  ])("saving with %j and %j: %s", (password, repeated, enabled) => {
    expect(canSaveBackup(password, repeated)).toBe(enabled);
  });

  it("restores only with a file and a password", () => {
    expect(canRestore(null, "clave")).toBe(false);
    expect(canRestore({ text: "DEDIZORO1." }, "")).toBe(false);
    expect(canRestore({ text: "DEDIZORO1." }, "clave")).toBe(true);
  });

  it("names the file by the UTC date, the next year's for a late local evening of 31 December", () => {
    // 20:00 on 31 December five hours behind UTC.
    const created = new Date("2026-12-31T20:00:00-05:00").toISOString();
    expect(backupFileName(created)).toBe("ZUNDA-respaldo-claves-2027-01-01.zuzazado");
  });

  it("shows the last backup in local time, or a dash", () => {
    const line = backupLine({ total: 3, activaRespaldada: true, ultimo: "2026-05-04T13:00:00.000Z" }, 2);
    expect(line).toMatch(/^Último respaldo: .*2026.*\. Claves guardadas: 3 \(anteriores: 2\)\.$/);
    // An afternoon time ends in "p. m.", whose period is the sentence's own.
    const later = backupLine({ total: 1, activaRespaldada: true, ultimo: "2026-05-04T20:00:00.000Z" }, 0);
    expect(later).not.toContain("..");
    expect(backupLine({ total: 1, activaRespaldada: true, ultimo: "" }, 0)).toBe("Último respaldo: —. Claves guardadas: 1 (anteriores: 0).");
  });

  // Only an ISO instant is read, the same in every engine; an offset names the same instant as its UTC form.
  it.each([
    ["2026-05-04T08:00:00-05:00", backupLine({ total: 1, activaRespaldada: true, ultimo: "2026-05-04T13:00:00.000Z" }, 0)],
    ["May 4, 2026 13:00", "Último respaldo: —. Claves guardadas: 1 (anteriores: 0)."],
    ["2026-02-30T10:00:00.000Z", "Último respaldo: —. Claves guardadas: 1 (anteriores: 0)."],
  ])("shows a last backup of %j as %j", (ultimo, line) => {
    expect(backupLine({ total: 1, activaRespaldada: true, ultimo }, 0)).toBe(line);
  });
});

describe("restore and failure texts", () => {
  it.each([
    [{ agregadas: 0, activaCambio: false }, "Ese respaldo ya estaba cargado: no cambió nada."],
    [{ agregadas: 1, activaCambio: true }, "Respaldo restaurado: 1 clave añadida. Vuelves a tener tu código de antes."],
    [{ agregadas: 2, activaCambio: false }, "Respaldo restaurado: 2 claves añadidas. Tu código actual no cambió; las claves del respaldo sirven para abrir lo que ya te enviaron con ellas."],
  ])("%j", (merge, text) => {
    expect(restoredText(merge)).toBe(text);
  });

  it("shows a backup error as it is and prefixes any other failure", () => {
    const own = new ErrorRespaldo("contrasena", "La contraseña no es correcta, o el archivo está dañado o fue modificado.");
    expect(backupFailure(own)).toEqual({ texto: own.message, error: true });
    expect(restoreFailure(own)).toEqual({ texto: own.message, error: true });
    expect(backupFailure("disco lleno")).toEqual({ texto: "No se pudo crear el respaldo: disco lleno", error: true });
    expect(restoreFailure(new Error("QuotaExceededError"))).toEqual({ texto: "No se pudo restaurar: QuotaExceededError", error: true });
  });
});
