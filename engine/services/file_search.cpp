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

void FileSearch::addSearchPath(const std::string& dir, float density) {
    if (std::find(paths_.begin(), paths_.end(), dir) != paths_.end()) return;
    paths_.push_back(dir);
    densities_.push_back(density);
}

void FileSearch::insertSearchPathBefore(const std::string& dir, const std::string& before, float density) {
    removeSearchPath(dir);
    const auto at = std::find(paths_.begin(), paths_.end(), before);
    densities_.insert(densities_.begin() + (at - paths_.begin()), density);
    paths_.insert(at, dir);
}

void FileSearch::removeSearchPath(const std::string& dir) {
    const auto at = std::find(paths_.begin(), paths_.end(), dir);
    if (at == paths_.end()) return;
    densities_.erase(densities_.begin() + (at - paths_.begin()));
    paths_.erase(at);
}

std::optional<std::string> FileSearch::resolve(const std::string& name) const {
    std::optional<FoundFile> found = find(name);
    if (!found) return std::nullopt;
    return std::move(found->path);
}

std::optional<FoundFile> FileSearch::find(const std::string& name) const {
    if (name.empty()) return std::nullopt;
    const std::filesystem::path file(name);
    if (file.is_absolute()) {
        if (isFile(file)) return FoundFile{file.string(), 1.0f};
        return std::nullopt;
    }
    const std::filesystem::path root(root_);
    for (std::size_t i = 0; i < paths_.size(); ++i) {
        const std::filesystem::path base(paths_[i]);
        const std::filesystem::path candidate = (base.is_absolute() ? base : root / base) / file;
        if (isFile(candidate)) return FoundFile{candidate.string(), densities_[i]};
    }
    const std::filesystem::path inRoot = root / file;
    if (isFile(inRoot)) return FoundFile{inRoot.string(), 1.0f};
    return std::nullopt;
}

}  // namespace engine
