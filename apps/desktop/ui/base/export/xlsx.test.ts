import { strFromU8, unzipSync } from "fflate";
import { describe, expect, it } from "vitest";
import { buildWorkbook, sheetXml, StyleTable, uniqueSheetName, type SheetSpec } from "./xlsx";
import { crc32 } from "./zip";

function parts(bytes: Uint8Array): Record<string, string> {
  const files = unzipSync(bytes);
  return Object.fromEntries(Object.entries(files).map(([k, v]) => [k, strFromU8(v)]));
}

function sheetOf(layout: Partial<SheetSpec>, styles = new StyleTable()): string {
  return sheetXml({ nombre: "H", filas: [], ...layout }, styles);
}

const SMALL: SheetSpec[] = [
  {
    nombre: "Agenda",
    filas: [
      [{ v: "Fecha", e: { bold: true, fill: "#0B1B2B", color: "FFFFFF", borde: true } }, "Título"],
      [{ v: 46152, e: { fmt: "fecha", h: "left" } }, "Declarar <IVA> & \"renta\""],
      [{ f: "SUM(A2:A2)", v: 46152 }],
    ],
    anchos: [12, 42],
    altos: { 0: 22 },
    congelarFilas: 1,
    filtroEnFila: 0,
  },
  { nombre: "agenda", filas: [["x"]], sinCuadricula: true },
];

describe("buildWorkbook", () => {
  it("writes the parts in order, stored, each readable by a ZIP reader", () => {
    const bytes = buildWorkbook(SMALL);
    const files = unzipSync(bytes);
    expect(Object.keys(files)).toEqual([
      "[Content_Types].xml", "_rels/.rels", "xl/workbook.xml", "xl/_rels/workbook.xml.rels", "xl/styles.xml",
      "xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml",
    ]);
    // Every central-directory entry is stored (method 0) and points at a local header.
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    const end = bytes.length - 22;
    expect(view.getUint32(end, true)).toBe(0x06054b50);
    let at = view.getUint32(end + 16, true);
    for (let i = 0; i < view.getUint16(end + 10, true); i++) {
      expect(view.getUint32(at, true)).toBe(0x02014b50);
      expect(view.getUint16(at + 10, true)).toBe(0);
      expect(view.getUint16(at + 8, true)).toBe(0x0800);
      const local = view.getUint32(at + 42, true);
      expect(view.getUint32(local, true)).toBe(0x04034b50);
      const size = view.getUint32(local + 18, true);
      const nameLen = view.getUint16(local + 26, true);
      const data = bytes.subarray(local + 30 + nameLen, local + 30 + nameLen + size);
      expect(crc32(data)).toBe(view.getUint32(at + 16, true));
      at += 46 + view.getUint16(at + 28, true);
    }
  });

  it("names the sheets uniquely and links each to its part", () => {
    const p = parts(buildWorkbook(SMALL));
    expect(p["xl/workbook.xml"]).toContain('<sheet name="Agenda" sheetId="1" r:id="rId1"/><sheet name="agenda (2)" sheetId="2" r:id="rId2"/>');
    expect(p["xl/workbook.xml"]).toContain('<calcPr calcId="191029" fullCalcOnLoad="1"/>');
    expect(p["xl/_rels/workbook.xml.rels"]).toContain('Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"');
    expect(p["[Content_Types].xml"]).toContain('<Override PartName="/xl/worksheets/sheet2.xml"');
    for (const text of Object.values(p)) {
      expect(text.startsWith('<?xml version="1.0" encoding="UTF-8" standalone="yes"?><')).toBe(true);
      expect(text).not.toMatch(/>\s+</);
    }
  });

  it("writes inline strings, serial dates, widths, frozen row, filter and row heights", () => {
    const sheet = parts(buildWorkbook(SMALL))["xl/worksheets/sheet1.xml"];
    expect(sheet).toContain('<pane ySplit="1" topLeftCell="A2" activePane="bottomLeft" state="frozen"/>');
    expect(sheet).toContain('<cols><col min="1" max="1" width="12" customWidth="1"/><col min="2" max="2" width="42" customWidth="1"/></cols>');
    expect(sheet).toContain('<row r="1" ht="22" customHeight="1"><c r="A1" s="1" t="inlineStr"><is><t xml:space="preserve">Fecha</t></is></c>');
    expect(sheet).toContain('<c r="A2" s="2"><v>46152</v></c>');
    expect(sheet).toContain('<t xml:space="preserve">Declarar &lt;IVA&gt; &amp; &quot;renta&quot;</t>');
    expect(sheet).toContain('<c r="A3"><f>SUM(A2:A2)</f><v>46152</v></c>');
    expect(sheet).toContain('<autoFilter ref="A1:B3"/>');
    expect(sheet).not.toContain("sst");
    const second = parts(buildWorkbook(SMALL))["xl/worksheets/sheet2.xml"];
    expect(second).toContain('<sheetView workbookViewId="0" showGridLines="0"/>');
  });

  it("names each filtered range, hidden and local to its sheet", () => {
    const wb = parts(buildWorkbook([...SMALL, { nombre: "Ana's", filas: [["a", "b"], ["c"]], filtroEnFila: 0, filtroHasta: 5 }]))["xl/workbook.xml"];
    expect(wb).toContain("</sheets><definedNames>"
      + '<definedName name="_xlnm._FilterDatabase" localSheetId="0" hidden="1">\'Agenda\'!$A$1:$B$3</definedName>'
      + '<definedName name="_xlnm._FilterDatabase" localSheetId="2" hidden="1">\'Ana\'\'s\'!$A$1:$B$5</definedName>'
      + "</definedNames><calcPr");
    expect(parts(buildWorkbook([SMALL[1]]))["xl/workbook.xml"]).not.toContain("definedName");
  });

  it("keeps characters XML cannot hold out of every part", () => {
    const odd = "a\uFFFEb\uFFFF\u0001\uD800c";
    const p = parts(buildWorkbook([
      { nombre: odd, filas: [[odd, { v: odd, f: `"${odd}"` }]], filtroEnFila: 0, combinar: [odd] },
      { nombre: "abc", filas: [] },
    ]));
    expect(p["xl/workbook.xml"]).toContain('<sheet name="abc" sheetId="1"');
    expect(p["xl/workbook.xml"]).toContain('<sheet name="abc (2)" sheetId="2"');
    expect(p["xl/workbook.xml"]).toContain(">'abc'!$A$1:$B$1</definedName>");
    for (const text of Object.values(p)) expect(text).not.toMatch(/[\u0000-\u0008\uFFFE\uFFFF\uD800-\uDFFF]/);
    expect(p["xl/worksheets/sheet1.xml"]).toContain('<t xml:space="preserve">abc</t>');
  });

  it("declares the date format and the styles the cells use", () => {
    const styles = parts(buildWorkbook(SMALL))["xl/styles.xml"];
    expect(styles).toContain('<numFmts count="1"><numFmt numFmtId="164" formatCode="dd/mm/yyyy"/></numFmts>');
    expect(styles).toContain('<fonts count="2"><font><sz val="11"/><color rgb="FF101C26"/><name val="Calibri"/></font><font><b/><sz val="11"/><color rgb="FFFFFFFF"/><name val="Calibri"/></font></fonts>');
    expect(styles).toContain('<fill><patternFill patternType="solid"><fgColor rgb="FF0B1B2B"/><bgColor indexed="64"/></patternFill></fill>');
    expect(styles).toContain('<cellXfs count="3"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>');
    expect(styles).toContain('<xf numFmtId="164" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1" applyFont="1" applyFill="1" applyBorder="1" applyAlignment="1"><alignment horizontal="left" vertical="center"/></xf>');
    expect(styles).toContain('<border><left style="thin"><color rgb="FFD5DCDA"/></left>');
  });
});

describe("uniqueSheetName", () => {
  const long = "A".repeat(31);
  it.each([
    [["Cálculos e historial"], ["Cálculos e historial"]],
    [["a/b:c"], ["a b c"]],
    [[""], ["Hoja"]],
    [[" [*?] "], ["Hoja"]],
    [["Agenda", "agenda"], ["Agenda", "agenda (2)"]],
    [["x", "X", "x"], ["x", "X (2)", "x (3)"]],
    [[long, long], [long, "A".repeat(27) + " (2)"]],
    [["Enero 2026 con un nombre larguísimo", "Enero 2026 con un nombre larguísimo"], ["Enero 2026 con un nombre larguí", "Enero 2026 con un nombre la (2)"]],
  ])("%j gives %j", (requested, expected) => {
    const taken = new Set<string>();
    expect(requested.map((n) => uniqueSheetName(n, taken))).toEqual(expected);
  });
});

describe("cells", () => {
  it.each([
    [{ e: { bold: true } }, '<c r="A1" s="1"/>'],
    [{ v: "", e: { bold: true } }, '<c r="A1" s="1"/>'],
    [{ v: null }, ""],
    [null, ""],
    [{ v: Number.NaN, e: { bold: true } }, ""],
    [Number.POSITIVE_INFINITY, ""],
    [0.125, '<c r="A1"><v>0.125</v></c>'],
    [1e21, '<c r="A1"><v>1e+21</v></c>'],
    [{ f: "IF(F2=\"Pendiente\",A2-TODAY(),\"\")", v: "" }, '<c r="A1" t="str"><f>IF(F2=&quot;Pendiente&quot;,A2-TODAY(),&quot;&quot;)</f><v></v></c>'],
    [{ f: "TODAY()" }, '<c r="A1"><f>TODAY()</f></c>'],
    ["it's\t\u0007a\nb\rc", '<c r="A1" t="inlineStr"><is><t xml:space="preserve">it\'s\ta\nb\rc</t></is></c>'],
  ])("%j", (cell, xml) => {
    expect(sheetOf({ filas: [[cell]] })).toContain(`<row r="1">${xml}</row>`);
  });

  it("keeps empty rows and skips empty positions", () => {
    const xml = sheetOf({ filas: [[], [null, "b"]] });
    expect(xml).toContain('<sheetData><row r="1"></row><row r="2"><c r="B2" t="inlineStr">');
  });
});

describe("sheet layout", () => {
  it.each([
    [{ congelarFilas: 2, congelarCols: 1 }, '<pane xSplit="1" ySplit="2" topLeftCell="B3" activePane="bottomRight" state="frozen"/>'],
    [{ congelarCols: 27 }, '<pane xSplit="27" topLeftCell="AB1" activePane="topRight" state="frozen"/>'],
  ])("%j freezes", (layout, pane) => expect(sheetOf(layout)).toContain(pane));

  it("writes no pane, cols, filter or merges when none are asked", () => {
    const xml = sheetOf({ filas: [["a"]], filtroEnFila: 1 });
    expect(xml).not.toMatch(/<pane|<cols|<autoFilter|<mergeCells/);
  });

  it("filters a sheet holding only its header and spans the longest row", () => {
    expect(sheetOf({ filas: [["a", "b"]], filtroEnFila: 0 })).toContain('<autoFilter ref="A1:B1"/>');
    expect(sheetOf({ filas: [["a"], [null, null, null, "d"], []], filtroEnFila: 0, filtroHasta: 2 }))
      .toContain('<autoFilter ref="A1:D2"/>');
  });

  it("merges ranges as given, after the filter", () => {
    expect(sheetOf({ filas: [["a"]], filtroEnFila: 0, combinar: ["A1:G1"] }))
      .toMatch(/<autoFilter ref="A1:A1"\/><mergeCells count="1"><mergeCell ref="A1:G1"\/><\/mergeCells><\/worksheet>$/);
  });
});

describe("StyleTable", () => {
  it("shares fonts and fills, gives each distinct style its own format, and counts its lists", () => {
    const t = new StyleTable();
    expect(t.idx(undefined)).toBe(0);
    const a = t.idx({ fill: "EBEFEE", bold: true, h: "left" });
    const b = t.idx({ fill: "#EBEFEE", bold: true, h: "right" });
    expect(t.idx({ fill: "EBEFEE", bold: true, h: "left" })).toBe(a);
    expect(b).not.toBe(a);
    expect(t.fuentes).toHaveLength(2);
    expect(t.rellenos).toHaveLength(3);
    expect(t.xfs).toHaveLength(3);
    expect(t.idx({})).toBe(3); // an empty style is still a style of its own, on font 0
    expect(t.xfs[3]).toBe('<xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1" applyFont="1" applyFill="1" applyBorder="1"/>');
    const xml = t.xml();
    expect(xml).toContain('<fonts count="2">');
    expect(xml).toContain('<fills count="3">');
    expect(xml).toContain('<cellXfs count="4">');
  });

  it.each([
    [{ fmt: "entero" }, 1], [{ fmt: "moneda" }, 3], [{ fmt: "fecha" }, 164], [{ fmt: "pct" }, 10], [{ fmt: "otro" }, 0],
  ])("%j uses number format %i", (style, id) => {
    const t = new StyleTable();
    t.idx(style);
    expect(t.xfs[1]).toContain(`numFmtId="${id}"`);
  });

  it("writes font flags in order and the wrap with a default vertical", () => {
    const t = new StyleTable();
    t.idx({ strike: true, italic: true, bold: true, size: 18, color: "566472", wrap: true, borde: true });
    expect(t.fuentes[1]).toBe('<font><b/><i/><strike/><sz val="18"/><color rgb="FF566472"/><name val="Calibri"/></font>');
    expect(t.xfs[1]).toContain('borderId="1"');
    expect(t.xfs[1]).toContain('<alignment vertical="center" wrapText="1"/>');
  });
});
