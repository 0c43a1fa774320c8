// Blob shadows and particles share one vertex layout: a quad, a centre with a size, a colour.
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 iCentreSize;
layout(location = 3) in vec4 iColor;
uniform mat4 uViewProj;
out vec2 vLocal;
out vec4 vColor;
void main() {
    vLocal = aPosition.xy * 2.0;
    vec3 world = iCentreSize.xyz + vec3(aPosition.x, 0.0, aPosition.y) * 2.0 * iCentreSize.w;
    vColor = iColor;
    gl_Position = uViewProj * vec4(world, 1.0);
}
