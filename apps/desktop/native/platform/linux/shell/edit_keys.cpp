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

}  // namespace zunda::platform
