// The keys the shell hands to the web view's own undo and redo, and those it leaves alone.
#include "edit_keys.h"

#include <gtest/gtest.h>
#include <webkit2/webkit2.h>

#include <string>

namespace zunda::platform {
namespace {

// Feeds a table of keys and modifier masks to editing_command_for_key and compares the answer with
// the web view's undo or redo command, null standing for a key that is left alone. Ctrl has to be
// held, and Alt (GDK_MOD1_MASK) or Super beside it cancels the match.
TEST(EditingCommandForKey, UndoesAndRedoesWithTheDesktopsKeysAlone) {
  const auto ctrl = GDK_CONTROL_MASK;
  const auto shift = GDK_SHIFT_MASK;
  struct Case { guint keyval; guint state; const char* command; };
  const Case cases[] = {
      {GDK_KEY_z, ctrl, WEBKIT_EDITING_COMMAND_UNDO},
      {GDK_KEY_Z, ctrl | shift, WEBKIT_EDITING_COMMAND_REDO},
      {GDK_KEY_z, ctrl | shift, WEBKIT_EDITING_COMMAND_REDO},
      {GDK_KEY_y, ctrl, WEBKIT_EDITING_COMMAND_REDO},
      // Caps Lock and Num Lock change nothing.
      {GDK_KEY_Z, ctrl | GDK_LOCK_MASK, WEBKIT_EDITING_COMMAND_UNDO},
      {GDK_KEY_z, ctrl | GDK_MOD2_MASK, WEBKIT_EDITING_COMMAND_UNDO},
      {GDK_KEY_Y, ctrl | GDK_LOCK_MASK | GDK_MOD2_MASK, WEBKIT_EDITING_COMMAND_REDO},
      {GDK_KEY_z, 0, nullptr},
      {GDK_KEY_z, shift, nullptr},
      {GDK_KEY_z, ctrl | GDK_MOD1_MASK, nullptr},
      {GDK_KEY_z, ctrl | GDK_SUPER_MASK, nullptr},
      {GDK_KEY_Y, ctrl | shift, nullptr},
      {GDK_KEY_a, ctrl, nullptr},
      {GDK_KEY_x, ctrl, nullptr},
  };
  for (const auto& c : cases) {
    const char* got = editing_command_for_key(c.keyval, static_cast<GdkModifierType>(c.state));
    // Both sides become std::string so that the texts are compared, not the pointers; null is
    // replaced by "none" first, since a std::string cannot be built from a null pointer.
    EXPECT_EQ(std::string(got == nullptr ? "none" : got), std::string(c.command == nullptr ? "none" : c.command))
        << gdk_keyval_name(c.keyval) << " with " << c.state;
  }
}

}  // namespace
}  // namespace zunda::platform
