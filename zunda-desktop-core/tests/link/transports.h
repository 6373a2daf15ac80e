// The two ways the tests connect a phone to the desktop: a local socket pair and
// a TCP connection over 127.0.0.1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "platform/socket.h"

namespace zunda::testing {

enum class Transport { socket_pair, loopback };

struct Ends {
  platform::Stream desktop;
  platform::Stream phone;
};

// A `phone_receive_buffer` other than 0 makes the phone's TCP receive buffer
// about that small, as on a phone whose system holds little of a reply that
// its reader has not read yet (a socket pair holds what is not read anyway).
inline Ends connect_ends(Transport transport, std::size_t phone_receive_buffer = 0) {
  if (transport == Transport::socket_pair) {
    auto pair = std::move(platform::Stream::pair()).value();
    return {std::move(pair.first), std::move(pair.second)};
  }
  auto listener = std::move(platform::Listener::bind("127.0.0.1", 0)).value();
  const std::uint16_t port = listener.local_port().value();
  auto phone = std::move(phone_receive_buffer == 0
                             ? platform::Stream::connect("127.0.0.1", port)
                             : platform::Stream::connect_from("127.0.0.1", "127.0.0.1", port, phone_receive_buffer))
                   .value();
  auto desktop = std::move(listener.accept().value()).value();
  return {std::move(desktop), std::move(phone)};
}

inline const char* transport_name(Transport t) { return t == Transport::socket_pair ? "SocketPair" : "Loopback"; }

}  // namespace zunda::testing
