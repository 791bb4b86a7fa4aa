// Preloaded into a window program (LD_PRELOAD) by bench/startup_window.sh: at the
// program's first SDL_RenderPresent it lets the present finish, writes the wall clock
// (CLOCK_REALTIME, nanoseconds) to the file named by HO_FIRST_PRESENT_FILE and ends the
// process at once, so the script can time a launch to its first presented frame.

#include <dlfcn.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

struct SDL_Renderer;

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
    using Present = void (*)(SDL_Renderer*);
    static const auto next = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
    if (next) next(renderer);
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    if (const char* file = std::getenv("HO_FIRST_PRESENT_FILE")) {
        char line[32];
        const int n = std::snprintf(line, sizeof line, "%lld\n",
                                    static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        const int fd = open(file, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            if (write(fd, line, static_cast<size_t>(n)) != n) _exit(3);
            close(fd);
        }
    }
    _exit(0);
}
