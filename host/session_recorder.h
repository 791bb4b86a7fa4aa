#pragma once
// Writes a window session as a headless-runner script while it is played, so that
// `hidden-objects --headless --script FILE` (with the options the header names)
// plays it again: the same scenes, finds and stored values.
//
// Time is recorded as frames of the window's fixed 1/60 s step, not wall time: the
// window loop and the headless runner step the game identically, so an event that
// arrived before the window's frame N is replayed before the headless frame N.
// Points are canvas points, the runner's own units, so the replay surface may differ.
//
// Every line goes straight to the file with write(2), and a fatal signal (a crash, a
// failed assertion) writes the frames counted since the last line before the process
// dies, so a recording always holds the session up to the fault.

#include <cstdint>
#include <map>
#include <string>

#include "engine/math.h"

struct RecordingStart {
    std::uint64_t seed = 1;
    int windowWidth = 1024;  // window pixels the game starts with
    int windowHeight = 768;
    bool houseAds = false;
    std::map<std::string, std::int32_t> storeValues;  // the store as the session found it
};

class SessionRecorder {
public:
    SessionRecorder() = default;
    ~SessionRecorder();
    SessionRecorder(const SessionRecorder&) = delete;
    SessionRecorder& operator=(const SessionRecorder&) = delete;

    // Creates (or truncates) the file; false with the reason in `error`. Refuses a link,
    // a pipe or a device at path. *replaced (when given) says a file was there.
    bool open(const std::string& path, std::string& error, bool* replaced = nullptr);
    bool isOpen() const { return fd_ >= 0; }

    // The header comments and the store's starting values as `store` lines.
    void start(const RecordingStart& start);
    // One frame of the game was stepped.
    void frameStepped();
    void touchBegan(int id, engine::Vec2 canvas);
    void touchMoved(int id, engine::Vec2 canvas);
    void touchEnded(int id, engine::Vec2 canvas);
    void touchCancelled(int id);
    void keyReleased(bool back);
    void background();
    void foreground();
    // A comment for the reader (a resize, full screen); replays as nothing.
    void note(const std::string& text);
    // The frames since the last event, a `state` line for the replay's last word, and
    // the file is closed. Also done by the destructor.
    void finish();

private:
    void writeLine(const std::string& line);
    void writePendingFrames();
    void touchLine(const char* verb, int id, engine::Vec2 canvas);

    int fd_ = -1;
    bool writeFailed_ = false;
    bool started_ = false;
};

// A canvas coordinate as the script writes it: at most three decimals, no trailing zeros.
std::string scriptNumber(float v);
