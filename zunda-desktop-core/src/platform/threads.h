// Threads with a chosen stack size and a name, whose creation failure comes
// back as a value instead of an exception: for the application's own threads
// and for the helpers that ask a service that may never answer.
#pragma once

#include <cstddef>
#include <functional>

#include "base/result.h"

namespace zunda::platform {

// Runs body on a new named thread with the given stack reservation and joins it.
// The error is the system's reason when the thread cannot be created.
Status run_on_thread_and_join(const char* name, std::size_t stack_bytes, const std::function<void()>& body);

// Starts body on a new detached, named thread with the given stack reservation.
// The error is the system's reason when the thread cannot be created; body then
// never runs. An exception escaping body ends only body.
Status start_detached_thread(const char* name, std::size_t stack_bytes, std::function<void()> body);

// The system's number of the calling thread.
int current_thread_id();

// Whether the thread with that number (of this process) is still there: false
// once it has ended and given all it held back to the system, its stack among
// them. A detached thread is known gone this way without anyone joining it.
bool thread_still_there(int id);

}  // namespace zunda::platform
