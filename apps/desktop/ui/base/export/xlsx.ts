// The page's own XLSX writer: sheet descriptions in, the bytes of a workbook
// out. It writes only what the report workbooks use (inline strings, one font
// family, solid fills, one border, four number formats, frozen panes, widths,
// heights, one autofilter, merges and formulas with cached values) and knows
// nothing of records or taxes. The parts are stored uncompressed in the ZIP, so
// the file needs no deflate and every spreadsheet application opens it.
import { utf8 } from "../bytes";
import { zipStored } from "./zip";
import { columnLetters, escapeXml, xmlCharsOnly } from "../format";

export interface CellStyle {
  bold?: boolean;
  italic?: boolean;
  strike?: boolean;
  size?: number;
  color?: string; // RRGGBB, a leading "#" is dropped
  fill?: string;
  fmt?: string; // "entero", "moneda", "fecha", "pct"; anything else is General
  h?: string;
  v?: string;
  wrap?: boolean;
  borde?: boolean;
}

export type CellValue = number | string | null | undefined;

export interface CellObject {
  v?: CellValue;
  f?: string; // formula without "="; v is its cached result
  e?: CellStyle;
}

export type CellSpec = CellObject | number | string | null | undefined;

export interface SheetSpec {
  nombre: string;
  filas: readonly (readonly CellSpec[])[];
  anchos?: readonly number[];
  altos?: Readonly<Record<number, number>>; // 0-based row -> points
  congelarFilas?: number;
  congelarCols?: number;
  filtroEnFila?: number; // 0-based row holding the filter buttons
  filtroHasta?: number; // 1-based last row of the filter range
  combinar?: readonly string[];
  sinCuadricula?: boolean;
}

const NS_MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const NS_REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const NS_PKG_REL = "http://schemas.openxmlformats.org/package/2006/relationships";
const NS_TYPES = "http://schemas.openxmlformats.org/package/2006/content-types";
const REL_TYPE = `${NS_REL}/`;
const XML_DECL = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>';

const NUM_FMT: Readonly<Record<string, number>> = { entero: 1, moneda: 3, fecha: 164, pct: 10 };
const DEFAULT_COLOR = "101C26";

function hex(colour: string): string {
  return colour.startsWith("#") ? colour.slice(1) : colour;
}

function fontXml(e: CellStyle): string {
  return "<font>" + (e.bold ? "<b/>" : "") + (e.italic ? "<i/>" : "") + (e.strike ? "<strike/>" : "")
    + `<sz val="${e.size ?? 11}"/><color rgb="FF${escapeXml(hex(e.color ?? DEFAULT_COLOR))}"/>`
    + '<name val="Calibri"/></font>';
}

function fillXml(colour: string): string {
  return `<fill><patternFill patternType="solid"><fgColor rgb="FF${escapeXml(hex(colour))}"/>`
    + '<bgColor indexed="64"/></patternFill></fill>';
}

function styleKey(e: CellStyle): string {
  return JSON.stringify([e.bold, e.italic, e.strike, e.size, e.color, e.fill, e.fmt, e.h, e.v, e.wrap, e.borde]);
}

// The workbook's fonts, fills and cell formats; one per workbook, shared by its sheets.
export class StyleTable {
  readonly fuentes: string[] = [fontXml({})];
  readonly rellenos: string[] = ['<fill><patternFill patternType="none"/></fill>', '<fill><patternFill patternType="gray125"/></fill>'];
  readonly xfs: string[] = ['<xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>'];
  readonly mapa = new Map<string, number>();

  idx(e: CellStyle | null | undefined): number {
    if (!e) return 0;
    const key = styleKey(e);
    const known = this.mapa.get(key);
    if (known !== undefined) return known;
    const fontId = positionOf(this.fuentes, fontXml(e));
    const fillId = e.fill === undefined ? 0 : positionOf(this.rellenos, fillXml(e.fill));
    const numFmtId = e.fmt !== undefined && Object.hasOwn(NUM_FMT, e.fmt) ? NUM_FMT[e.fmt] : 0;
    let xf = `<xf numFmtId="${numFmtId}" fontId="${fontId}" fillId="${fillId}" borderId="${e.borde ? 1 : 0}" xfId="0"`
      + ' applyNumberFormat="1" applyFont="1" applyFill="1" applyBorder="1"';
    if (e.h !== undefined || e.v !== undefined || e.wrap) {
      xf += ' applyAlignment="1"><alignment'
        + (e.h !== undefined ? ` horizontal="${escapeXml(e.h)}"` : "")
        + ` vertical="${escapeXml(e.v ?? "center")}"`
        + (e.wrap ? ' wrapText="1"' : "")
        + "/></xf>";
    } else {
      xf += "/>";
    }
    this.xfs.push(xf);
    const index = this.xfs.length - 1;
    this.mapa.set(key, index);
    return index;
  }

  xml(): string {
    const side = (name: string) => `<${name} style="thin"><color rgb="FFD5DCDA"/></${name}>`;
    return XML_DECL + `<styleSheet xmlns="${NS_MAIN}">`
      + '<numFmts count="1"><numFmt numFmtId="164" formatCode="dd/mm/yyyy"/></numFmts>'
      + `<fonts count="${this.fuentes.length}">${this.fuentes.join("")}</fonts>`
      + `<fills count="${this.rellenos.length}">${this.rellenos.join("")}</fills>`
      + '<borders count="2"><border><left/><right/><top/><bottom/><diagonal/></border>'
      + `<border>${side("left")}${side("right")}${side("top")}${side("bottom")}<diagonal/></border></borders>`
      + '<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>'
      + `<cellXfs count="${this.xfs.length}">${this.xfs.join("")}</cellXfs>`
      + '<cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles>'
      + "</styleSheet>";
  }
}

function positionOf(list: string[], element: string): number {
  const at = list.indexOf(element);
  if (at >= 0) return at;
  list.push(element);
  return list.length - 1;
}

const SHEET_NAME_LIMIT = 31;

// The first n UTF-16 units, without leaving half of a surrogate pair at the end.
function cut(text: string, n: number): string {
  if (text.length <= n) return text;
  const head = text.slice(0, n);
  const last = head.charCodeAt(head.length - 1);
  return last >= 0xd800 && last <= 0xdbff ? head.slice(0, -1) : head;
}

export function uniqueSheetName(requested: string, taken: Set<string>): string {
  // Characters the XML cannot hold go before the name is measured and compared,
  // so that two requests differing only in them still get two names.
  const cleaned = cut(xmlCharsOnly(requested).replace(/[[\]:*?/\\]/g, " ").replace(/^ +| +$/g, ""), SHEET_NAME_LIMIT) || "Hoja";
  let name = cleaned;
  for (let n = 2; taken.has(name.toLowerCase()); n++) {
    const suffix = ` (${n})`;
    name = cut(cleaned, SHEET_NAME_LIMIT - suffix.length) + suffix;
  }
  taken.add(name.toLowerCase());
  return name;
}

function asObject(cell: CellSpec): CellObject | null {
  if (cell === null || cell === undefined) return null;
  if (typeof cell === "number" || typeof cell === "string") return { v: cell };
  return cell;
}

function cellXml(cell: CellSpec, ref: string, styles: StyleTable): string {
  const c = asObject(cell);
  if (c === null) return "";
  const s = styles.idx(c.e);
  const head = `<c r="${ref}"` + (s !== 0 ? ` s="${s}"` : "");
  const v = c.v;
  if (c.f !== undefined) {
    const f = `<f>${escapeXml(c.f)}</f>`;
    if (typeof v === "string") return `${head} t="str">${f}<v>${escapeXml(v)}</v></c>`;
    if (typeof v === "number" && Number.isFinite(v)) return `${head}>${f}<v>${v}</v></c>`;
    return `${head}>${f}</c>`;
  }
  if (v === null || v === undefined || v === "") return s !== 0 ? `${head}/>` : "";
  if (typeof v === "number") return Number.isFinite(v) ? `${head}><v>${v}</v></c>` : "";
  return `${head} t="inlineStr"><is><t xml:space="preserve">${escapeXml(v)}</t></is></c>`;
}

function paneXml(rows: number, cols: number): string {
  if (rows <= 0 && cols <= 0) return "";
  const active = rows > 0 && cols > 0 ? "bottomRight" : rows > 0 ? "bottomLeft" : "topRight";
  return "<pane" + (cols > 0 ? ` xSplit="${cols}"` : "") + (rows > 0 ? ` ySplit="${rows}"` : "")
    + ` topLeftCell="${columnLetters(Math.max(0, cols))}${Math.max(0, rows) + 1}" activePane="${active}" state="frozen"/>`;
}

// The autofilter's range, such as A1:K12, or null when the sheet has none.
export function filterRange(sheet: SheetSpec): string | null {
  const filterRow = sheet.filtroEnFila;
  if (filterRow === undefined || sheet.filas.length <= filterRow) return null;
  const widest = sheet.filas.reduce((m, r) => Math.max(m, r.length), 0);
  return `A${filterRow + 1}:${columnLetters(Math.max(0, widest - 1))}${sheet.filtroHasta ?? sheet.filas.length}`;
}

const absolute = (range: string): string => range.replace(/([A-Z]+)(\d+)/g, "$$$1$$$2");

export function sheetXml(sheet: SheetSpec, styles: StyleTable): string {
  const rows = sheet.filas;
  const frozenRows = sheet.congelarFilas ?? 0;
  const frozenCols = sheet.congelarCols ?? 0;
  const pane = paneXml(frozenRows, frozenCols);
  let out = XML_DECL + `<worksheet xmlns="${NS_MAIN}">`
    + '<sheetViews><sheetView workbookViewId="0"' + (sheet.sinCuadricula ? ' showGridLines="0"' : "")
    + (pane === "" ? "/>" : `>${pane}</sheetView>`) + "</sheetViews>"
    + '<sheetFormatPr defaultRowHeight="15"/>';
  const widths = sheet.anchos ?? [];
  if (widths.length > 0) {
    out += "<cols>" + widths.map((w, i) => `<col min="${i + 1}" max="${i + 1}" width="${w}" customWidth="1"/>`).join("") + "</cols>";
  }
  out += "<sheetData>";
  rows.forEach((row, i) => {
    const height = sheet.altos?.[i];
    const cells = row.map((cell, x) => cellXml(cell, `${columnLetters(x)}${i + 1}`, styles)).join("");
    out += `<row r="${i + 1}"` + (height ? ` ht="${height}" customHeight="1"` : "") + `>${cells}</row>`;
  });
  out += "</sheetData>";
  const filter = filterRange(sheet);
  if (filter !== null) out += `<autoFilter ref="${filter}"/>`;
  const merges = sheet.combinar ?? [];
  if (merges.length > 0) {
    out += `<mergeCells count="${merges.length}">` + merges.map((m) => `<mergeCell ref="${escapeXml(m)}"/>`).join("") + "</mergeCells>";
  }
  return out + "</worksheet>";
}

function contentTypesXml(sheets: number): string {
  let out = XML_DECL + `<Types xmlns="${NS_TYPES}">`
    + '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
    + '<Default Extension="xml" ContentType="application/xml"/>'
    + '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
    + '<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>';
  for (let n = 1; n <= sheets; n++) {
    out += `<Override PartName="/xl/worksheets/sheet${n}.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>`;
  }
  return out + "</Types>";
}

function rootRelsXml(): string {
  return XML_DECL + `<Relationships xmlns="${NS_PKG_REL}">`
    + `<Relationship Id="rId1" Type="${REL_TYPE}officeDocument" Target="xl/workbook.xml"/></Relationships>`;
}

// Spreadsheet programs keep a sheet's autofilter only when the workbook also
// names its range, hidden and local to that sheet, as they write it themselves.
function filterNamesXml(names: readonly string[], filters: readonly (string | null)[]): string {
  const defined = filters.flatMap((range, i) => range === null ? [] : [
    `<definedName name="_xlnm._FilterDatabase" localSheetId="${i}" hidden="1">`
      + `${escapeXml(`'${names[i].replace(/'/g, "''")}'!${absolute(range)}`)}</definedName>`,
  ]);
  return defined.length === 0 ? "" : `<definedNames>${defined.join("")}</definedNames>`;
}

function workbookXml(names: readonly string[], filters: readonly (string | null)[]): string {
  return XML_DECL + `<workbook xmlns="${NS_MAIN}" xmlns:r="${NS_REL}">`
    + "<bookViews><workbookView/></bookViews><sheets>"
    + names.map((name, i) => `<sheet name="${escapeXml(name)}" sheetId="${i + 1}" r:id="rId${i + 1}"/>`).join("")
    + "</sheets>" + filterNamesXml(names, filters) + '<calcPr calcId="191029" fullCalcOnLoad="1"/></workbook>';
}

function workbookRelsXml(sheets: number): string {
  let out = XML_DECL + `<Relationships xmlns="${NS_PKG_REL}">`;
  for (let n = 1; n <= sheets; n++) {
    out += `<Relationship Id="rId${n}" Type="${REL_TYPE}worksheet" Target="worksheets/sheet${n}.xml"/>`;
  }
  return out + `<Relationship Id="rId${sheets + 1}" Type="${REL_TYPE}styles" Target="styles.xml"/></Relationships>`;
}

export function buildWorkbook(sheets: readonly SheetSpec[]): Uint8Array {
  const styles = new StyleTable();
  const taken = new Set<string>();
  const names = sheets.map((s) => uniqueSheetName(s.nombre, taken));
  const worksheets = sheets.map((s) => sheetXml(s, styles));
  const parts: [string, string][] = [
    ["[Content_Types].xml", contentTypesXml(sheets.length)],
    ["_rels/.rels", rootRelsXml()],
    ["xl/workbook.xml", workbookXml(names, sheets.map(filterRange))],
    ["xl/_rels/workbook.xml.rels", workbookRelsXml(sheets.length)],
    ["xl/styles.xml", styles.xml()],
    ...worksheets.map((xml, i): [string, string] => [`xl/worksheets/sheet${i + 1}.xml`, xml]),
  ];
  return zipStored(parts.map(([nombre, text]) => ({ nombre, datos: utf8(text) })));
}
