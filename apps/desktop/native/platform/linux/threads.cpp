// Threads with a chosen stack size (std::thread cannot set one).
#include <pthread.h>

#include <cstring>

#include "app/platform.h"

namespace zunda::platform {

// Passes a Job on the caller's stack to a pthread by pointer and blocks until that thread ends.
// The join keeps job, name and body alive while the thread reads them.
Status run_on_thread_and_join(const char* name, std::size_t stack_bytes, const std::function<void()>& body) {
  struct Job {
    const char* name;
    const std::function<void()>* body;
  } job{name, &body};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, stack_bytes);
  pthread_t thread;
  const int rc = pthread_create(
      &thread, &attr,
      [](void* p) -> void* {
        auto* j = static_cast<Job*>(p);
        pthread_setname_np(pthread_self(), j->name);
        (*j->body)();
        return nullptr;
      },
      &job);
  pthread_attr_destroy(&attr);
  // pthread_create returns its error code directly, so rc goes to strerror; no thread exists to
  // join here.
  if (rc != 0) return fail(std::strerror(rc));
  pthread_join(thread, nullptr);
  return ok_status();
}

}  // namespace zunda::platform
