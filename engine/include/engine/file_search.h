#pragma once
// Where asset files are looked up: a root directory (the one holding res/) and search
// paths relative to it, tried in the order they were appended. A search path may hold
// pictures drawn at a higher density (pixels per design unit): a picture found there is
// as large on screen as its ordinary copy, with more pixels.

#include <optional>
#include <string>
#include <vector>

namespace engine {

// A file found on the search paths and the density of the folder it was found in.
struct FoundFile {
    std::string path;
    float density = 1.0f;
};

class FileSearch {
public:
    void setRoot(std::string dir) { root_ = std::move(dir); }
    const std::string& root() const { return root_; }
    // Appends at the end (not the front). Relative paths are taken under the root.
    void addSearchPath(const std::string& dir, float density = 1.0f);
    // Puts dir just in front of `before` (at the end when `before` is not a search path).
    void insertSearchPathBefore(const std::string& dir, const std::string& before, float density = 1.0f);
    void removeSearchPath(const std::string& dir);
    const std::vector<std::string>& searchPaths() const { return paths_; }
    // Full path of the first existing regular file named name, trying each search path
    // in turn and then the root itself. Absolute names are checked as they are.
    std::optional<std::string> resolve(const std::string& name) const;
    // The same search, with the density of the search path the file was found on
    // (1 for the root and absolute names).
    std::optional<FoundFile> find(const std::string& name) const;
    // The search for a picture: a name ending in .png is served in each folder by that
    // file, or else by the one of the same stem ending in .webp beside it, before the
    // next folder is tried. Any other name is looked up as find() does.
    std::optional<FoundFile> findPicture(const std::string& name) const;
    void clear() {
        paths_.clear();
        densities_.clear();
    }

private:
    // The first of names (relative, in order) found in a folder, the folders in order.
    std::optional<FoundFile> findFirstOf(const std::vector<std::string>& names) const;

    std::string root_ = ".";
    std::vector<std::string> paths_;
    std::vector<float> densities_;  // one per search path
};

}  // namespace engine
