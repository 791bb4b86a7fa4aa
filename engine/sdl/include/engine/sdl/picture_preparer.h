#pragma once
// Makes pictures ready for textures on worker threads while the game runs: each file
// read, decoded, converted once straight to ARGB8888 and pre-scaled as the frame
// renderer would (engine/sdl/picture_pixels.h), so a scene that is about to show needs
// no decoding on the frame that first draws it. Only pixels cross the thread. What the
// game sees never depends on the worker: nothing here reports anything, a picture
// asked for before it is ready is waited for (or made at once if not started), and a
// picture that cannot be prepared is left to the usual path, which reports it.

#include <SDL.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace engine::sdl {

class PicturePreparer {
public:
    struct Job {
        std::string key;   // the texture's key
        std::string path;  // the file
        float scaleX = 1.0f;
        float scaleY = 1.0f;
        bool linear = false;
        float limitSide = 16384.0f;
    };

    // workers threads (at least one).
    explicit PicturePreparer(int workers = defaultWorkers());
    // Stops the workers after the pictures they are on; what was not taken is freed.
    ~PicturePreparer();
    PicturePreparer(const PicturePreparer&) = delete;
    PicturePreparer& operator=(const PicturePreparer&) = delete;

    // Starts preparing job unless its key was asked for already; first: before every
    // picture still waiting (one needed for the frame being drawn).
    void ask(Job job, bool first = false);
    bool isAsked(const std::string& key) const;
    // The prepared pixels of key, owned by the caller, waiting while the worker is on
    // them; null when they could not be prepared. Afterwards the key is not asked.
    // *broughtDown says the picture was made smaller to keep within the limit.
    SDL_Surface* take(const std::string& key, bool* broughtDown);
    // Keys whose pixels are ready now, in the order they were asked for.
    std::vector<std::string> ready() const;
    // A few workers, never all the cores: the game's own thread draws meanwhile.
    static int defaultWorkers();

private:
    enum class State { Waiting, Working, Ready };
    struct Entry {
        State state = State::Waiting;
        Job job;
        SDL_Surface* pixels = nullptr;
        bool broughtDown = false;
        unsigned long order = 0;
        bool urgent = false;  // wanted for the frame being drawn
    };
    // Bytes of prepared pixels not yet taken past which no other picture is started
    // (but one wanted for the frame being drawn): a full-window picture at 2048 x 1536
    // is 12 MB.
    static constexpr std::size_t kMostHeldBytes = 16u << 20;
    void work();

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::string> queue_;
    std::unordered_map<std::string, Entry> entries_;
    unsigned long asked_ = 0;
    std::size_t heldBytes_ = 0;  // of the Ready entries' pixels
    int working_ = 0;            // pictures being prepared now
    bool stopping_ = false;
    std::vector<SDL_PixelFormat*> heldFormats_;
    std::vector<std::thread> workers_;
};

}  // namespace engine::sdl
