// The login session's bus, for the platform files that ask a desktop service
// (the keyring, the file manager) over D-Bus. Only a bus the session names
// counts: without one GLib would start a bus of its own, on which no desktop
// service runs, and leave it running after the process.
#pragma once

#include <gio/gio.h>

#include "base/result.h"
#include "platform/glib_owners.h"

namespace zunda::platform {

// The process's connection to the session bus; fails with "no hay bus de
// sesión" when the session names none, or with GLib's text when it cannot be
// reached.
Result<ObjectPtr<GDBusConnection>> login_session_bus();

}  // namespace zunda::platform
