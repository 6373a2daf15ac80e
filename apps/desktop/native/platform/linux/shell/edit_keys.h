// The desktop's undo and redo of typing in the page's text fields: WebKitGTK binds no
// key to its own undo, so Ctrl+Z, and Ctrl+Shift+Z or Ctrl+Y, that the page has left
// to the engine go to the view's own editing commands, as the system's web view does.
// WebKitGTK also takes a step off its undo list before the page is asked, so a step the
// page refused would stay hidden on the other list; a script of the page puts it back.
#pragma once

#include <gdk/gdk.h>

namespace zunda::platform {

// WEBKIT_EDITING_COMMAND_UNDO or _REDO for the key, whatever the Caps Lock and Num Lock;
// null for any other key or with any other modifier held.
const char* editing_command_for_key(guint keyval, GdkModifierType state);

// The script, run in the page before its own, that puts back on the engine's list each
// undo or redo step that a field without the focus refused (a field that keeps its own
// undo list stops the engine's undo of its old edits from elsewhere), so that a refused
// step changes nothing, as in the system's web view: the next redo after undos that
// changed nothing redoes the edit the user sees.
const char* refused_history_script();

}  // namespace zunda::platform
