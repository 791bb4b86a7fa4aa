#include "engine/sdl/picture_preparer.h"

#include <algorithm>
#include <utility>

#include "engine/sdl/picture_pixels.h"
#include "engine/sdl/sdl_decoder.h"

namespace engine::sdl {

PicturePreparer::PicturePreparer(int workers) {
    // SDL shares one description of each pixel format between surfaces, made when the
    // first surface of that format is and freed with the last, under a lock of its own.
    // Those the pictures pass through are held here, so that the threads do not make
    // and free them again and again, one after the other.
    for (const Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGBA32, SDL_PIXELFORMAT_RGB24,
                                SDL_PIXELFORMAT_BGR24, SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_INDEX8}) {
        if (SDL_PixelFormat* held = SDL_AllocFormat(format)) heldFormats_.push_back(held);
    }
    for (int i = 0; i < std::max(1, workers); ++i) workers_.emplace_back([this] { work(); });
}

int PicturePreparer::defaultWorkers() {
    const unsigned cores = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp(cores > 1 ? cores - 1 : 1u, 1u, 3u));
}

PicturePreparer::~PicturePreparer() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& worker : workers_) worker.join();
    for (auto& [key, entry] : entries_) SDL_FreeSurface(entry.pixels);
    for (SDL_PixelFormat* held : heldFormats_) SDL_FreeFormat(held);
}

void PicturePreparer::ask(Job job, bool first) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = entries_.find(job.key);
        if (it != entries_.end() && (!first || it->second.state != State::Waiting)) return;
        if (it != entries_.end()) {
            // Still waiting: moved to the front.
            std::erase(queue_, job.key);
            it->second.urgent = true;
        } else {
            const std::string key = job.key;
            it = entries_.emplace(key, Entry{State::Waiting, std::move(job), nullptr, false, ++asked_, first}).first;
        }
        if (first) {
            queue_.push_front(it->first);
        } else {
            queue_.push_back(it->first);
        }
    }
    changed_.notify_all();
}

bool PicturePreparer::isAsked(const std::string& key) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return entries_.count(key) != 0;
}

SDL_Surface* PicturePreparer::take(const std::string& key, bool* broughtDown) {
    std::unique_lock<std::mutex> lock(mutex_);
    auto it = entries_.find(key);
    if (it == entries_.end()) return nullptr;
    if (it->second.state == State::Waiting) {
        // Not started: made here and now rather than waited for behind the others.
        Job job = it->second.job;
        entries_.erase(it);
        std::erase(queue_, key);
        lock.unlock();
        return loadTexturePixels(job.path, job.scaleX, job.scaleY, job.linear, job.limitSide, broughtDown);
    }
    changed_.wait(lock, [&] { return entries_.at(key).state == State::Ready; });
    it = entries_.find(key);
    SDL_Surface* pixels = it->second.pixels;
    if (broughtDown) *broughtDown = it->second.broughtDown;
    heldBytes_ -= bytesOf(pixels);
    entries_.erase(it);
    // A worker held back by the bytes waiting may go on.
    changed_.notify_all();
    return pixels;
}

std::vector<std::string> PicturePreparer::ready() const {
    std::vector<std::pair<unsigned long, std::string>> found;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const auto& [key, entry] : entries_) {
            if (entry.state == State::Ready) found.emplace_back(entry.order, key);
        }
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> keys;
    keys.reserve(found.size());
    for (auto& [order, key] : found) keys.push_back(std::move(key));
    return keys;
}

void PicturePreparer::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        // A picture wanted for the frame being drawn is started at once, on every worker
        // free. Others, one at a time and only while few pixels wait to be taken: a
        // decode holds a few copies of its picture meanwhile, beside the textures made.
        changed_.wait(lock, [&] {
            if (stopping_) return true;
            if (queue_.empty()) return false;
            return entries_.at(queue_.front()).urgent || (working_ == 0 && heldBytes_ < kMostHeldBytes);
        });
        if (stopping_) return;
        const std::string key = queue_.front();
        queue_.pop_front();
        Entry& entry = entries_.at(key);
        entry.state = State::Working;
        ++working_;
        const Job job = entry.job;
        lock.unlock();
        bool broughtDown = false;
        SDL_Surface* pixels = loadTexturePixels(job.path, job.scaleX, job.scaleY, job.linear, job.limitSide, &broughtDown);
        lock.lock();
        // The entry stays while it is worked on: take() waits for it, nothing erases it.
        Entry& done = entries_.at(key);
        done.pixels = pixels;
        heldBytes_ += bytesOf(pixels);
        --working_;
        done.broughtDown = broughtDown;
        done.state = State::Ready;
        changed_.notify_all();
    }
}

}  // namespace engine::sdl
