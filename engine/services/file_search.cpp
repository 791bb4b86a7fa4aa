#include "engine/file_search.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace engine {

namespace {

bool isFile(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec);
}

}  // namespace

void FileSearch::addSearchPath(const std::string& dir) {
    if (std::find(paths_.begin(), paths_.end(), dir) == paths_.end()) paths_.push_back(dir);
}

void FileSearch::insertSearchPathBefore(const std::string& dir, const std::string& before) {
    removeSearchPath(dir);
    paths_.insert(std::find(paths_.begin(), paths_.end(), before), dir);
}

void FileSearch::removeSearchPath(const std::string& dir) {
    paths_.erase(std::remove(paths_.begin(), paths_.end(), dir), paths_.end());
}

std::optional<std::string> FileSearch::resolve(const std::string& name) const {
    if (name.empty()) return std::nullopt;
    const std::filesystem::path file(name);
    if (file.is_absolute()) {
        if (isFile(file)) return file.string();
        return std::nullopt;
    }
    const std::filesystem::path root(root_);
    for (const std::string& dir : paths_) {
        const std::filesystem::path base(dir);
        const std::filesystem::path candidate = (base.is_absolute() ? base : root / base) / file;
        if (isFile(candidate)) return candidate.string();
    }
    const std::filesystem::path inRoot = root / file;
    if (isFile(inRoot)) return inRoot.string();
    return std::nullopt;
}

}  // namespace engine
