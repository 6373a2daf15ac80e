// The fixed texts that enter the phone link's derivations and frames. The phone
// app holds the same values byte for byte: changing one breaks every pairing.
#pragma once

#include <string_view>

namespace zunda {

inline constexpr std::string_view PROTOCOL_VERSION = "2.0.0";

inline constexpr std::string_view INBOUND_DIRECTION_LABEL = "dir:phone->desktop";
inline constexpr std::string_view OUTBOUND_DIRECTION_LABEL = "dir:desktop->phone";

inline constexpr std::string_view PROOF_TAG_LABEL = "proof";
inline constexpr std::string_view ACCEPT_TAG_LABEL = "accept";
inline constexpr std::string_view CONTEXT_TAG_LABEL = "ctx";

inline constexpr std::string_view SESSION_SALT_LABEL = "zsalt:";
inline constexpr std::string_view SESSION_INFO_LABEL = "zunda-session:";
inline constexpr std::string_view RESUME_SALT_LABEL = "zunda-resume:";
inline constexpr std::string_view RESUME_INFO_LABEL = "zunda-resume-key:";
inline constexpr std::string_view RESUME_TAG_LABEL = "zunda-resume-tag:";

}  // namespace zunda
