#pragma once
// In the browser the GL entry points are WebGL 2's, reached through the GLES 3 headers. This
// stands in for libepoxy's header (which has no web build) so the renderers compile unchanged; the
// shaders already carry their GLSL ES 3.00 header there (ShaderProgram).
#include <GLES3/gl3.h>
