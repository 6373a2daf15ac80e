// The process's heap and the system: how large blocks are served, and freed
// memory that the allocator keeps.
#pragma once

namespace zunda::platform {

// Serves a block of 256 KB or more with pages of its own, which go back to
// the system whole when it is freed, unless free space of the heaps holds it. Left to itself the allocator raises
// that size to the largest block freed so far (up to 32 MB), and from then on
// serves blocks of megabytes (a long reply and the steps that made it) from
// its heaps, which keep their pages while nothing uses them. It holds for the
// whole process: the program asks for it once, as its first step; calling it
// again does no harm.
void serve_large_blocks_apart();

// Hands back to the system the pages of freed heap memory, wherever they lie
// in the allocator's heaps, not only at their ends. It looks through all of
// them, so it is for the end of a large piece of work (a long reply made),
// not for every step.
void give_back_free_memory();

}  // namespace zunda::platform
