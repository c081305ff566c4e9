#pragma once
// The whole math module: scalars, vectors, quaternions, matrices and colours.
#include "engine/math/color.h"
#include "engine/math/mathf.h"
#include "engine/math/matrix.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
