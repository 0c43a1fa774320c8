// Grounds are flat: their light is worked out per corner (the same at every corner of a plane),
// leaving the pixels only the rim and the pattern.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
layout(location = 6) in vec4 iColor;
layout(location = 7) in vec4 iParams;
uniform mat4 uViewProj;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uSky;
uniform vec3 uGround;
out vec3 vNormal;  // unit length
out vec3 vWorld;
out vec3 vLight;  // ambient and diffuse light
flat out vec4 vColor;
flat out vec4 vParams;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vec3 c0 = iModel0.xyz;
    vec3 c1 = iModel1.xyz;
    vec3 c2 = iModel2.xyz;
    mat3 cofactor = mat3(cross(c1, c2), cross(c2, c0), cross(c0, c1));
    float det = dot(c0, cross(c1, c2));
    vec3 n = normalize(cofactor * aNormal * (det < 0.0 ? -1.0 : 1.0));
    float wrap = dot(n, -uLightDir) * 0.5 + 0.5;
    vLight = mix(uGround, uSky, n.y * 0.5 + 0.5) * 0.6 + uLightColor * (wrap * wrap * 0.7);
    vNormal = n;
    vWorld = world.xyz;
    vColor = iColor;
    vParams = iParams;
    gl_Position = uViewProj * world;
}
