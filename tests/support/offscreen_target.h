//  offscreen_target.h
//  A small square colour target for tests that draw, bound with the viewport
//  fitted to it while the object lives; the window's framebuffer and
//  viewport come back when it goes.
#pragma once

class OffscreenTarget {
public:
    explicit OffscreenTarget(int side);
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    bool isComplete() const;

private:
    unsigned framebuffer_ = 0;
    unsigned colour_ = 0;
    int savedViewport_[4] = {};
};
