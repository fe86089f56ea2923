/*
 * Holds the GLSL for a standard surface, a sky and a sea, plus a fog block shared by their
 * fragment stages. Surface and sea vertex stages pass on world positions, from which the fragment
 * stages derive view direction or fog distance. The sky takes no attributes: vertex ids 0, 1 and 2
 * become corners (-1,-1), (3,-1) and (-1,3), so it is drawn as three vertices. Lighting uses
 * uToLight without normalizing it, so it must arrive with unit length. Attribute locations are
 * fixed in the sources and must match the mesh layout.
 */
#include "engine/render/gl/ShaderSources.h"

namespace engine {

// `clear` is the share of the original colour that remains. Linear fog from 10 to 50 at distance
// 20 gives (50 - 20) / 40 = 0.75. The lower bound of 1e-4 prevents a division by zero when start
// equals end. Both exponential modes give about 0.37 where density times distance is 1; nearer
// than that the squared one is clearer, beyond it thicker.
const char* const ShaderSources::FOG = R"(
uniform int uFogMode;      // 0 off, 1 linear, 2 exponential, 3 exponential squared
uniform vec4 uFogParams;   // start, end, density
uniform vec3 uFogColour;

vec3 ApplyFog(vec3 colour, float distance) {
    if (uFogMode == 0) return colour;
    float clear;
    if (uFogMode == 1) clear = (uFogParams.y - distance) / max(uFogParams.y - uFogParams.x, 1e-4);
    else if (uFogMode == 2) clear = exp(-uFogParams.z * distance);
    else clear = exp(-pow(uFogParams.z * distance, 2.0));
    return mix(uFogColour, colour, clamp(clear, 0.0, 1.0));
}
)";

// The UV is scaled before it is offset: 0.25 with scale 2 and offset 0.5 becomes 1.0. The normal
// may leave here with any length, since interpolation would change it anyway and the fragment
// stage normalizes it.
const char* const ShaderSources::STANDARD_VERTEX = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColour;

uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
uniform vec4 uTextureTransform;  // scale xy, offset zw

out vec3 vWorldPosition;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColour;

void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorldPosition = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv * uTextureTransform.xy + uTextureTransform.zw;
    vColour = aColour;
    gl_Position = uViewProjection * world;
}
)";

// Back faces flip the normal, so both sides of a thin surface are lit properly. uWrap carries
// light past the edge: at 0.5 a surface square to the light gets 0.5 / 1.5 = 0.33, and darkness
// starts at a dot product of -0.5 instead of 0. Emission is added after lighting, so it glows in
// the dark, but before fog, so distance still hides it. Fog leaves alpha alone.
const char* const ShaderSources::STANDARD_FRAGMENT = R"(
in vec3 vWorldPosition;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColour;

uniform sampler2D uMainTexture;
uniform vec4 uColour;
uniform vec3 uEmission;
uniform int uLit;
uniform float uWrap;
uniform vec3 uToLight;
uniform vec3 uLightColour;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;

out vec4 fragColour;

void main() {
    vec4 base = uColour * texture(uMainTexture, vUv) * vColour;
    vec3 colour = base.rgb;
    if (uLit == 1) {
        vec3 n = normalize(gl_FrontFacing ? vNormal : -vNormal);
        float diffuse = max((dot(n, uToLight) + uWrap) / (1.0 + uWrap), 0.0);
        colour *= uAmbient + uLightColour * diffuse;
    }
    colour += uEmission;
    fragColour = vec4(ApplyFog(colour, distance(vWorldPosition, uCameraPosition)), base.a);
}
)";

// One triangle covering the screen, at the far plane so opaque geometry drawn first hides it.
const char* const ShaderSources::SKY_VERTEX = R"(
uniform mat4 uInverseViewProjection;
out vec3 vFarPoint;

void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 far = uInverseViewProjection * vec4(corner, 1.0, 1.0);
    vFarPoint = far.xyz / far.w;
    gl_Position = vec4(corner, 1.0, 1.0);
}
)";

// Needs FOG in front although it never calls ApplyFog, because it reads uFogMode and uFogColour.
// The ground exponent is four times the sky's, so the ground colour takes over faster: with
// sharpness 2, h = 0.1 is 19% top colour, while h = -0.1 is 57% ground colour. Fog comes last, so
// it also covers a low sun; it is complete at and below the horizon and gone at h = 0.08.
const char* const ShaderSources::SKY_FRAGMENT = R"(
in vec3 vFarPoint;

uniform vec3 uCameraPosition;
uniform vec3 uTopColour;
uniform vec3 uHorizonColour;
uniform vec3 uGroundColour;
uniform vec3 uSunColour;
uniform vec3 uToLight;
uniform float uSunCos;        // cosine of the sun's angular radius
uniform float uSunGlow;
uniform float uHorizonSharpness;
uniform int uSkyFog;          // blend the horizon into the fog colour

out vec4 fragColour;

void main() {
    vec3 dir = normalize(vFarPoint - uCameraPosition);
    float h = dir.y;
    vec3 colour;
    if (h >= 0.0) colour = mix(uHorizonColour, uTopColour, 1.0 - pow(1.0 - h, uHorizonSharpness));
    else colour = mix(uHorizonColour, uGroundColour, 1.0 - pow(1.0 + h, uHorizonSharpness * 4.0));
    float toSun = max(dot(dir, uToLight), 0.0);
    // A wide faint halo and a tight bright one; the disc itself is drawn over both.
    float glow = (pow(toSun, 24.0) * 0.35 + pow(toSun, 320.0) * 0.65) * uSunGlow;
    float disc = smoothstep(uSunCos - 0.00015, uSunCos + 0.00015, toSun);
    colour = mix(colour, uSunColour, clamp(glow, 0.0, 1.0));
    colour = mix(colour, vec3(1.0), disc * 0.5) * (1.0 - disc) + uSunColour * 1.15 * disc;
    if (uSkyFog == 1 && uFogMode != 0) colour = mix(uFogColour, colour, smoothstep(0.0, 0.08, h));
    fragColour = vec4(colour, 1.0);
}
)";

// The three amplitudes add up to 1, so the height stays within -1..1: uWaveHeight is the largest
// displacement, and the fragment stage's crest thresholds rely on that range. The second and third
// waves are turned about 37 degrees to either side (0.8 and 0.6 are the cosine and sine), which
// keeps the direction's length. uWaveDirection should have unit length, or the wavelengths change
// with it. The square root gives longer waves a higher travelling speed, as in deep water.
const char* const ShaderSources::SEA_VERTEX = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;

uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform float uTime;
uniform float uWaveHeight;
uniform float uWaveLength;
uniform float uWaveSpeed;
uniform vec2 uWaveDirection;

out vec3 vWorldPosition;
out float vCrest;

// Sum of a few travelling waves in world space, so neighbouring sea tiles meet seamlessly.
float Wave(vec2 p, vec2 dir, float length, float amplitude, float speed) {
    float k = 6.2831853 / length;
    return amplitude * sin(dot(dir, p) * k + uTime * speed * sqrt(9.81 * k));
}

float Height(vec2 p) {
    vec2 d0 = uWaveDirection;
    vec2 d1 = vec2(d0.x * 0.8 - d0.y * 0.6, d0.x * 0.6 + d0.y * 0.8);
    vec2 d2 = vec2(d0.x * 0.8 + d0.y * 0.6, -d0.x * 0.6 + d0.y * 0.8);
    float L = max(uWaveLength, 0.01);
    return Wave(p, d0, L, 0.5, uWaveSpeed) + Wave(p, d1, L * 0.57, 0.3, uWaveSpeed) +
           Wave(p, d2, L * 0.31, 0.2, uWaveSpeed);
}

void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    float h = Height(world.xz);
    world.y += h * uWaveHeight;
    vWorldPosition = world.xyz;
    vCrest = h;
    gl_Position = uViewProjection * world;
}
)";

// The sign of the derivative normal depends on screen orientation, so it is turned upward. Foam
// runs from crest height 0.72 to 0.95, which the largest wave cannot reach alone: it peaks at 0.5,
// and with the second at 0.8, giving about 28% foam. The fresnel term is 0 looking straight at a
// facet and 1 at a grazing angle, where 35% of the lit crest colour is mixed in.
const char* const ShaderSources::SEA_FRAGMENT = R"(
in vec3 vWorldPosition;
in float vCrest;

uniform vec4 uColour;
uniform vec3 uCrestColour;
uniform vec3 uFoamColour;
uniform vec3 uToLight;
uniform vec3 uLightColour;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
uniform float uSpecular;
uniform float uWrap;

out vec4 fragColour;

void main() {
    // Facet normals from screen-space derivatives: the flat-shaded low-poly sea.
    vec3 n = normalize(cross(dFdx(vWorldPosition), dFdy(vWorldPosition)));
    if (n.y < 0.0) n = -n;
    vec3 toEye = normalize(uCameraPosition - vWorldPosition);
    float crest = smoothstep(-0.6, 0.9, vCrest);
    vec3 base = mix(uColour.rgb, uCrestColour, crest);
    base = mix(base, uFoamColour, smoothstep(0.72, 0.95, vCrest));
    float diffuse = max((dot(n, uToLight) + uWrap) / (1.0 + uWrap), 0.0);
    vec3 colour = base * (uAmbient + uLightColour * diffuse);
    float fresnel = pow(1.0 - max(dot(n, toEye), 0.0), 4.0);
    colour = mix(colour, uCrestColour * (uAmbient + uLightColour), fresnel * 0.35);
    vec3 halfway = normalize(uToLight + toEye);
    colour += uLightColour * uSpecular * pow(max(dot(n, halfway), 0.0), 96.0);
    fragColour = vec4(ApplyFog(colour, distance(vWorldPosition, uCameraPosition)), uColour.a);
}
)";

}  // namespace engine
