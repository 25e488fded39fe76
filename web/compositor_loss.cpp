//  compositor_loss.cpp of the web build
//  The page's window is the browser's: the program holds no connection to a
//  window system that could fail under it, so there is nothing to watch.
#include "app/compositor_loss.h"

void watchCompositor() {}

void endIfCompositorLost() {}
