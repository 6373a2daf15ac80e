// The two ways the tests connect a phone to the desktop: a local socket pair and
// a TCP connection over 127.0.0.1.
#pragma once

#include <utility>

#include "platform/socket.h"

namespace zunda::testing {

enum class Transport { socket_pair, loopback };

struct Ends {
  platform::Stream desktop;
  platform::Stream phone;
};

inline Ends connect_ends(Transport transport) {
  if (transport == Transport::socket_pair) {
    auto pair = std::move(platform::Stream::pair()).value();
    return {std::move(pair.first), std::move(pair.second)};
  }
  auto listener = std::move(platform::Listener::bind("127.0.0.1", 0)).value();
  auto phone = std::move(platform::Stream::connect("127.0.0.1", listener.local_port().value())).value();
  auto desktop = std::move(listener.accept().value()).value();
  return {std::move(desktop), std::move(phone)};
}

inline const char* transport_name(Transport t) { return t == Transport::socket_pair ? "SocketPair" : "Loopback"; }

}  // namespace zunda::testing
