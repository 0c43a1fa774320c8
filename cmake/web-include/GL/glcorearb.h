// The renderer's OpenGL header in the browser build: WebGL 2 is OpenGL ES 3.0, whose functions and
// constants the renderer keeps to (its GLSL and calls are the subset both dialects share).
#pragma once

#include <GLES3/gl3.h>
