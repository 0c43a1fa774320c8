// The OpenGL 3.3 core / OpenGL ES 3.0 backend. The GLSL below keeps to what both dialects share;
// only the first line (version and precision) differs.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <glm/gtc/type_ptr.hpp>

#include "platform/core/log.h"
#include "platform/render/render_backend.h"
#include "platform/render/ui_draw_list.h"

namespace bb {
namespace {

// ---------------------------------------------------------------------------------------------
// Shaders

constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
layout(location = 6) in vec4 iColor;
layout(location = 7) in vec4 iParams;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec3 vWorld;
out vec4 vColor;
out float vGlow;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    // Normals go through the cofactor matrix (the inverse transpose up to a factor), which
    // keeps them right under non-uniform scale.
    vec3 c0 = iModel0.xyz;
    vec3 c1 = iModel1.xyz;
    vec3 c2 = iModel2.xyz;
    mat3 cofactor = mat3(cross(c1, c2), cross(c2, c0), cross(c0, c1));
    float det = dot(c0, cross(c1, c2));
    vNormal = cofactor * aNormal * (det < 0.0 ? -1.0 : 1.0);
    vWorld = world.xyz;
    vColor = iColor;
    vGlow = iParams.x;
    gl_Position = uViewProj * world;
}
)";

constexpr const char* kLitFragment = R"(
in vec3 vNormal;
in vec3 vWorld;
in vec4 vColor;
in float vGlow;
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
    float rim = pow(1.0 - max(dot(n, toEye), 0.0), 3.0) * 0.12;
    lit += uSky * rim;
    oColor = vec4(mix(lit, vColor.rgb, vGlow), vColor.a);
}
)";

// Blob shadows and particles share one vertex layout: a quad, a centre with a size, a colour.
constexpr const char* kShadowVertex = R"(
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
)";

constexpr const char* kParticleVertex = R"(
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
)";

// A soft disc: full inside `uInner`, fading to nothing at the rim.
constexpr const char* kDiscFragment = R"(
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
)";

constexpr const char* kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec2 aLocal;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aShape;
layout(location = 5) in vec4 aSweep;
uniform vec2 uViewport;
out vec2 vUv;
out vec2 vLocal;
out vec4 vColor;
out vec4 vShape;
out vec4 vSweep;
void main() {
    vUv = aUv;
    vLocal = aLocal;
    vColor = aColor;
    vShape = aShape;
    vSweep = aSweep;
    gl_Position = vec4(aPosition / uViewport * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* kUiFragment = R"(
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
void main() {
    int shape = int(vShape.w + 0.5);
    vec2 hs = vShape.xy;
    float aa = 1.0;
    float coverage = 1.0;
    vec4 color = vColor;
    if (shape == 0) {
        float r = min(vShape.z, min(hs.x, hs.y));
        coverage = clamp(0.5 - RoundedBox(vLocal, hs, r) / aa, 0.0, 1.0);
    } else if (shape == 1) {
        float d = texture(uAtlas, vUv).a;
        float edge = 0.5 - vShape.z;
        float w = max(fwidth(d) * 0.7, 0.004);
        coverage = smoothstep(edge - w, edge + w, d);
    } else if (shape == 2) {
        vec2 p = vLocal / max(hs, vec2(0.001));
        float d = (length(p) - 1.0) * min(hs.x, hs.y);
        coverage = clamp(0.5 - d / aa, 0.0, 1.0);
    } else if (shape == 3) {
        float r = min(hs.x, hs.y);
        coverage = clamp(0.5 - Star(vLocal, r) / aa, 0.0, 1.0);
    } else if (shape == 4) {
        // The heart's box (1.2 × 1.1 units) stretched over the quad.
        vec2 unit = vec2(0.604, 0.552) / max(hs, vec2(0.001));
        vec2 p = vec2(vLocal.x * unit.x, vLocal.y * unit.y + 0.552);
        float d = Heart(p) / min(unit.x, unit.y);
        coverage = clamp(0.5 - d / aa, 0.0, 1.0);
    } else if (shape == 5) {
        float r = min(hs.x, hs.y);
        float d = abs(length(vLocal) - (r - vShape.z * 0.5)) - vShape.z * 0.5;
        coverage = clamp(0.5 - d / aa, 0.0, 1.0);
    } else if (shape == 6) {
        vec2 p = vLocal / max(hs, vec2(0.001));
        float d = max(-p.y - 1.0, (abs(p.x) * 2.0 + p.y - 1.0) * 0.4472);
        coverage = clamp(0.5 - d * min(hs.x, hs.y) / aa, 0.0, 1.0);
    } else {
        color *= texture(uAtlas, vUv);
    }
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
    if (color.a * coverage <= 0.002) discard;
    oColor = vec4(color.rgb, color.a * coverage);
}
)";

// ---------------------------------------------------------------------------------------------
// GL helpers

GLuint Compile(GLenum stage, const std::string& header, const char* body, std::string& error) {
    GLuint s = glCreateShader(stage);
    const char* parts[2] = {header.c_str(), body};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {0};
        glGetShaderInfoLog(s, sizeof log - 1, nullptr, log);
        error += std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

class Program {
public:
    bool Build(const std::string& header, const char* vs, const char* fs, const char* name,
               std::string& error) {
        std::string why;
        GLuint v = Compile(GL_VERTEX_SHADER, header, vs, why);
        GLuint f = Compile(GL_FRAGMENT_SHADER, header, fs, why);
        if (!v || !f) {
            if (v)
                glDeleteShader(v);
            if (f)
                glDeleteShader(f);
            error = std::string(name) + ": " + why;
            return false;
        }
        id_ = glCreateProgram();
        glAttachShader(id_, v);
        glAttachShader(id_, f);
        glLinkProgram(id_);
        glDeleteShader(v);
        glDeleteShader(f);
        GLint ok = 0;
        glGetProgramiv(id_, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[2048] = {0};
            glGetProgramInfoLog(id_, sizeof log - 1, nullptr, log);
            error = std::string(name) + ": link: " + log;
            return false;
        }
        return true;
    }
    ~Program() {
        if (id_)
            glDeleteProgram(id_);
    }
    void Use() const { glUseProgram(id_); }
    GLint Uniform(const char* name) const { return glGetUniformLocation(id_, name); }

private:
    GLuint id_ = 0;
};

// Per-instance data of a lit mesh: model matrix, colour, parameters (x: glow).
struct InstanceData {
    float model[16];
    float color[4];
    float params[4];
};
static_assert(sizeof(InstanceData) == 96);

// Per-instance data of a disc (blob shadow or particle).
struct DiscData {
    float centreSize[4];
    float color[4];
};

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei indexCount = 0;
};

// A framebuffer with a colour and a depth renderbuffer.
struct Target {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0, samples = 0;
    void Release() {
        if (fbo)
            glDeleteFramebuffers(1, &fbo);
        if (color)
            glDeleteRenderbuffers(1, &color);
        if (depth)
            glDeleteRenderbuffers(1, &depth);
        *this = Target{};
    }
    // (Re)creates the buffers when the size or sampling changed; false when incomplete.
    bool Ensure(int w, int h, int s) {
        if (fbo && width == w && height == h && samples == s)
            return true;
        Release();
        glGenFramebuffers(1, &fbo);
        glGenRenderbuffers(1, &color);
        glGenRenderbuffers(1, &depth);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        if (s > 1)
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_RGBA8, w, h);
        else
            glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        if (s > 1)
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_DEPTH24_STENCIL8, w, h);
        else
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  depth);
        bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        width = w;
        height = h;
        samples = s;
        if (!ok)
            Release();
        return ok;
    }
};

void CopyMatrix(float* dst, const Matrix4& m) {
    std::memcpy(dst, glm::value_ptr(m), 16 * sizeof(float));
}

class GlBackend final : public RenderBackend {
public:
    bool Init(bool gles, std::string& error) {
        const std::string header =
            gles ? "#version 300 es\nprecision mediump float;\n" : "#version 330 core\n";
        if (!lit_.Build(header, kLitVertex, kLitFragment, "lit", error))
            return false;
        if (!shadow_.Build(header, kShadowVertex, kDiscFragment, "shadow", error))
            return false;
        if (!particle_.Build(header, kParticleVertex, kDiscFragment, "particle", error))
            return false;
        if (!ui_.Build(header, kUiVertex, kUiFragment, "interface", error))
            return false;

        glGenBuffers(1, &instanceBuffer_);
        glGenBuffers(1, &discBuffer_);
        for (int i = 0; i < kPrimitiveCount; ++i)
            meshes_[i] = Upload(PrimitiveMesh(static_cast<PrimitiveType>(i)), 6);
        quad_ = Upload(QuadMesh(), 2);

        glGenVertexArrays(1, &uiVao_);
        glGenBuffers(1, &uiBuffer_);
        glBindVertexArray(uiVao_);
        glBindBuffer(GL_ARRAY_BUFFER, uiBuffer_);
        const GLsizei stride = sizeof(UiVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                              (void*)offsetof(UiVertex, position));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(UiVertex, uv));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(UiVertex, local));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(UiVertex, color));
        glEnableVertexAttribArray(4);
        glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(UiVertex, shape));
        glEnableVertexAttribArray(5);
        glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(UiVertex, sweep));
        glBindVertexArray(0);

        glGenTextures(1, &atlasTexture_);
        glBindTexture(GL_TEXTURE_2D, atlasTexture_);
        const std::uint8_t white[4] = {255, 255, 255, 255};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        const GLubyte* device = glGetString(GL_RENDERER);
        const std::string name = device ? reinterpret_cast<const char*>(device) : "";
        software_ = name.find("llvmpipe") != std::string::npos ||
                    name.find("softpipe") != std::string::npos ||
                    name.find("swrast") != std::string::npos;
        GLenum err = glGetError();
        if (err != GL_NO_ERROR) {
            error = "setting up buffers failed (GL error " + std::to_string(err) + ")";
            return false;
        }
        return true;
    }

    ~GlBackend() override {
        for (GpuMesh& m : meshes_) Release(m);
        Release(quad_);
        if (instanceBuffer_)
            glDeleteBuffers(1, &instanceBuffer_);
        if (discBuffer_)
            glDeleteBuffers(1, &discBuffer_);
        if (uiBuffer_)
            glDeleteBuffers(1, &uiBuffer_);
        if (uiVao_)
            glDeleteVertexArrays(1, &uiVao_);
        if (atlasTexture_)
            glDeleteTextures(1, &atlasTexture_);
        msaa_.Release();
        capture_.Release();
    }

    void SetSamples(int samples) override { samples_ = std::max(1, samples); }
    bool isSoftware() const override { return software_; }

    void Draw(const RenderFrame& frame, unsigned framebuffer, int width, int height) override {
        stats_ = RenderStats{};
        if (width <= 0 || height <= 0)
            return;
        // The world is drawn multisampled where possible and resolved into the target.
        const bool wanted = samples_ > 1 && !msaaUnsupported_;
        bool multisampled = wanted && msaa_.Ensure(width, height, samples_);
        if (wanted && !multisampled) {
            Log::Warning("renderer: multisampling unavailable; drawing without it");
            msaaUnsupported_ = true;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, multisampled ? msaa_.fbo : framebuffer);
        glViewport(0, 0, width, height);
        DrawWorld(frame);
        if (multisampled) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, msaa_.fbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
            glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                              GL_NEAREST);
            glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        }
        if (frame.overlay && !frame.overlay->vertices.empty())
            DrawOverlay(*frame.overlay, width, height);
        glBindVertexArray(0);
        glUseProgram(0);
    }

    Bitmap DrawToImage(const RenderFrame& frame, int width, int height) override {
        if (width <= 0 || height <= 0 || !capture_.Ensure(width, height, 1))
            return {};
        Draw(frame, capture_.fbo, width, height);
        return ReadPixels(capture_.fbo, width, height);
    }

    Bitmap ReadPixels(unsigned framebuffer, int width, int height) override {
        Bitmap img;
        if (width <= 0 || height <= 0)
            return img;
        img.width = width;
        img.height = height;
        std::vector<std::uint8_t> raw(static_cast<std::size_t>(width) * height * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
        // The API reads bottom row first; images keep the top row first.
        img.rgba.resize(raw.size());
        const std::size_t row = static_cast<std::size_t>(width) * 4;
        for (int y = 0; y < height; ++y)
            std::memcpy(&img.rgba[static_cast<std::size_t>(height - 1 - y) * row], &raw[y * row],
                        row);
        return img;
    }

    const RenderStats& stats() const override { return stats_; }
    void Finish() override { glFinish(); }

private:
    // instanceAttributes: how many per-instance vec4 attributes follow the vertex ones.
    static GpuMesh Upload(const MeshData& data, GLuint instanceAttributes) {
        GpuMesh m;
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ebo);
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                     data.vertices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              (void*)offsetof(MeshVertex, position));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              (void*)offsetof(MeshVertex, normal));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        for (GLuint loc = 2; loc < 2 + instanceAttributes; ++loc) {
            glEnableVertexAttribArray(loc);
            glVertexAttribDivisor(loc, 1);
        }
        glBindVertexArray(0);
        m.indexCount = static_cast<GLsizei>(data.indices.size());
        return m;
    }

    static void Release(GpuMesh& m) {
        if (m.vao)
            glDeleteVertexArrays(1, &m.vao);
        if (m.vbo)
            glDeleteBuffers(1, &m.vbo);
        if (m.ebo)
            glDeleteBuffers(1, &m.ebo);
        m = GpuMesh{};
    }

    // Points the instance attributes of the bound mesh at `first` in the instance buffer.
    static void BindInstances(std::size_t first) {
        const GLsizei stride = sizeof(InstanceData);
        const std::size_t base = first * sizeof(InstanceData);
        for (int col = 0; col < 4; ++col)
            glVertexAttribPointer(2 + col, 4, GL_FLOAT, GL_FALSE, stride,
                                  (void*)(base + offsetof(InstanceData, model) + col * 16));
        glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, stride,
                              (void*)(base + offsetof(InstanceData, color)));
        glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride,
                              (void*)(base + offsetof(InstanceData, params)));
    }

    static void BindDiscs(std::size_t first) {
        const GLsizei stride = sizeof(DiscData);
        const std::size_t base = first * sizeof(DiscData);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                              (void*)(base + offsetof(DiscData, centreSize)));
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                              (void*)(base + offsetof(DiscData, color)));
    }

    void DrawMesh(PrimitiveType type, std::size_t first, std::size_t count) {
        const GpuMesh& m = meshes_[static_cast<int>(type)];
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        BindInstances(first);
        glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(count));
        ++stats_.drawCalls;
        stats_.instances += static_cast<int>(count);
        stats_.triangles += static_cast<int>(count) * m.indexCount / 3;
    }

    static void Pack(InstanceData& d, const DrawInstance& in) {
        CopyMatrix(d.model, in.model);
        d.color[0] = in.color.r;
        d.color[1] = in.color.g;
        d.color[2] = in.color.b;
        d.color[3] = in.color.a;
        d.params[0] = in.glow;
        d.params[1] = d.params[2] = d.params[3] = 0.f;
    }

    void DrawWorld(const RenderFrame& frame) {
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        glClearColor(frame.clearColor.r, frame.clearColor.g, frame.clearColor.b, 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (!frame.hasCamera)
            return;

        const Matrix4 viewProj = frame.projection * frame.view;

        // Every mesh instance of the frame goes into one buffer: opaque ones grouped by mesh,
        // then the transparent ones in back-to-front order.
        instances_.clear();
        std::array<std::size_t, kPrimitiveCount> firstOpaque{};
        for (int i = 0; i < kPrimitiveCount; ++i) {
            firstOpaque[i] = instances_.size();
            for (const DrawInstance& inst : frame.opaque[i]) Pack(instances_.emplace_back(), inst);
        }
        const std::size_t firstTransparent = instances_.size();
        for (const TransparentInstance& t : frame.transparent)
            Pack(instances_.emplace_back(), t.instance);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(instances_.size() * sizeof(InstanceData)),
                     instances_.empty() ? nullptr : instances_.data(), GL_STREAM_DRAW);

        lit_.Use();
        glUniformMatrix4fv(lit_.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
        Vector3 light = glm::normalize(frame.lightDirection);
        glUniform3f(lit_.Uniform("uLightDir"), light.x, light.y, light.z);
        glUniform3f(lit_.Uniform("uLightColor"), frame.lightColor.r * frame.lightIntensity,
                    frame.lightColor.g * frame.lightIntensity,
                    frame.lightColor.b * frame.lightIntensity);
        glUniform3f(lit_.Uniform("uSky"), frame.skyAmbient.r, frame.skyAmbient.g,
                    frame.skyAmbient.b);
        glUniform3f(lit_.Uniform("uGround"), frame.groundAmbient.r, frame.groundAmbient.g,
                    frame.groundAmbient.b);
        glUniform3f(lit_.Uniform("uCameraPos"), frame.cameraPosition.x, frame.cameraPosition.y,
                    frame.cameraPosition.z);

        // Opaque meshes. Our triangles wind counter-clockwise in a y-up, z-forward world, which
        // the view's z flip turns clockwise on screen.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CW);
        glDisable(GL_BLEND);
        for (int i = 0; i < kPrimitiveCount; ++i)
            if (!frame.opaque[i].empty())
                DrawMesh(static_cast<PrimitiveType>(i), firstOpaque[i], frame.opaque[i].size());

        // Blob shadows lie on the ground: blended, tested against depth, never writing it.
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        if (!frame.shadows.empty()) {
            discs_.clear();
            for (const ShadowBlob& s : frame.shadows)
                discs_.push_back({{s.position.x, s.position.y + 0.01f, s.position.z, s.radius},
                                  {0.08f, 0.1f, 0.06f, s.opacity}});
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(-1.f, -4.f);
            shadow_.Use();
            glUniformMatrix4fv(shadow_.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
            glUniform1f(shadow_.Uniform("uInner"), 0.3f);
            DrawDiscs();
            glDisable(GL_POLYGON_OFFSET_FILL);
        }

        // Transparent meshes, far to near, merging neighbours that share a mesh.
        if (!frame.transparent.empty()) {
            lit_.Use();
            glEnable(GL_CULL_FACE);
            std::size_t runStart = 0;
            for (std::size_t i = 1; i <= frame.transparent.size(); ++i) {
                if (i < frame.transparent.size() &&
                    frame.transparent[i].mesh == frame.transparent[runStart].mesh)
                    continue;
                DrawMesh(frame.transparent[runStart].mesh, firstTransparent + runStart,
                         i - runStart);
                runStart = i;
            }
            glDisable(GL_CULL_FACE);
        }

        // Particles: camera-facing soft discs.
        if (!frame.particles.empty()) {
            discs_.clear();
            for (const ParticleDraw& p : frame.particles)
                discs_.push_back({{p.position.x, p.position.y, p.position.z, p.size},
                                  {p.color.r, p.color.g, p.color.b, p.color.a}});
            particle_.Use();
            glUniformMatrix4fv(particle_.Uniform("uViewProj"), 1, GL_FALSE,
                               glm::value_ptr(viewProj));
            glUniform3f(particle_.Uniform("uCameraRight"), frame.cameraRight.x, frame.cameraRight.y,
                        frame.cameraRight.z);
            glUniform3f(particle_.Uniform("uCameraUp"), frame.cameraUp.x, frame.cameraUp.y,
                        frame.cameraUp.z);
            glUniform1f(particle_.Uniform("uInner"), 0.55f);
            DrawDiscs();
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }

    void DrawDiscs() {
        glBindVertexArray(quad_.vao);
        glBindBuffer(GL_ARRAY_BUFFER, discBuffer_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(discs_.size() * sizeof(DiscData)),
                     discs_.data(), GL_STREAM_DRAW);
        BindDiscs(0);
        glDrawElementsInstanced(GL_TRIANGLES, quad_.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(discs_.size()));
        ++stats_.drawCalls;
        stats_.instances += static_cast<int>(discs_.size());
        stats_.triangles += static_cast<int>(discs_.size()) * 2;
    }

    void DrawOverlay(const UiDrawList& list, int width, int height) {
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, atlasTexture_);
        if (list.atlas && !list.atlas->empty() &&
            (list.atlas != uploadedAtlas_ || list.atlasVersion != uploadedVersion_)) {
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, list.atlas->width, list.atlas->height, 0,
                         GL_RGBA, GL_UNSIGNED_BYTE, list.atlas->rgba.data());
            uploadedAtlas_ = list.atlas;
            uploadedVersion_ = list.atlasVersion;
        }
        ui_.Use();
        glUniform2f(ui_.Uniform("uViewport"), static_cast<float>(width),
                    static_cast<float>(height));
        glUniform1i(ui_.Uniform("uAtlas"), 0);
        glBindVertexArray(uiVao_);
        glBindBuffer(GL_ARRAY_BUFFER, uiBuffer_);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(list.vertices.size() * sizeof(UiVertex)),
                     list.vertices.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(list.vertices.size()));
        ++stats_.drawCalls;
        stats_.triangles += static_cast<int>(list.vertices.size() / 3);
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
    }

    Program lit_, shadow_, particle_, ui_;
    std::array<GpuMesh, kPrimitiveCount> meshes_{};
    GpuMesh quad_{};
    GLuint instanceBuffer_ = 0, discBuffer_ = 0, uiBuffer_ = 0, uiVao_ = 0, atlasTexture_ = 0;
    const Bitmap* uploadedAtlas_ = nullptr;
    std::uint64_t uploadedVersion_ = 0;
    std::vector<InstanceData> instances_;
    std::vector<DiscData> discs_;
    Target msaa_, capture_;
    int samples_ = 4;
    bool software_ = false;
    bool msaaUnsupported_ = false;
    RenderStats stats_;
};

}  // namespace

std::unique_ptr<RenderBackend> CreateGlBackend(bool gles, std::string* error) {
    auto backend = std::make_unique<GlBackend>();
    std::string why;
    if (!backend->Init(gles, why)) {
        if (error)
            *error = "renderer: " + why;
        return nullptr;
    }
    return backend;
}

}  // namespace bb
