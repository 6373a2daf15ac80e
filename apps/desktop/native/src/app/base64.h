// Standard Base64 (RFC 4648 alphabet, padding required where the length needs it,
// no white space), with the decoder's error texts that save_download answers.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace zunda {

Result<std::vector<std::uint8_t>> decode_base64(std::string_view text);

}  // namespace zunda
