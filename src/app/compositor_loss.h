//  compositor_loss.h
//  The end of the program when its Wayland compositor goes away, with status
//  1 as Xlib ends it once its X server has gone. GLFW 3.3's Wayland backend,
//  on a connection that has failed, spins in its poll for ever when events
//  are queued, and otherwise takes the failure for a close of the window.
#pragma once

// Finds the Wayland connection GLFW runs on, once GLFW has started. The X11
// build of GLFW, with the same soname, has no Wayland entry points, so they
// are looked up at run time; with it, or where there is no Wayland, there is
// nothing to watch.
void watchCompositor();

// Ends the process with status 1, printing nothing, once the connection has
// failed: the compositor closed it, died or refused the program's requests.
void endIfCompositorLost();
