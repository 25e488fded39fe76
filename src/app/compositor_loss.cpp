//  compositor_loss.cpp
//  A failed Wayland connection found through libwayland-client's own record
//  of it, which reading from a closed socket sets: one locked read a frame.
#include "app/compositor_loss.h"

#include <dlfcn.h>

#include <cstdlib>

namespace {
struct WaylandDisplay;
using GetWaylandDisplay = WaylandDisplay* (*)();
using GetDisplayError = int (*)(WaylandDisplay*);

WaylandDisplay* display = nullptr;
GetDisplayError displayError = nullptr;
}  // namespace

void watchCompositor() {
    const auto getDisplay =
        reinterpret_cast<GetWaylandDisplay>(dlsym(RTLD_DEFAULT, "glfwGetWaylandDisplay"));
    displayError = reinterpret_cast<GetDisplayError>(dlsym(RTLD_DEFAULT, "wl_display_get_error"));
    display = getDisplay != nullptr && displayError != nullptr ? getDisplay() : nullptr;
}

void endIfCompositorLost() {
    // At once: every line printed is flushed already, and the exit handlers
    // of the driver and the sanitizers would work on a dead connection.
    if (display != nullptr && displayError(display) != 0) {
        std::_Exit(1);
    }
}
