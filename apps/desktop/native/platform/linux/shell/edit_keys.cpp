#include "edit_keys.h"

#include <webkit2/webkit2.h>

namespace zunda::platform {

const char* editing_command_for_key(guint keyval, GdkModifierType state) {
  // The modifiers a shortcut is told apart by; the lock keys are not among them.
  constexpr guint kShortcutMask =
      GDK_SHIFT_MASK | GDK_CONTROL_MASK | GDK_MOD1_MASK | GDK_SUPER_MASK | GDK_HYPER_MASK | GDK_META_MASK;
  const guint held = state & kShortcutMask;
  const guint key = gdk_keyval_to_lower(keyval);
  if (held == GDK_CONTROL_MASK && key == GDK_KEY_z) return WEBKIT_EDITING_COMMAND_UNDO;
  if (held == (GDK_CONTROL_MASK | GDK_SHIFT_MASK) && key == GDK_KEY_z) return WEBKIT_EDITING_COMMAND_REDO;
  if (held == GDK_CONTROL_MASK && key == GDK_KEY_y) return WEBKIT_EDITING_COMMAND_REDO;
  return nullptr;
}

const char* refused_history_script() {
  // Only a step of a field without the focus is refused so: a field with the focus that
  // stops the engine's undo has stepped its own list instead, and the engine's step moves
  // with it. The opposite command moves the refused step back; its own events are the
  // engine's bookkeeping, kept from the page, so no field steps its list for them. The
  // command runs once the refusal is over, in the order the steps were refused.
  return R"JS((() => {
  const opposite = { historyUndo: ["redo", "historyRedo"], historyRedo: ["undo", "historyUndo"] };
  const owed = { historyUndo: 0, historyRedo: 0 };
  addEventListener("beforeinput", (e) => {
    if (owed[e.inputType] > 0) {
      owed[e.inputType]--;
      e.preventDefault();
      e.stopImmediatePropagation();
    }
  }, true);
  addEventListener("beforeinput", (e) => {
    const back = opposite[e.inputType];
    if (back === undefined || !e.defaultPrevented || e.target === document.activeElement) return;
    owed[back[1]]++;
    setTimeout(() => { if (!document.execCommand(back[0])) owed[back[1]]--; });
  });
})();)JS";
}

}  // namespace zunda::platform
