/*
 * Settles whether the window draws in software by trying sources in order: a renderer named by the
 * user, the kept file, then the question itself, whose answer is written back for the next launch.
 * The file is never parsed: the reader builds the whole expected text for yes and for no and
 * compares, so reader and writer share fileText() and cannot drift apart. A file that cannot be
 * read or written costs only another question.
 */
#include "desktop/renderer_answer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/sdl/window_renderer.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kFormatLine = "hidden-objects renderer answer 1\n";
constexpr size_t kMaxFileBytes = 4096;

// Overflow in the multiplication wraps, as unsigned arithmetic does. The bytes are taken as
// unsigned char, since a negative char would flip the upper bits too. Changing this function makes
// every kept file mismatch, so the question is asked again.
std::uint64_t fnv1a(const std::string& text) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const unsigned char c : text) {
        hash ^= c;
        hash *= 0x100000001b3ull;
    }
    return hash;
}

std::string hex(std::uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

// The format line, the circumstances' fingerprint, the answer, and a check of the three
// so that a damaged file is not taken for an answer.
std::string fileText(const std::string& circumstances, bool drawsOnCpu) {
    std::string text = kFormatLine;
    text += "circumstances " + hex(fnv1a(circumstances)) + '\n';
    text += std::string("draws-on-cpu ") + (drawsOnCpu ? "yes" : "no") + '\n';
    return text + "check " + hex(fnv1a(text)) + '\n';
}

std::string homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    return {};
}

}  // namespace

std::string defaultRendererAnswerFile() {
    // A relative XDG_CACHE_HOME is to be ignored, as the XDG rules say.
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/')
        return (fs::path(xdg) / "hidden-objects" / "renderer-answer").string();
    const std::string home = homeFolder();
    if (home.empty()) return {};
    return (fs::path(home) / ".cache" / "hidden-objects" / "renderer-answer").string();
}

std::optional<bool> readRendererAnswer(const std::string& file, const std::string& circumstances) {
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    // One byte beyond the limit, so an oversized file is cut at 4097 bytes, still far longer than
    // either expected text, and fails the comparison.
    std::string text(kMaxFileBytes + 1, '\0');
    size_t got = 0;
    // read() may deliver less than asked for; the loop ends at end of file, on an error or with
    // the buffer full.
    for (ssize_t n; got < text.size() && (n = read(fd, text.data() + got, text.size() - got)) > 0;)
        got += static_cast<size_t>(n);
    close(fd);
    text.resize(got);
    for (const bool answer : {true, false}) {
        if (text == fileText(circumstances, answer)) return answer;
    }
    return std::nullopt;
}

bool writeRendererAnswer(const std::string& file, const std::string& circumstances, bool drawsOnCpu) {
    std::error_code ec;
    const fs::path folder = fs::path(file).parent_path();
    // The error code goes unchecked because a folder that could not be made shows up as mkstemp()
    // failing below.
    if (!folder.empty()) fs::create_directories(folder, ec);
    std::string temp = file + ".XXXXXX";
    // mkstemp() replaces the X's inside temp, so the rename and the unlink below use the real
    // name.
    const int fd = mkstemp(temp.data());
    if (fd < 0) return false;
    const std::string text = fileText(circumstances, drawsOnCpu);
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    const bool closed = close(fd) == 0;
    if (written && closed && std::rename(temp.c_str(), file.c_str()) == 0) return true;
    unlink(temp.c_str());
    return false;
}

bool drawsInSoftware(const RendererQuestion& question) {
    if (!question.forcedRenderer.empty()) return question.forcedRenderer == "software";
    const std::string circumstances = question.circumstances ? question.circumstances() : std::string();
    if (!question.answerFile.empty()) {
        // Tests whether there is an answer, not its value: a kept "no" also ends the search here.
        if (const auto kept = readRendererAnswer(question.answerFile, circumstances)) return *kept;
    }
    const std::optional<bool> answer = question.ask ? question.ask() : std::nullopt;
    if (!answer) return false;
    if (!question.answerFile.empty()) writeRendererAnswer(question.answerFile, circumstances, *answer);
    return *answer;
}

bool windowDrawsInSoftware() {
    RendererQuestion question;
    question.forcedRenderer = engine::sdl::forcedRendererName();
    question.answerFile = defaultRendererAnswerFile();
    // Passed as functions, so neither this nor the question runs when a renderer is named.
    question.circumstances = engine::sdl::rendererAnswerCircumstances;
    question.ask = engine::sdl::askWhetherAcceleratedRendererDrawsOnCpu;
    return drawsInSoftware(question);
}
