//  offscreen_target.cpp
#include "support/offscreen_target.h"

#include <glad/gl.h>

// Draws land in a side by side RGBA8 renderbuffer, the sole attachment, so there is no depth or
// stencil. A GL context must be current, and the old viewport is read before the new one replaces
// it.
OffscreenTarget::OffscreenTarget(int side) {
    glGetIntegerv(GL_VIEWPORT, savedViewport_);
    glGenFramebuffers(1, &framebuffer_);
    glGenRenderbuffers(1, &colour_);
    glBindRenderbuffer(GL_RENDERBUFFER, colour_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, side, side);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    glViewport(0, 0, side, side);
}

OffscreenTarget::~OffscreenTarget() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteRenderbuffers(1, &colour_);
    glViewport(savedViewport_[0], savedViewport_[1], savedViewport_[2], savedViewport_[3]);
}

// Asks about whichever framebuffer is bound now, so call it before binding another.
bool OffscreenTarget::isComplete() const {
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}
