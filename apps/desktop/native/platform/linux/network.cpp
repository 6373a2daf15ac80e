// Network interfaces through getifaddrs, standing in for the adapter list.
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

#include "app/platform.h"

namespace zunda::platform {

Result<std::vector<Ipv4Address>> ipv4_addresses() {
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return fail(std::strerror(errno));
  std::vector<Ipv4Address> out;
  for (const ifaddrs* a = list; a != nullptr; a = a->ifa_next) {
    if (a->ifa_addr == nullptr || a->ifa_addr->sa_family != AF_INET) continue;
    const auto* in = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
    Ipv4Address entry;
    entry.interface_name = a->ifa_name != nullptr ? a->ifa_name : "";
    std::memcpy(entry.octets.data(), &in->sin_addr.s_addr, 4);  // network order: first octet first
    out.push_back(std::move(entry));
  }
  ::freeifaddrs(list);
  return out;
}

}  // namespace zunda::platform
