// SQLite's memory, with freed small blocks kept for reuse.
#pragma once

namespace zunda {

// Hands SQLite its allocator; only takes effect before SQLite's first use.
void keep_small_blocks();

// False in the builds that check addresses: there SQLite keeps the system's memory.
bool small_blocks_available();

}  // namespace zunda
