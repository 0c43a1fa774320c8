in vec3 vNormal;
in vec3 vWorld;
flat in vec4 vColor;
flat in vec4 vParams;  // x: glow
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uSky;
uniform vec3 uGround;
uniform vec3 uCameraPos;
layout(location = 0) out vec4 oColor;
void main() {
    vec3 n = normalize(vNormal);
    vec3 toLight = -uLightDir;
    // Wrapped (half-Lambert) diffuse: soft, never pitch black on the far side.
    float wrap = dot(n, toLight) * 0.5 + 0.5;
    float diffuse = wrap * wrap;
    vec3 ambient = mix(uGround, uSky, n.y * 0.5 + 0.5);
    vec3 lit = vColor.rgb * (ambient * 0.6 + uLightColor * diffuse * 0.7);
    vec3 toEye = normalize(uCameraPos - vWorld);
    // A bright rim on the edges that turn away from the eye lifts characters off the ground
    // (edge^2.5, without the cost of a power).
    float edge = 1.0 - max(dot(n, toEye), 0.0);
    float rim = edge * edge * sqrt(edge) * 0.45;
    lit += mix(uSky, vec3(1.0), 0.5) * rim;
    oColor = vec4(mix(lit, vColor.rgb, vParams.x), vColor.a);
}
