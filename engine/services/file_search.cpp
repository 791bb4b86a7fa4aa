/*
 * Turns an asset name into the path of an existing regular file, together with the density of the
 * folder it was found in. Folders are tried in list order and the root comes last with density 1;
 * the first hit wins. paths_ and densities_ run in parallel, so an edit to one must change the
 * other at the same index.
 */
#include "engine/file_search.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace engine {

namespace {

bool isFile(const std::filesystem::path& p) {
    // The error_code overload makes a failed lookup count as "no file" instead of throwing.
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec);
}

}  // namespace

void FileSearch::addSearchPath(const std::string& dir, float density) {
    // A folder already in the list keeps its place and its density.
    if (std::find(paths_.begin(), paths_.end(), dir) != paths_.end()) return;
    paths_.push_back(dir);
    densities_.push_back(density);
}

void FileSearch::insertSearchPathBefore(const std::string& dir, const std::string& before, float density) {
    // Removing dir first moves it instead of listing it twice, and must precede the search because
    // erasing invalidates iterators. If before is not in the list, dir goes last.
    removeSearchPath(dir);
    const auto at = std::find(paths_.begin(), paths_.end(), before);
    // Done before paths_ changes, since the insertion there invalidates the iterator that gives
    // the index.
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
    return findFirstOf({name});
}

std::optional<FoundFile> FileSearch::findPicture(const std::string& name) const {
    if (name.empty()) return std::nullopt;
    std::filesystem::path file(name);
    if (file.extension() != ".png") return findFirstOf({name});
    // Both names are tried in one folder before the next, so a .webp in an earlier folder wins
    // over a .png in a later one.
    return findFirstOf({name, file.replace_extension(".webp").string()});
}

std::optional<FoundFile> FileSearch::findFirstOf(const std::vector<std::string>& names) const {
    const auto firstIn = [&](const std::filesystem::path& folder) -> std::optional<std::string> {
        for (const std::string& name : names) {
            const std::filesystem::path candidate = folder / name;
            if (isFile(candidate)) return candidate.string();
        }
        return std::nullopt;
    };
    // An absolute name is looked for in its own folder only.
    if (std::filesystem::path(names.front()).is_absolute()) {
        if (auto path = firstIn({})) return FoundFile{std::move(*path), 1.0f};
        return std::nullopt;
    }
    const std::filesystem::path root(root_);
    for (std::size_t i = 0; i < paths_.size(); ++i) {
        const std::filesystem::path base(paths_[i]);
        if (auto path = firstIn(base.is_absolute() ? base : root / base)) return FoundFile{std::move(*path), densities_[i]};
    }
    if (auto path = firstIn(root)) return FoundFile{std::move(*path), 1.0f};
    return std::nullopt;
}

}  // namespace engine
