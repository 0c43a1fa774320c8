// The ground: lit as lit.frag lights every mesh (the light itself from ground.vert), with a
// pattern over its colour in world x–z that breaks up a flat field: large soft patches and mown
// stripes.
in vec3 vNormal;
in vec3 vWorld;
in vec3 vLight;
flat in vec4 vColor;
flat in vec4 vParams;  // x: glow, y: patches, z: stripes, w: stripe width
uniform vec3 uSky;
uniform vec3 uCameraPos;
layout(location = 0) out vec4 oColor;
// A smooth wave of period 1 between -1 and 1 (close to a sine, far cheaper to run per pixel).
float Wave(float x) {
    float t = abs(fract(x) - 0.5) * 4.0 - 1.0;
    return t * (1.5 - 0.5 * t * t);
}
void main() {
    vec2 p = vWorld.xz;
    // Two slow waves crossing at an angle: patches several units across.
    float patches = Wave(p.x * 0.049 + Wave(p.y * 0.037) * 0.3) * Wave(p.y * 0.043 - p.x * 0.0175 + 0.2);
    // A triangle wave across x, one stripe width per half period, sharpened into bands.
    float band = abs(fract(p.x / (2.0 * vParams.w)) - 0.5) * 4.0 - 1.0;
    float stripe = smoothstep(-0.3, 0.3, band) * 2.0 - 1.0;
    vec3 base = vColor.rgb * (1.0 + vParams.y * 0.1 * patches + vParams.z * 0.07 * stripe);

    vec3 lit = base * vLight;
    vec3 toEye = normalize(uCameraPos - vWorld);
    float edge = 1.0 - max(dot(vNormal, toEye), 0.0);
    lit += mix(uSky, vec3(1.0), 0.5) * (edge * edge * sqrt(edge) * 0.45);
    oColor = vec4(mix(lit, base, vParams.x), vColor.a);
}
