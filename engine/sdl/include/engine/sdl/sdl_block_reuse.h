#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace engine::sdl {

// SDL's software renderer takes a temporary picture for every scaled, blended copy and
// frees it at once. A picture that size is mapped fresh from the system each time and
// faulted in page by page as SDL zeroes it. SDL's allocations can go through this cache
// instead: a large block freed is kept for a short while and handed back to the next
// request of about its size. It holds few bytes, forgets blocks not asked for again
// within two frames, and is emptied whenever the game gives memory back.
class LargeBlockCache {
public:
    // Blocks of at least minBytes are kept, at most maxBytes and maxBlocks of them.
    LargeBlockCache(std::size_t minBytes, std::size_t maxBytes, std::size_t maxBlocks);
    ~LargeBlockCache();
    LargeBlockCache(const LargeBlockCache&) = delete;
    LargeBlockCache& operator=(const LargeBlockCache&) = delete;

    // A kept block with room for bytes, and not much more; null when there is none.
    void* take(std::size_t bytes);
    // Keeps a block of usable bytes that was freed (true), or leaves it to the caller to
    // free (false): too small, or larger than the whole cache.
    bool keep(void* block, std::size_t usable);
    // A frame ended: blocks kept before the last frame and not asked for since are freed.
    void frameEnded();
    // Frees every block kept.
    void release();
    std::size_t keptBytes() const;
    std::size_t keptBlocks() const;

private:
    struct Kept {
        void* block;
        std::size_t usable;
        std::uint64_t frame;
    };
    void freeOldestUntil(std::size_t bytes, std::size_t blocks);
    // Frees the kept blocks drop picks (the lock held).
    void freeIf(const std::function<bool(const Kept&)>& drop);
    const std::size_t minBytes_;
    const std::size_t maxBytes_;
    const std::size_t maxBlocks_;
    mutable std::mutex mutex_;
    std::vector<Kept> kept_;  // oldest first
    std::size_t keptBytes_ = 0;
    std::uint64_t frame_ = 0;
};

// Routes SDL's allocations through one LargeBlockCache. Must run before any SDL call
// (SDL frees with the functions set at the time). False, and nothing changed, when SDL
// has allocated already or the C library cannot tell the size of a block.
bool reuseSdlLargeBlocks();
// The frame renderer's frame ended (see LargeBlockCache::frameEnded); no-op unless routed.
void sdlBlocksFrameEnded();
// Frees SDL's kept blocks, before the game gives free memory back to the system.
void releaseSdlBlocks();

}  // namespace engine::sdl
