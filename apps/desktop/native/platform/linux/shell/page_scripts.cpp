/*
 * Locates every mark in the untouched script, sorts the places found and builds the result from
 * left to right, so callers may list the values in any order.
 */
#include "page_scripts.h"

#include <algorithm>
#include <vector>

#include "app/assets.h"
#include "json/json.h"

namespace zunda {
extern const AssetTable kShellScripts;  // generated from this folder's *.js
}

namespace zunda::platform {

Result<std::string> page_script(std::string_view file, std::initializer_list<ScriptValue> values) {
  const std::optional<std::string> script = AssetProvider(kShellScripts).get("/" + std::string(file));
  if (!script) return fail("falta el script de página " + std::string(file));
  struct Place { std::size_t at; const ScriptValue* value; };
  std::vector<Place> places;
  for (const ScriptValue& v : values) {
    // The second search starts one character on, so a repeat that overlaps the first is found too.
    const std::size_t at = script->find(v.mark);
    if (v.mark.empty() || at == std::string::npos || script->find(v.mark, at + 1) != std::string::npos)
      return fail("el script de página " + std::string(file) + " no tiene la marca " + std::string(v.mark) +
                  " una sola vez");
    places.push_back({at, &v});
  }
  std::sort(places.begin(), places.end(), [](const Place& a, const Place& b) { return a.at < b.at; });
  // One pass over the script: a value put in is never searched for marks.
  std::string out;
  std::size_t from = 0;
  for (const Place& p : places) {
    // A mark of 6 characters at 10 moves from to 16; another at 14 would begin inside it, and the
    // length p.at - from would wrap around.
    if (p.at < from) return fail("las marcas del script de página " + std::string(file) + " se solapan");
    out.append(*script, from, p.at - from);
    out += json::quote(p.value->text);
    from = p.at + p.value->mark.size();
  }
  out.append(*script, from);
  return out;
}

}  // namespace zunda::platform
