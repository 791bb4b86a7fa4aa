#pragma once
// Where the executable finds its content (the directory holding res/) and where it
// keeps the saved progress.

#include <string>

struct AssetsLookup {
    bool ok = false;
    std::string root;   // the directory holding res/, when ok
    std::string error;  // one line naming every place looked in, when !ok
};

// The --assets directory when given (it must hold res/; nothing else is tried), else
// the executable's directory, else the installed data directory.
AssetsLookup findAssetsRoot(const std::string& assetsOption, const std::string& executableDir,
                            const std::string& installedDir);
// The installed data directory of an executable in executableDir: fromExecutable
// (a relative path such as "../share/games/hidden-objects") when it holds res/ there, so an
// install under any prefix or an unpacked package finds its own copy; else configured
// (the absolute directory the build was configured to install into).
std::string installedDataDir(const std::string& executableDir, const std::string& fromExecutable,
                             const std::string& configured);
// The directory of the running executable; empty when the system will not say.
std::string executableDir();
// $XDG_DATA_HOME/hidden-objects, else ~/.local/share/hidden-objects; empty when there
// is no home directory either.
std::string defaultDataDir();
