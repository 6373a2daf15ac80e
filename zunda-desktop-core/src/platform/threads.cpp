// Threads with a chosen stack size (std::thread cannot set one), and whose
// creation failure comes back as a value instead of an exception.
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "platform/threads.h"

namespace zunda::platform {
namespace {

// The kernel keeps at most 15 bytes of a thread's name.
void name_this_thread(const char* name) {
  char shortened[16] = {};
  std::strncpy(shortened, name, sizeof shortened - 1);
  pthread_setname_np(pthread_self(), shortened);
}

// Creates the thread; the attribute object lives only for the call.
int create_thread(pthread_t* thread, std::size_t stack_bytes, bool detached, void* (*entry)(void*), void* arg) {
  pthread_attr_t attr;
  if (int rc = pthread_attr_init(&attr); rc != 0) return rc;
  int rc = pthread_attr_setstacksize(&attr, stack_bytes);
  if (rc == 0 && detached) rc = pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  if (rc == 0) rc = pthread_create(thread, &attr, entry, arg);
  pthread_attr_destroy(&attr);
  return rc;
}

}  // namespace

Status run_on_thread_and_join(const char* name, std::size_t stack_bytes, const std::function<void()>& body) {
  struct Job {
    const char* name;
    const std::function<void()>* body;
  } job{name, &body};
  pthread_t thread;
  const int rc = create_thread(
      &thread, stack_bytes, false,
      [](void* p) -> void* {
        auto* j = static_cast<Job*>(p);
        name_this_thread(j->name);
        (*j->body)();
        return nullptr;
      },
      &job);
  if (rc != 0) return fail(std::strerror(rc));
  pthread_join(thread, nullptr);
  return ok_status();
}

Status start_detached_thread(const char* name, std::size_t stack_bytes, std::function<void()> body) {
  struct Job {
    std::string name;
    std::function<void()> body;
  };
  auto job = std::make_unique<Job>(Job{name, std::move(body)});
  pthread_t thread;
  const int rc = create_thread(
      &thread, stack_bytes, true,
      [](void* p) -> void* {
        std::unique_ptr<Job> j(static_cast<Job*>(p));
        name_this_thread(j->name.c_str());
        try {
          j->body();
        } catch (...) {
          // Nothing may cross the thread's edge; the body answers its own failures.
        }
        return nullptr;
      },
      job.get());
  if (rc != 0) return fail(std::strerror(rc));
  job.release();  // the thread owns it now
  return ok_status();
}

int current_thread_id() { return static_cast<int>(::gettid()); }

bool thread_still_there(int id) {
  // Signal 0 only asks whether the thread is there; a number that is no
  // longer any thread's gives ESRCH.
  return ::tgkill(::getpid(), static_cast<pid_t>(id), 0) == 0 || errno != ESRCH;
}

}  // namespace zunda::platform
