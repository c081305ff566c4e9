#pragma once
// The GL API the drawing layer uses: OpenGL ES 3.
#include <GLES3/gl3.h>
