#include "engine/render/gl/DriverPin.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>

#include <cstdlib>
#include <string>
#endif

namespace engine {

void keepGlDriverLoadedForLeakReports() {
#if defined(__SANITIZE_ADDRESS__)
    static const bool pinned = [] {
        // Mesa's drivers are one module under many names; the software one is what runs here.
        std::string folder = "/usr/lib/x86_64-linux-gnu/dri";
        if (const char* path = std::getenv("LIBGL_DRIVERS_PATH"); path && *path) folder = path;
        bool any = false;
        for (const char* name : {"swrast_dri.so", "kms_swrast_dri.so"})
            if (dlopen((folder + "/" + name).c_str(), RTLD_NOW | RTLD_NODELETE)) {
                any = true;
                break;
            }
        // Mesa's EGL and GLX vendor libraries, which glvnd opens and closes with the context.
        for (const char* name : {"libEGL_mesa.so.0", "libGLX_mesa.so.0"})
            any = dlopen(name, RTLD_NOW | RTLD_NODELETE) != nullptr || any;
        return any;
    }();
    (void)pinned;
#endif
}

}  // namespace engine
