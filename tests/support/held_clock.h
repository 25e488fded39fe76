//  held_clock.h
//  The scene's clock held at a time the test sets.
#pragma once

// The scene's every read of its clock returns these seconds until the next
// call, so all ten objects of a frame are drawn at the same time.
void holdClock(double seconds);
