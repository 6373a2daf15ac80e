// The desktop's undo and redo of typing in the page's text fields: WebKitGTK binds no
// key to its own undo, so Ctrl+Z, and Ctrl+Shift+Z or Ctrl+Y, that the page has left
// to the engine go to the view's own editing commands, as the system's web view does.
#pragma once

#include <gdk/gdk.h>

namespace zunda::platform {

// WEBKIT_EDITING_COMMAND_UNDO or _REDO for the key, whatever the Caps Lock and Num Lock;
// null for any other key or with any other modifier held.
const char* editing_command_for_key(guint keyval, GdkModifierType state);

}  // namespace zunda::platform
