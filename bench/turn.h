//  turn.h
//  The clock values every benchmark figure is sampled at: forty, evenly
//  spread over one turn, 0 to 2π s (the objects turn by a radian a second),
//  so that a figure is the mean over every pose of every object.
#pragma once

constexpr int posesPerTurn = 40;
constexpr double turnSeconds = 6.283185307179586;
constexpr float poseStepSeconds = static_cast<float>(turnSeconds / posesPerTurn);

// Pose numbers run on past a turn and wrap round to its start.
inline double poseSeconds(int pose) {
    return (pose % posesPerTurn) * (turnSeconds / posesPerTurn);
}
