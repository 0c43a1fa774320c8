// Every interface shape in one program. Built a second time with BASIC_SHAPES defined, for quads
// without stars, hearts, liquid or a radial cut: a software rasteriser runs every branch of a
// shader for every pixel, and those shapes cost the most.
in vec2 vUv;
in vec2 vLocal;
in vec4 vColor;
in vec4 vShape;
in vec4 vSweep;
uniform sampler2D uAtlas;
layout(location = 0) out vec4 oColor;

float RoundedBox(vec2 p, vec2 hs, float r) {
    vec2 q = abs(p) - hs + vec2(r);
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
#ifndef BASIC_SHAPES
float Star(vec2 p, float r) {
    // Five points; distance to the star outline (approximate, scaled to pixels).
    const float k = 0.4;  // inner radius relative to the outer one
    float a = atan(p.x, p.y);
    float seg = 6.2831853 / 5.0;
    float m = mod(a + seg * 0.5, seg) - seg * 0.5;
    vec2 q = length(p) * vec2(cos(m), abs(sin(m)));
    vec2 tip = vec2(r, 0.0);
    vec2 inner = vec2(cos(seg * 0.5), sin(seg * 0.5)) * r * k;
    vec2 e = inner - tip;
    vec2 w = q - tip;
    float h = clamp(dot(w, e) / dot(e, e), 0.0, 1.0);
    float d = length(w - e * h);
    float side = e.x * w.y - e.y * w.x;
    return side > 0.0 ? -d : d;
}
float Heart(vec2 p) {
    // Signed distance to a heart with its tip at the origin, lobes up to y 1.1, x ±0.6.
    p.x = abs(p.x);
    if (p.y + p.x > 1.0) return length(p - vec2(0.25, 0.75)) - 0.35355339;
    vec2 a = p - vec2(0.0, 1.0);
    vec2 b = p - 0.5 * max(p.x + p.y, 0.0);
    return sqrt(min(dot(a, a), dot(b, b))) * sign(p.x - p.y);
}
#endif
void main() {
    int shape = int(vShape.w + 0.5);
    vec2 hs = vShape.xy;
    float aa = 1.0;
    float coverage = 1.0;
    vec4 color = vColor;
    vec4 texel = texture(uAtlas, vUv);  // one fetch, for glyphs and images alike
    if (shape == 0) {
        float r = min(vShape.z, min(hs.x, hs.y));
        coverage = clamp(0.5 - RoundedBox(vLocal, hs, r) / aa, 0.0, 1.0);
    } else if (shape == 1) {
        float d = texel.a;
        float edge = 0.5 - vShape.z;
        float w = max(fwidth(d) * 0.7, 0.004);
        coverage = smoothstep(edge - w, edge + w, d);
    } else if (shape == 2) {
        vec2 p = vLocal / max(hs, vec2(0.001));
        float d = (length(p) - 1.0) * min(hs.x, hs.y);
        coverage = clamp(0.5 - d / aa, 0.0, 1.0);
#ifndef BASIC_SHAPES
    } else if (shape == 3) {
        float r = min(hs.x, hs.y);
        coverage = clamp(0.5 - Star(vLocal, r) / aa, 0.0, 1.0);
    } else if (shape == 4) {
        // The heart's box (1.2 × 1.1 units) stretched over the quad.
        vec2 unit = vec2(0.604, 0.552) / max(hs, vec2(0.001));
        vec2 p = vec2(vLocal.x * unit.x, vLocal.y * unit.y + 0.552);
        float d = Heart(p) / min(unit.x, unit.y);
        coverage = clamp(0.5 - d / aa, 0.0, 1.0);
#endif
    } else if (shape == 5) {
        float r = min(hs.x, hs.y);
        float d = abs(length(vLocal) - (r - vShape.z * 0.5)) - vShape.z * 0.5;
        coverage = clamp(0.5 - d / aa, 0.0, 1.0);
    } else if (shape == 6) {
        vec2 p = vLocal / max(hs, vec2(0.001));
        float d = max(-p.y - 1.0, (abs(p.x) * 2.0 + p.y - 1.0) * 0.4472);
        coverage = clamp(0.5 - d * min(hs.x, hs.y) / aa, 0.0, 1.0);
#ifndef BASIC_SHAPES
    } else if (shape == 8) {
        // Liquid: fills the rounded box along its long side to uv.x; uv.y moves the ripple.
        float r = min(vShape.z, min(hs.x, hs.y));
        coverage = clamp(0.5 - RoundedBox(vLocal, hs, r) / aa, 0.0, 1.0);
        bool across = hs.x >= hs.y;
        float along = across ? vLocal.x : vLocal.y;
        float side = across ? vLocal.y : vLocal.x;
        float len = across ? hs.x : hs.y;
        float thick = across ? hs.y : hs.x;
        float level = clamp(vUv.x, 0.0, 1.0);
        // The ripple calms at both ends, so an empty gauge is empty and a full one full.
        float ripple = sin(side / thick * 3.0 + vUv.y * 5.0) * thick * 0.22 *
                       smoothstep(0.0, 0.06, level) * smoothstep(1.0, 0.94, level);
        float d = along - (-len + 2.0 * len * level + ripple);
        coverage *= clamp(0.5 - d / aa, 0.0, 1.0);
        float foam = clamp(1.0 - abs(d) / (thick * 0.3), 0.0, 1.0);
        color.rgb = mix(color.rgb, vec3(1.0), foam * 0.35);
#endif
    } else {
        color *= texel;
    }
#ifndef BASIC_SHAPES
    if (vSweep.w != 0.0) {
        // Keep the part of the turn from the start direction up to the filled fraction.
        float start = abs(vSweep.w) - 1.0;
        vec2 s = start < 0.5 ? vec2(0.0, -1.0)
               : start < 1.5 ? vec2(1.0, 0.0)
               : start < 2.5 ? vec2(0.0, 1.0) : vec2(-1.0, 0.0);
        vec2 p = vSweep.yz;
        float turn = atan(s.x * p.y - s.y * p.x, dot(s, p)) * -sign(vSweep.w);
        if (turn < 0.0) turn += 6.2831853;
        if (turn > vSweep.x * 6.2831853) coverage = 0.0;
    }
#endif
    if (color.a * coverage <= 0.002) discard;
    oColor = vec4(color.rgb, color.a * coverage);
}
