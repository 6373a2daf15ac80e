import { describe, expect, it } from "vitest";
import { buildRecordsModel, type SectionRecord, type SectionId } from "./records_model";
import { sectionColumns, recordSections } from "./sections";
import { ICON_NAMES } from "./icons";

function reg(tipo: string, d: Record<string, unknown>, perfil?: string): SectionRecord {
  return { id: `${tipo}:${String(d.id ?? "")}`, tipo, recibido: "2026-05-01T10:00:00+00:00", d, perfil };
}

function row(section: SectionId, r: SectionRecord): Record<string, string> {
  return Object.fromEntries(sectionColumns[section].map((c) => [c.titulo, c.valor(r)]));
}

describe("columns", () => {
  it("an invoice", () => {
    const r = reg("invoice_capture", {
      id: "rcv-x-0", status: "pendiente_revision", origin: "recibida", createdAt: "2026-03-02T10:00:00.000Z",
      conceptCode: "C01", note: "ojo", remitente: { nombre: "Proveedor SAS", correo: "", huella: "00" },
      fields: {
        issueDate: { value: "" }, invoiceNumber: { value: "FE-1" }, issuerName: { value: "ACME" },
        issuerDocument: { value: "900123" }, subtotal: { value: 1234.5 }, vat: { value: "234.5" },
        total: { value: 1469 }, cufe: { value: "abc" },
      },
    });
    expect(row("facturas", r)).toEqual({
      "Fecha": "2026-03-02", "N.º factura": "FE-1", "Emisor": "ACME", "NIT emisor": "900123", "Subtotal": "1.235",
      "IVA": "235", "Total": "1.469", "Concepto": "C01", "Estado": "Por revisar", "Origen": "Recibida",
      "Remitente": "Proveedor SAS", "CUFE": "abc", "Nota": "ojo",
    });
    expect(row("facturas", reg("invoice_capture", { status: "nuevo", fields: "roto" }))).toMatchObject({
      "Fecha": "", "Subtotal": "", "Estado": "nuevo", "Origen": "",
    });
  });

  it.each([
    [{ documentNumber: "900123", verificationDigit: "7" }, "900123-7"],
    [{ documentNumber: "900123", verificationDigit: 4 }, "900123-4"],
    [{ documentNumber: "900123", verificationDigit: 0 }, "900123"],
    [{ documentNumber: "900123", verificationDigit: "" }, "900123"],
    [{ documentNumber: "900123", verificationDigit: "0" }, "900123-0"],
  ])("the document of %j is %s", (d, text) => {
    expect(row("proveedores", reg("supplier", d)).Documento).toBe(text);
    expect(row("perfiles", reg("tax_profile", d)).Documento).toBe(text);
  });

  it("calculations and finance records share the columns", () => {
    const calc = reg("calculation", {
      kind: "prestamo", resultLabel: "Cuota mensual", resultAmount: 1250000.4, explanation: "x",
      inputs: { monto: "10.000.000", meses: "12" }, ruleSetVersion: "", engineVersion: "e2", createdAt: "2026-04-01T00:00:00Z",
    });
    const end = reg("finance_record", { kind: "savings_goal", name: "Viaje", inputsJson: '{"a":1}', ruleSetVersion: "r1", resultAmount: 5 });
    expect(row("calculos", calc)).toEqual({
      "Fecha": "2026-04-01", "Herramienta": "Cálculo · prestamo", "Nombre / resultado": "Cuota mensual",
      "Valor": "1.250.000", "Explicación": "x", "Datos de entrada": "monto: 10.000.000 · meses: 12", "Versión de reglas": "e2",
    });
    expect(row("calculos", end)).toMatchObject({
      "Herramienta": "Finanzas · Meta de ahorro", "Nombre / resultado": "Viaje", "Valor": "", "Datos de entrada": '{"a":1}',
      "Versión de reglas": "r1",
    });
  });

  it("agenda and profiles", () => {
    const [a] = buildRecordsModel([{
      transferId: "t", payloadType: "organizer_item", sourceDeviceId: "desktop", createdAt: "", receivedAt: "",
      payloadJson: JSON.stringify({ id: "e", type: "deadline", title: "IVA", status: "pending", priority: "high", startAt: "2026-05-14T09:00:00Z" }),
    }]).agenda;
    expect(row("agenda", a)).toEqual({
      "Fecha": "2026-05-14", "Tipo": "Vencimiento", "Título": "IVA", "Perfil": "Sin perfil", "Estado": "Pendiente",
      "Prioridad": "Alta", "Lugar": "", "Descripción": "",
    });
    expect(row("perfiles", reg("workspace_profile", { displayName: "Casa", kind: "personal", role: "own" }))).toEqual({
      "Perfil": "Casa", "Clase": "Perfil de trabajo", "Documento": "", "Persona": "personal", "Rol": "own",
    });
    expect(row("perfiles", reg("tax_profile", { legalName: "ACME SAS", personType: "juridica" }))).toMatchObject({
      "Clase": "Perfil tributario", "Persona": "juridica",
    });
  });

  // Kinds, rule-set versions and person types are shown as stored: only the
  // finance kinds have a label table.
  it.each([
    ["calculation", { kind: "intereses", ruleSetVersion: "redirazora" }, { "Herramienta": "Cálculo · intereses", "Versión de reglas": "redirazora" }],
    ["calculation", { kind: "extemporaneidad" }, { "Herramienta": "Cálculo · extemporaneidad", "Versión de reglas": "" }],
    ["finance_record", { kind: "loan", engineVersion: "1.4.0" }, { "Herramienta": "Finanzas · Crédito", "Versión de reglas": "1.4.0" }],
    ["finance_record", { kind: "lease" }, { "Herramienta": "Finanzas · lease" }],
  ] as const)("a %s of %j", (tipo, d, cells) => {
    expect(row("calculos", reg(tipo, d))).toMatchObject(cells);
  });
});

describe("sections", () => {
  it("come in rail order with icons of the icon table", () => {
    expect(recordSections.map((s) => s.id)).toEqual(["facturas", "proveedores", "agenda", "calculos", "perfiles"]);
    for (const s of recordSections) expect(ICON_NAMES).toContain(s.icono);
  });
});
