#pragma once
// The gravitational acceleration of the playing area, length units per second
// squared: uniform and straight down. The world answers with it, and a body
// takes it from here rather than reaching up to its world.

#include "dynamics/Vector.h"

inline CVector GravityAt(const CVector& /*position*/)
{
    return CVector(0.0f, 0.0f, -500.0f);
}
