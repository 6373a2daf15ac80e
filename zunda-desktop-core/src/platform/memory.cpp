/*
 * Tunes glibc's heap so that freed memory can return to the system.
 */
#include "platform/memory.h"

#include <malloc.h>

namespace zunda::platform {

void serve_large_blocks_apart() { (void)::mallopt(M_MMAP_THRESHOLD, 256 * 1024); }

void give_back_free_memory() { (void)::malloc_trim(0); }

}  // namespace zunda::platform
