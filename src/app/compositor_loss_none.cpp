//  compositor_loss_none.cpp
//  Windows and the browser: the program holds no Wayland connection that
//  could fail under it, so there is nothing to watch.
#include "app/compositor_loss.h"

void watchCompositor() {}

void endIfCompositorLost() {}
