#pragma once
// Where asset files are looked up: a root directory (the one holding res/) and search
// paths relative to it, tried in the order they were appended.

#include <optional>
#include <string>
#include <vector>

namespace engine {

class FileSearch {
public:
    void setRoot(std::string dir) { root_ = std::move(dir); }
    const std::string& root() const { return root_; }
    // Appends at the end (not the front). Relative paths are taken under the root.
    void addSearchPath(const std::string& dir);
    // Puts dir just in front of `before` (at the end when `before` is not a search path).
    void insertSearchPathBefore(const std::string& dir, const std::string& before);
    void removeSearchPath(const std::string& dir);
    const std::vector<std::string>& searchPaths() const { return paths_; }
    // Full path of the first existing regular file named name, trying each search path
    // in turn and then the root itself. Absolute names are checked as they are.
    std::optional<std::string> resolve(const std::string& name) const;
    void clear() { paths_.clear(); }

private:
    std::string root_ = ".";
    std::vector<std::string> paths_;
};

}  // namespace engine
