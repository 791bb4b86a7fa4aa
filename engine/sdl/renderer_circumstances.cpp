// What the renderer question's answer depends on, read without loading any driver: a
// few environment variables and the identity of files (stat only), so it costs well
// under a millisecond where asking costs a child process that loads OpenGL.

#include <SDL.h>

#include <dirent.h>
#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "engine/sdl/window_renderer.h"

namespace engine::sdl {

namespace {

// The environment that picks the display, SDL's video driver, the OpenGL library and
// the driver it loads.
constexpr const char* kSteeringVariables[] = {
    "DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "SDL_VIDEODRIVER", "SDL_VIDEO_GL_DRIVER",
    "SDL_VIDEO_X11_VISUALID", "SDL_VIDEO_EGL_DRIVER", "LIBGL_ALWAYS_SOFTWARE", "LIBGL_ALWAYS_INDIRECT",
    "LIBGL_DRIVERS_PATH", "GALLIUM_DRIVER", "MESA_LOADER_DRIVER_OVERRIDE", "DRI_PRIME",
    "__GLX_VENDOR_LIBRARY_NAME", "__EGL_VENDOR_LIBRARY_FILENAMES", "__EGL_VENDOR_LIBRARY_DIRS",
    "LD_LIBRARY_PATH", "LD_PRELOAD",
};

// The OpenGL libraries SDL may load and the vendor libraries they dispatch to.
constexpr const char* kGlLibraries[] = {
    "libGL.so.1",        "libGLX.so.0",     "libGLdispatch.so.0", "libGLX_mesa.so.0", "libGLX_nvidia.so.0",
    "libEGL.so.1",       "libEGL_mesa.so.0", "libglapi.so.0",      "libgbm.so.1",      "libGLESv2.so.2",
};

// Folders whose entries (the drivers, the vendors' descriptions) are taken one by one.
constexpr const char* kDriverFolders[] = {
    "/usr/share/glvnd/egl_vendor.d", "/etc/glvnd/egl_vendor.d", "/dev/dri",
};

// Device, inode, size and change time: a file replaced or rewritten gets another.
std::string identityOf(const std::string& path) {
    struct stat st{};
    if (stat(path.c_str(), &st) != 0) return path + " -\n";
    return path + ' ' + std::to_string(st.st_dev) + ':' + std::to_string(st.st_ino) + ' ' +
           std::to_string(st.st_size) + ' ' + std::to_string(st.st_mtim.tv_sec) + '.' +
           std::to_string(st.st_mtim.tv_nsec) + ' ' + std::to_string(st.st_ctim.tv_sec) + '.' +
           std::to_string(st.st_ctim.tv_nsec) + '\n';
}

// The folder's own identity and each entry's, in name order.
std::string folderIdentity(const std::string& folder) {
    std::string text = identityOf(folder);
    DIR* dir = opendir(folder.c_str());
    if (!dir) return text;
    std::vector<std::string> names;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) text += identityOf(folder + '/' + name);
    return text;
}

void addPathList(std::vector<std::string>& folders, const char* list) {
    if (!list) return;
    std::string rest = list;
    for (size_t start = 0; start <= rest.size();) {
        const size_t end = std::min(rest.find(':', start), rest.size());
        if (end > start) folders.push_back(rest.substr(start, end - start));
        start = end + 1;
    }
}

// Where the dynamic linker looks for the OpenGL libraries: LD_LIBRARY_PATH, the folder
// SDL itself was loaded from (the system's library folder, multiarch or not) and the
// usual ones.
std::vector<std::string> libraryFolders() {
    std::vector<std::string> folders;
    addPathList(folders, std::getenv("LD_LIBRARY_PATH"));
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&SDL_Init), &info) != 0 && info.dli_fname) {
        const std::string file = info.dli_fname;
        const size_t slash = file.rfind('/');
        if (slash != std::string::npos && slash > 0) folders.push_back(file.substr(0, slash));
    }
    for (const char* usual : {"/usr/local/lib", "/usr/lib64", "/usr/lib", "/lib64", "/lib"}) folders.push_back(usual);
    std::vector<std::string> unique;
    for (const std::string& f : folders) {
        if (std::find(unique.begin(), unique.end(), f) == unique.end()) unique.push_back(f);
    }
    return unique;
}

// A local X display (":N" or ":N.S") is a socket; a new server makes a new one.
std::string xServerIdentity() {
    const char* display = std::getenv("DISPLAY");
    if (!display || display[0] != ':') return {};
    std::string number = display + 1;
    number = number.substr(0, number.find('.'));
    return identityOf("/tmp/.X11-unix/X" + number);
}

}  // namespace

std::string rendererAnswerCircumstances() {
    SDL_version linked{};
    SDL_GetVersion(&linked);
    std::string text = "sdl " + std::to_string(linked.major) + '.' + std::to_string(linked.minor) + '.' +
                       std::to_string(linked.patch) + '\n';
    for (const char* name : kSteeringVariables) {
        const char* value = std::getenv(name);
        text += std::string(name) + (value ? '=' + std::string(value) : std::string(" unset")) + '\n';
    }
    text += xServerIdentity();
    text += identityOf("/etc/ld.so.cache");
    for (const std::string& folder : libraryFolders()) {
        for (const char* library : kGlLibraries) text += identityOf(folder + '/' + library);
        text += folderIdentity(folder + "/dri");
    }
    std::vector<std::string> driverFolders(std::begin(kDriverFolders), std::end(kDriverFolders));
    addPathList(driverFolders, std::getenv("LIBGL_DRIVERS_PATH"));
    for (const std::string& folder : driverFolders) text += folderIdentity(folder);
    return text;
}

}  // namespace engine::sdl
