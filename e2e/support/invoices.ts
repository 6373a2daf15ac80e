// A store full of invoices, written straight into the test host's file in one
// transaction (saving them one by one would take minutes of disk flushes).
// Invoice i: number FE-i, issuer "Emisor i mod 7", subtotal 100·i, VAT 19·i and
// total 119·i, issued on day 1 + i mod 28 of February 2026.
import { spawnSync } from "node:child_process";
import { databaseFile } from "./paths";
import type { TestHost } from "./host";

export async function fillInvoices(host: TestHost, n: number): Promise<void> {
  const made = await host.invoke("delete_tax_snapshot", { id: "nada" }); // opens, and so creates, the store file
  if (!made.ok) throw new Error(`no se creó el archivo: ${made.error}`);
  const sql = `
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${n})
INSERT INTO received_items SELECT 'ph-' || i, 'invoice_capture', '0123456789abcdef', '2026-02-01T00:00:00.000Z',
  printf('2026-02-%02dT10:%02d:%02d.%06d+00:00', 1 + i % 28, i / 60 % 60, i % 60, i),
  json_object('id', 'f' || i, 'status', 'analizada', 'origin', 'camara', 'updatedAt', '2026-02-01T00:00:00.000Z',
    'fields', json_object('issueDate', json_object('value', printf('2026-02-%02d', 1 + i % 28)),
      'invoiceNumber', json_object('value', 'FE-' || i), 'issuerName', json_object('value', 'Emisor ' || (i % 7)),
      'subtotal', json_object('value', i * 100), 'vat', json_object('value', i * 19), 'total', json_object('value', i * 119))),
  NULL FROM n;`;
  const r = spawnSync("sqlite3", [databaseFile(host.user)], { input: sql, encoding: "utf8" });
  if (r.status !== 0) throw new Error(`sqlite3: ${r.stderr}`);
}
