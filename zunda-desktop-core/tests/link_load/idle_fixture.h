// The reconnect server with the idle bound in use for the load tests: the
// server's own unless ZUNDA_SESSION_IDLE_MS names another. CTest names a
// shorter one, and every time of these tests is given at the server's 90 s and
// scaled to it. The bound's rules are written with SyncServerLimits.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "link/sync_server.h"
#include "phone_flows.h"
#include "reconnect_fixture.h"
#include "store/store.h"
#include "unread_pulls.h"

namespace zunda::testing {

inline std::chrono::milliseconds idle_bound() {
  if (const char* text = std::getenv("ZUNDA_SESSION_IDLE_MS"); text != nullptr && *text != '\0') {
    return std::chrono::milliseconds{std::strtoll(text, nullptr, 10)};
  }
  return SyncServerLimits{}.session_idle;
}

// A time given at the server's own 90 s bound, at the bound in use.
inline std::chrono::milliseconds scaled(std::chrono::milliseconds at_ninety) {
  return std::chrono::milliseconds{at_ninety.count() * idle_bound().count() /
                                   SyncServerLimits{}.session_idle.count()};
}

inline double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

class ReconnectIdle : public Reconnect {
 protected:
  void SetUp() override {
    SyncServerLimits limits = limits_in_use();
    limits.session_idle = idle_bound();
    restart(limits);
    std::cout << "límite de inactividad: " << seconds(limits.session_idle) << " s\n";
  }

  // A session of the phone with one acknowledged DATA; with a receive buffer,
  // on a connection whose buffer is that small.
  std::optional<PhoneSession> spoken_session(const PairedPhone& phone, const std::string& id,
                                             std::size_t receive_buffer = 0) {
    auto s = spoken_session_on(port_, phone, id, receive_buffer);
    if (!s.ok()) {
      ADD_FAILURE() << id << ": " << s.error();
      return std::nullopt;
    }
    acknowledged_.push_back(id);
    return std::move(*s);
  }

  // 30 tries of the phone to synchronise over the next 60 s (scaled): at least
  // 90 % of them go through. Each try that does adds its envelope.
  void expect_the_phone_syncs_in_nine_tries_of_ten(const PairedPhone& phone) {
    using namespace std::chrono_literals;
    const int count = 30;
    const auto every = scaled(60s) / count;
    int synced = 0;
    std::string last_failure;
    auto next = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) {
      std::this_thread::sleep_until(next);
      next += every;
      const std::string id = "de-vuelta-" + std::to_string(i);
      if (auto s = sync_once(port_, phone, id); s.ok()) {
        ++synced;
        acknowledged_.push_back(id);
      } else {
        last_failure = s.error();
      }
    }
    std::cout << synced << " de " << count << " sincronizaciones en los " << seconds(scaled(60s))
              << " s siguientes\n";
    EXPECT_GE(synced, count * 9 / 10) << last_failure;
  }

  // Every acknowledged envelope is in the store, once.
  void expect_every_acknowledged_stored() {
    Store s = store();
    std::vector<std::string> kept;
    const std::vector<ReceivedItem> items = s.list_received(10000).value();
    for (const ReceivedItem& item : items) kept.push_back(item.transfer_id);
    std::sort(kept.begin(), kept.end());
    std::vector<std::string> want = acknowledged_;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(kept, want);
    std::cout << kept.size() << " de " << want.size() << " sobres confirmados en el almacén\n";
  }

  std::vector<std::string> acknowledged_;
};

}  // namespace zunda::testing
