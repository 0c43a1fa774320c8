layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 iCentreSize;
layout(location = 3) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vLocal;
out vec4 vColor;
void main() {
    vLocal = aPosition.xy * 2.0;
    vec3 world = iCentreSize.xyz + (uCameraRight * aPosition.x + uCameraUp * aPosition.y) * iCentreSize.w;
    vColor = iColor;
    gl_Position = uViewProj * vec4(world, 1.0);
}
