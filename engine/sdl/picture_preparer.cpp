#include "engine/sdl/picture_preparer.h"

#include <algorithm>
#include <utility>

#include "engine/sdl/picture_pixels.h"

namespace engine::sdl {

PicturePreparer::PicturePreparer(int workers) {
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
}

void PicturePreparer::ask(Job job, bool first) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (auto it = entries_.find(job.key); it != entries_.end()) {
            if (first && it->second.state == State::Waiting) {
                std::erase(queue_, job.key);
                queue_.push_front(job.key);
            }
            return;
        }
        if (first) {
            queue_.push_front(job.key);
        } else {
            queue_.push_back(job.key);
        }
        const std::string key = job.key;
        entries_[key] = Entry{State::Waiting, std::move(job), nullptr, false, ++asked_};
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
    entries_.erase(it);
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
        changed_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        const std::string key = queue_.front();
        queue_.pop_front();
        Entry& entry = entries_.at(key);
        entry.state = State::Working;
        const Job job = entry.job;
        lock.unlock();
        bool broughtDown = false;
        SDL_Surface* pixels = loadTexturePixels(job.path, job.scaleX, job.scaleY, job.linear, job.limitSide, &broughtDown);
        lock.lock();
        // The entry stays while it is worked on: take() waits for it, nothing erases it.
        Entry& done = entries_.at(key);
        done.pixels = pixels;
        done.broughtDown = broughtDown;
        done.state = State::Ready;
        changed_.notify_all();
    }
}

}  // namespace engine::sdl
