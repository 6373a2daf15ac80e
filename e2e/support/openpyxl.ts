// Workbooks read back by openpyxl, as a reader that does not recalculate sees them.
import { execFile } from "node:child_process";
import { promisify } from "node:util";

// Reads every workbook with openpyxl: the cached values, the formulas, each
// sheet's autofilter and the workbook's defined names as written.
const READER = String.raw`
import json, sys, zipfile
import openpyxl
from openpyxl.packaging.workbook import WorkbookPackage
from openpyxl.xml.functions import fromstring

def cells(ws):
    out = {}
    for row in ws.iter_rows():
        for c in row:
            if c.value is not None:
                out[c.coordinate] = c.value if isinstance(c.value, (int, float, str)) else str(c.value)
    return out

result = {}
for path in sys.argv[1:]:
    cached = openpyxl.load_workbook(path, data_only=True)
    formulas = openpyxl.load_workbook(path, data_only=False)
    with zipfile.ZipFile(path) as archive:
        package = WorkbookPackage.from_tree(fromstring(archive.read("xl/workbook.xml")))
        defined = package.definedNames.definedName if package.definedNames else []
        names = [{"name": d.name, "local": d.localSheetId, "hidden": bool(d.hidden), "ref": d.attr_text} for d in defined]
    result[path] = {
        "names": names,
        "sheets": [{
            "name": ws.title,
            "cached": cells(ws),
            "formulas": [c for c, v in cells(formulas[ws.title]).items() if isinstance(v, str) and v.startswith("=")],
            "filter": formulas[ws.title].auto_filter.ref,
        } for ws in cached.worksheets],
    }
print(json.dumps(result))
`;

export interface SheetRead { name: string; cached: Record<string, string | number>; formulas: string[]; filter: string | null }
export interface BookRead { names: { name: string; local: number | null; hidden: boolean; ref: string }[]; sheets: SheetRead[] }

// Debian's Python, where python3-openpyxl is installed (not whatever python3 comes first on PATH).
export async function openpyxlRead(files: string[]): Promise<Record<string, BookRead>> {
  const { stdout } = await promisify(execFile)("/usr/bin/python3", ["-c", READER, ...files], { encoding: "utf8", maxBuffer: 64 << 20 });
  return JSON.parse(stdout) as Record<string, BookRead>;
}
