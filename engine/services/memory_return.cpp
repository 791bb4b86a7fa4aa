#include "engine/memory_return.h"

// Any C library header says which C library this is (__GLIBC__ is not known before).
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <atomic>

namespace engine {

namespace {
std::atomic<int> returns{0};
}  // namespace

int freedMemoryReturns() { return returns.load(std::memory_order_relaxed); }

void returnFreedMemory() {
    returns.fetch_add(1, std::memory_order_relaxed);
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void keepLargeBlocksApart() {
#if defined(__GLIBC__)
    // A 256 x 256 picture and anything larger; fixing the threshold also stops the
    // library from raising it by itself.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}

}  // namespace engine
