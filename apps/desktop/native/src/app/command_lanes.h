// Lanes of work by name: the work queued under one name runs one piece at a
// time, in the order it was queued, on a worker thread of that lane; different
// names run side by side. The window runs its commands this way, so that its
// main thread never waits on the store, the bus or the disk, while the answers
// for one command come back in the order the page sent them.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "base/result.h"

namespace zunda {

class CommandLanes {
 public:
  explicit CommandLanes(std::size_t stack_bytes);
  CommandLanes(const CommandLanes&) = delete;
  CommandLanes& operator=(const CommandLanes&) = delete;
  // Waits for the work already queued to finish.
  ~CommandLanes();

  // Queues job on the lane of name. A lane's worker ends when its queue runs
  // dry; the next job starts a new one. The error is the system's reason when
  // a worker was needed and could not be started: job then never runs.
  Status submit(std::string_view name, std::function<void()> job);

  // Returns once every lane has run dry.
  void wait_idle();

 private:
  void drain(const std::string& name);

  const std::size_t stack_bytes_;
  std::mutex mutex_;
  std::condition_variable idle_;
  // A lane is in the map exactly while its worker runs.
  std::map<std::string, std::deque<std::function<void()>>, std::less<>> lanes_;
};

}  // namespace zunda
