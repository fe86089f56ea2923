#pragma once

namespace engine {

// GLSL for the built-in materials, without #version (ShaderProgram adds it). Fragment sources
// that fog call ApplyFog, so they are built as FOG + body.
struct ShaderSources {
    static const char* const FOG;
    static const char* const STANDARD_VERTEX;
    static const char* const STANDARD_FRAGMENT;
    static const char* const SKY_VERTEX;
    static const char* const SKY_FRAGMENT;
    static const char* const SEA_VERTEX;
    static const char* const SEA_FRAGMENT;
};

}  // namespace engine
