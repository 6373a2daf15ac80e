// The Envelope: the unit of data exchanged with the phone and the form in
// which every working record enters the store. The payload types are data:
// which records exist, and which of them may be queued for the phone.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/result.h"
#include "json/json.h"

namespace zunda {

struct PayloadType {
  std::string_view name;
  bool may_queue;  // only the agenda and the profiles travel to the phone
};

inline constexpr PayloadType kPayloadTypes[] = {
    {"supplier", false},       {"tax_profile", true},     {"calculation", false},       {"organizer_item", true},
    {"finance_record", false}, {"invoice_capture", false}, {"workspace_profile", true},
};

// The longest envelope the outbox takes: what one PULL_RESULT line carries
// alone in every session, even under the longest pairing id a resume admits
// (both of its fields at their limit, every byte written as an escape) and a
// sequence number of 20 digits. The phone link's tests hold it to the line the
// session builds. A longer one could never reach the phone.
inline constexpr std::size_t kMaxQueuedEnvelopeBytes = 12'582'220;

// The payload type named exactly so (case matters, nothing trimmed), or null.
inline const PayloadType* find_payload_type(std::string_view name) {
  for (const PayloadType& type : kPayloadTypes)
    if (type.name == name) return &type;
  return nullptr;
}

// The member key of an object when it is a non-empty string, else "falta <key>".
Result<std::string> json_str_field(const json::Value& value, std::string_view key);

}  // namespace zunda
