/*
 * Turns the calls made during play into the lines of a script file. Stepped frames are only
 * counted, and the count is written as one `frames` line just before the next event, so waits and
 * events keep their order. The descriptor and the count are also held in file-scope atomics, from
 * which the signal handler writes the last lines by itself. open() has to succeed before start()
 * and the event calls, as writing without a descriptor does nothing; finish() takes the handlers
 * off before the file is closed.
 */
#include "host/session_recorder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "engine/shown_text.h"

namespace {

// What the fatal-signal handler needs; one recording at a time. Plain atomics, read
// and written without locks, so the handler may touch them.
std::atomic<int> g_fd{-1};
// Both the handler and writePendingFrames take the count with exchange(0), so frames written by
// one are not written again by the other.
std::atomic<long> g_pendingFrames{0};

constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
struct sigaction g_previous[sizeof(kFatalSignals) / sizeof(kFatalSignals[0])];

// Only async-signal-safe calls from here on: digits by hand, then write(2).
std::size_t formatLong(long v, char* out) {
    // Digits come out lowest first: 120 is collected as 0, 2, 1 and copied back reversed. The do
    // loop gives 0 its one digit. v must not be negative, and no terminator is written, so callers
    // go by the returned length.
    char digits[24];
    std::size_t n = 0;
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v > 0 && n < sizeof digits);
    for (std::size_t i = 0; i < n; ++i) out[i] = digits[n - 1 - i];
    return n;
}

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        // An interrupted write is tried again and a short one continues with the rest; a result of
        // 0 counts as failure, or the loop might never end.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

void onFatalSignal(int sig) {
    // Taking the descriptor out means a second fatal signal during this handler writes nothing and
    // goes straight to the default action.
    const int fd = g_fd.exchange(-1);
    if (fd >= 0) {
        // Room for the longest case: "frames ", 19 digits and a newline make 27 bytes, then come
        // 34 of text, the signal number and a newline.
        char line[96];
        std::size_t n = 0;
        const long frames = g_pendingFrames.exchange(0);
        if (frames > 0) {
            std::memcpy(line, "frames ", 7);
            n = 7;
            n += formatLong(frames, line + n);
            line[n++] = '\n';
        }
        const char stopped[] = "# the game stopped here on signal ";
        std::memcpy(line + n, stopped, sizeof stopped - 1);
        n += sizeof stopped - 1;
        n += formatLong(sig, line + n);
        line[n++] = '\n';
        writeAll(fd, line, n);
    }
    // The signal is blocked while its own handler runs, so the raised one takes effect on return
    // and the process still dies of it.
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void catchFatalSignals() {
    struct sigaction action {};
    action.sa_handler = onFatalSignal;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) sigaction(kFatalSignals[i], &action, &g_previous[i]);
}

void releaseFatalSignals() {
    for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) sigaction(kFatalSignals[i], &g_previous[i], nullptr);
}

}  // namespace

std::string scriptNumber(float v) {
    char text[48];
    // A finite value has a point here, so stripping zeros stops there: 12.500 becomes 12.5, and
    // 100.000 becomes "100." and then 100. A tiny negative such as -0.0001 prints as -0.000 and
    // ends as 0.
    std::snprintf(text, sizeof text, "%.3f", static_cast<double>(v));
    std::string s = text;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    if (s == "-0") s = "0";
    return s;
}

SessionRecorder::~SessionRecorder() { finish(); }

bool SessionRecorder::open(const std::string& path, std::string& error, bool* replaced) {
    // Ending an earlier recording first also puts the old signal handlers back; otherwise
    // catchFatalSignals would save our own handler as the previous one.
    finish();
    const std::string shown = engine::shownText(path, 400);
    // Never through a link, never into a pipe or a device (nor waiting for a reader).
    struct stat before {};
    const bool existed = ::lstat(path.c_str(), &before) == 0;
    if (existed && !S_ISREG(before.st_mode)) {
        error = "cannot write the recording " + shown + ": it is not a regular file";
        return false;
    }
    // O_TRUNC is left out on purpose: path may have changed since lstat, so the file is emptied
    // only after fstat has shown what was really opened.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) {
        error = "cannot write the recording " + shown + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::ftruncate(fd, 0) != 0) {
        ::close(fd);
        error = "cannot write the recording " + shown + ": it is not a regular file";
        return false;
    }
    if (replaced) *replaced = existed;
    fd_ = fd;
    writeFailed_ = false;
    // Zeroed before the descriptor is published and the handlers are set, so a signal cannot write
    // frames left from an earlier recording.
    g_pendingFrames = 0;
    g_fd = fd_;
    catchFatalSignals();
    return true;
}

void SessionRecorder::start(const RecordingStart& s) {
    started_ = true;
    const std::string size = std::to_string(s.windowWidth) + "x" + std::to_string(s.windowHeight);
    writeLine("# A window session of hidden-objects, recorded as it was played. Replay it with");
    writeLine("#   hidden-objects --headless --seed " + std::to_string(s.seed) + " --window " + size +
              " --ads " + (s.houseAds ? "house" : "off") + " --data-dir EMPTY_DIR --script THIS_FILE");
    writeLine("# Waits are frames of 1/60 s; points are on the 1024 x 768 canvas.");
    for (const auto& [key, value] : s.storeValues) writeLine("store " + key + " " + std::to_string(value));
}

void SessionRecorder::frameStepped() {
    if (fd_ < 0) return;
    ++g_pendingFrames;
}

void SessionRecorder::touchLine(const char* verb, int id, engine::Vec2 canvas) {
    std::string line = verb;
    line += ' ' + scriptNumber(canvas.x) + ' ' + scriptNumber(canvas.y);
    // Touch 0 is written without its id: a press at (512, 384) gives "down 512 384", and the same
    // press by touch 3 gives "down 512 384 3".
    if (id != 0) line += ' ' + std::to_string(id);
    writePendingFrames();
    writeLine(line);
}

void SessionRecorder::touchBegan(int id, engine::Vec2 canvas) { touchLine("down", id, canvas); }
void SessionRecorder::touchMoved(int id, engine::Vec2 canvas) { touchLine("move", id, canvas); }
void SessionRecorder::touchEnded(int id, engine::Vec2 canvas) { touchLine("up", id, canvas); }

void SessionRecorder::touchCancelled(int id) {
    writePendingFrames();
    writeLine(id != 0 ? "cancel " + std::to_string(id) : std::string("cancel"));
}

void SessionRecorder::keyReleased(bool back) {
    writePendingFrames();
    writeLine(back ? "key back" : "key other");
}

void SessionRecorder::background() {
    writePendingFrames();
    writeLine("background");
}

void SessionRecorder::foreground() {
    writePendingFrames();
    writeLine("foreground");
}

void SessionRecorder::note(const std::string& text) {
    writePendingFrames();
    // A line break inside the text would let its remainder start a script line of its own, so
    // breaks become spaces.
    std::string line = "# " + text;
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
    writeLine(line);
}

void SessionRecorder::finish() {
    if (fd_ < 0) return;
    writePendingFrames();
    if (started_) writeLine("state");
    // The handler loses the descriptor before it is closed, as the number could be reused for
    // another file.
    g_fd = -1;
    releaseFatalSignals();
    ::close(fd_);
    fd_ = -1;
}

void SessionRecorder::writePendingFrames() {
    const long frames = g_pendingFrames.exchange(0);
    if (frames > 0) writeLine("frames " + std::to_string(frames));
}

void SessionRecorder::writeLine(const std::string& line) {
    if (fd_ < 0) return;
    const std::string text = line + '\n';
    // write does not set errno when it returns 0, so a stale value would name the wrong reason in
    // the message.
    errno = 0;
    if (writeAll(fd_, text.data(), text.size())) return;
    // Said once: the game goes on, the recording stops short.
    if (!writeFailed_)
        std::fprintf(stderr, "hidden-objects: the recording stopped: %s\n",
                     errno ? std::strerror(errno) : "the disk took nothing");
    writeFailed_ = true;
}
