#pragma once
// The GL entry points, for this folder's .cpp files only (nothing outside includes GL). glvnd's
// libOpenGL exports the 3.3 core functions for both a GLX and an EGL context, so no loader is needed.
#include <GL/glcorearb.h>
