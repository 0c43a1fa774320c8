// A soft disc: full inside `uInner`, fading to nothing at the rim.
in vec2 vLocal;
in vec4 vColor;
uniform float uInner;
layout(location = 0) out vec4 oColor;
void main() {
    float r = length(vLocal);
    float a = vColor.a * (1.0 - smoothstep(uInner, 1.0, r));
    if (a <= 0.002) discard;
    oColor = vec4(vColor.rgb, a);
}
