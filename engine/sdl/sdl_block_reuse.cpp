#include "engine/sdl/sdl_block_reuse.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine::sdl {

LargeBlockCache::LargeBlockCache(std::size_t minBytes, std::size_t maxBytes, std::size_t maxBlocks)
    : minBytes_(minBytes), maxBytes_(maxBytes), maxBlocks_(maxBlocks) {}

LargeBlockCache::~LargeBlockCache() { release(); }

void* LargeBlockCache::take(std::size_t bytes) {
    if (bytes < minBytes_) return nullptr;
    std::lock_guard<std::mutex> lock(mutex_);
    // The most recently kept first: the temporary picture of the last frame's same copy.
    for (auto it = kept_.rbegin(); it != kept_.rend(); ++it) {
        // A block far larger than asked would hold memory the request does not need.
        if (it->usable < bytes || it->usable - bytes > bytes / 8) continue;
        void* block = it->block;
        keptBytes_ -= it->usable;
        kept_.erase(std::next(it).base());
        return block;
    }
    // None fits: a kept block a little smaller is most likely the last frame's copy of
    // a picture that grows (a popup opening), which will not be asked for again.
    freeIf([&](const Kept& k) { return k.usable < bytes && k.usable >= bytes / 2; });
    return nullptr;
}

void LargeBlockCache::freeIf(const std::function<bool(const Kept&)>& drop) {
    for (const Kept& k : kept_) {
        if (drop(k)) {
            keptBytes_ -= k.usable;
            std::free(k.block);
        }
    }
    kept_.erase(std::remove_if(kept_.begin(), kept_.end(), drop), kept_.end());
}

bool LargeBlockCache::keep(void* block, std::size_t usable) {
    if (!block || usable < minBytes_ || usable > maxBytes_) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    freeOldestUntil(maxBytes_ - usable, maxBlocks_ - 1);
    kept_.push_back(Kept{block, usable, frame_});
    keptBytes_ += usable;
    return true;
}

void LargeBlockCache::frameEnded() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++frame_;
    const auto stale = [&](const Kept& k) { return k.frame + 2 <= frame_; };
    for (const Kept& k : kept_) {
        if (stale(k)) {
            keptBytes_ -= k.usable;
            std::free(k.block);
        }
    }
    kept_.erase(std::remove_if(kept_.begin(), kept_.end(), stale), kept_.end());
}

void LargeBlockCache::release() {
    std::lock_guard<std::mutex> lock(mutex_);
    freeOldestUntil(0, 0);
}

std::size_t LargeBlockCache::keptBytes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return keptBytes_;
}

std::size_t LargeBlockCache::keptBlocks() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return kept_.size();
}

void LargeBlockCache::freeOldestUntil(std::size_t bytes, std::size_t blocks) {
    std::size_t n = 0;
    while (n < kept_.size() && (keptBytes_ > bytes || kept_.size() - n > blocks)) {
        keptBytes_ -= kept_[n].usable;
        std::free(kept_[n].block);
        ++n;
    }
    kept_.erase(kept_.begin(), kept_.begin() + static_cast<std::ptrdiff_t>(n));
}

namespace {

LargeBlockCache* routed = nullptr;

#if defined(__GLIBC__)
// 256 KB and more: what the C library maps from the system one by one. At most 8 MB:
// the pictures a scene switch decodes and frees are kept too for their two frames, and
// more would raise the window's peak memory at 2048 x 1536 (32 MB: by 18 MB).
constexpr std::size_t kMinKept = 256u << 10;
constexpr std::size_t kMaxKept = 8u << 20;
constexpr std::size_t kMaxKeptBlocks = 8;

// A large request is rounded up to a sixteenth of its highest power of two: a picture
// that grows a little from frame to frame (a squeezing title) still fits the block of
// the frame before.
std::size_t roomFor(std::size_t bytes) {
    if (bytes < kMinKept) return bytes;
    std::size_t step = 1;
    while ((step << 5) <= bytes) step <<= 1;
    return (bytes + step - 1) / step * step;
}

void* cachedMalloc(std::size_t bytes) {
    if (void* block = routed->take(bytes)) return block;
    return std::malloc(roomFor(bytes));
}

void* cachedCalloc(std::size_t count, std::size_t size) {
    if (size != 0 && count > SIZE_MAX / size) return nullptr;
    if (void* block = routed->take(count * size)) {
        std::memset(block, 0, count * size);
        return block;
    }
    return std::calloc(1, roomFor(count * size));
}

void* cachedRealloc(void* block, std::size_t bytes) { return std::realloc(block, bytes); }

void cachedFree(void* block) {
    if (!block) return;
    if (!routed->keep(block, malloc_usable_size(block))) std::free(block);
}
#endif

}  // namespace

bool reuseSdlLargeBlocks() {
#if defined(__GLIBC__)
    if (routed) return true;
    if (SDL_GetNumAllocations() != 0) return false;
    // Never destroyed: SDL frees through it until the process ends.
    static LargeBlockCache* cache = new LargeBlockCache(kMinKept, kMaxKept, kMaxKeptBlocks);
    routed = cache;
    if (SDL_SetMemoryFunctions(cachedMalloc, cachedCalloc, cachedRealloc, cachedFree) != 0) {
        routed = nullptr;
        return false;
    }
    return true;
#else
    return false;
#endif
}

void sdlBlocksFrameEnded() {
    if (routed) routed->frameEnded();
}

void releaseSdlBlocks() {
    if (routed) routed->release();
}

}  // namespace engine::sdl
