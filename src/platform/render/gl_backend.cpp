// The OpenGL 3.3 core / OpenGL ES 3.0 backend. The GLSL below keeps to what both dialects share;
// only the first line (version and precision) differs.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

// Draws a frame's 3D world and 2D interface through OpenGL, on screen or into an image read back
// to memory. CreateGlBackend builds a GlBackend, whose Init compiles the programs and uploads the
// fixed meshes. After that, Draw runs DrawWorld, then any resolve and stretch blits, then
// DrawOverlay on top. The passes hand GL state to one another: each sets what it needs, and
// several put back what the next relies on. Mesh instances, discs and interface vertices are
// gathered on the CPU and streamed into one buffer per kind. A current GL context is needed from
// Init through to destruction.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <glm/gtc/type_ptr.hpp>

#include "platform/core/log.h"
#include "platform/render/gl_framebuffer.h"
#include "platform/render/render_backend.h"
#include "platform/render/shader_sources.h"
#include "platform/render/ui_draw_list.h"

namespace bb {
namespace {

// ---------------------------------------------------------------------------------------------
// Shaders: the GLSL sources in shaders/, compiled into the program by the build.

// ---------------------------------------------------------------------------------------------
// GL helpers

GLuint Compile(GLenum stage, const std::string& header, const char* body, std::string& error) {
    GLuint s = glCreateShader(stage);
    // The header goes in as a separate first string because GLSL requires the version line before
    // any other code. The null length array makes GL read both strings up to their terminating
    // zero.
    const char* parts[2] = {header.c_str(), body};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {0};
        glGetShaderInfoLog(s, sizeof log - 1, nullptr, log);
        // The message is appended, not assigned, so Build can compile both stages and report both
        // failures together. The result 0 marks failure, as GL never gives a valid shader that
        // name.
        error += std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Owns one linked GL program and deletes it on destruction. It is handed around by reference or
// pointer, because a copy would hold the same id and delete it a second time.
class Program {
public:
    bool Build(const std::string& header, const char* vs, const char* fs, const char* name,
               std::string& error) {
        std::string why;
        GLuint v = Compile(GL_VERTEX_SHADER, header, vs, why);
        GLuint f = Compile(GL_FRAGMENT_SHADER, header, fs, why);
        // Both stages have been tried by now, so whichever one did compile has to be deleted here.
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
        // Deleting an attached shader only marks it, and GL frees it once the program itself goes.
        // The program is thus the one thing left to own.
        glDeleteShader(v);
        glDeleteShader(f);
        GLint ok = 0;
        glGetProgramiv(id_, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[2048] = {0};
            glGetProgramInfoLog(id_, sizeof log - 1, nullptr, log);
            // The id stays set after a failed link, so the destructor still frees the program.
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
    // Looked up by name at each call. A uniform the program lacks gives -1, which the glUniform
    // calls silently ignore, so programs may share setup code without having all the same
    // uniforms.
    GLint Uniform(const char* name) const { return glGetUniformLocation(id_, name); }

private:
    GLuint id_ = 0;
};

// Per-instance data of a lit mesh: model matrix, colour, parameters (x: glow; for grounds
// y: patches, z: stripes, w: stripe width).
struct InstanceData {
    float model[16];
    float color[4];
    float params[4];
};
// The struct is copied to the GPU as it stands and its size is the attribute stride: 64 bytes of
// matrix plus 16 of colour and 16 of parameters, with no padding.
static_assert(sizeof(InstanceData) == 96);

// Per-instance data of a disc (blob shadow or particle).
struct DiscData {
    // The centre is in x, y, z; w holds a shadow's radius or a particle's size.
    float centreSize[4];
    float color[4];
};

// Plain handles with no destructor, so copies may share one mesh, as coarseMeshes_ does. Whoever
// holds them must call Release exactly once per distinct mesh.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei indexCount = 0;
};

// Copies 16 floats in glm's column-major order, the order in which BindInstances hands the columns
// to the shader.
void CopyMatrix(float* dst, const Matrix4& m) {
    std::memcpy(dst, glm::value_ptr(m), 16 * sizeof(float));
}

class GlBackend final : public RenderBackend {
public:
    // Must succeed before anything is drawn. It stops at the first failure with the reason in
    // error, and whatever was created by then is freed by the destructors.
    bool Init(bool gles, std::string& error) {
        // The ES header also sets a float precision, since ES fragment shaders have no default one
        // and would not compile without it.
        const std::string header =
            gles ? "#version 300 es\nprecision mediump float;\n" : "#version 330 core\n";
        if (!lit_.Build(header, shaders::kLitVertex, shaders::kLitFragment, "lit", error))
            return false;
        if (!ground_.Build(header, shaders::kGroundVertex, shaders::kGroundFragment, "ground",
                           error))
            return false;
        if (!shadow_.Build(header, shaders::kShadowVertex, shaders::kDiscFragment, "shadow", error))
            return false;
        if (!particle_.Build(header, shaders::kParticleVertex, shaders::kDiscFragment, "particle",
                             error))
            return false;
        if (!ui_.Build(header, shaders::kUiVertex, shaders::kUiFragment, "interface", error))
            return false;
        // The same interface sources built a second time, with a define placed after the version
        // line that leaves some shapes out. DrawOverlay chooses between the two programs for each
        // run of triangles.
        if (!uiBasic_.Build(header + "#define BASIC_SHAPES 1\n", shaders::kUiVertex,
                            shaders::kUiFragment, "interface (basic shapes)", error))
            return false;

        glGenBuffers(1, &instanceBuffer_);
        glGenBuffers(1, &discBuffer_);
        for (int i = 0; i < kPrimitiveCount; ++i) {
            const auto type = static_cast<PrimitiveType>(i);
            // Six instance attributes: four matrix columns, the colour and the parameters,
            // matching BindInstances.
            meshes_[i] = Upload(PrimitiveMesh(type), 6);
            // A primitive without a coarse mesh gets a copy of the full mesh's handles, so drawing
            // needs no special case. The destructor recognises this sharing by the equal vao.
            coarseMeshes_[i] = CoarseMesh(type) ? Upload(*CoarseMesh(type), 6) : meshes_[i];
        }
        // Two instance attributes, the two vec4s of DiscData.
        quad_ = Upload(QuadMesh(), 2);

        glGenVertexArrays(1, &uiVao_);
        // The interface's vertex layout is recorded once in its own vertex array. DrawOverlay
        // later refills the same buffer object, so these pointers stay valid from frame to frame.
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
        // A single white pixel stands in until the first atlas is uploaded, so sampling the
        // texture gives white instead of undefined data.
        const std::uint8_t white[4] = {255, 255, 255, 255};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        // The default minifying filter expects mipmaps. Only level 0 is ever uploaded, so without
        // this line the texture would count as incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        const GLubyte* device = glGetString(GL_RENDERER);
        const std::string name = device ? reinterpret_cast<const char*>(device) : "";
        // Recognised by substrings of the renderer name that Mesa's software rasterisers report. A
        // null name becomes an empty string and matches none of them.
        software_ = name.find("llvmpipe") != std::string::npos ||
                    name.find("softpipe") != std::string::npos ||
                    name.find("swrast") != std::string::npos;
        // GL calls do not report failure themselves, so the buffer and texture setup above is
        // checked here in one go.
        GLenum err = glGetError();
        if (err != GL_NO_ERROR) {
            error = "setting up buffers failed (GL error " + std::to_string(err) + ")";
            return false;
        }
        return true;
    }

    ~GlBackend() override {
        // The shared coarse meshes are skipped so that they are released only once, through
        // meshes_. This loop has to run before the next one, because Release zeroes the handles
        // being compared.
        for (int i = 0; i < kPrimitiveCount; ++i)
            if (coarseMeshes_[i].vao != meshes_[i].vao)
                Release(coarseMeshes_[i]);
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
        world_.Release();
        capture_.Release();
    }

    void SetSamples(int samples) override { samples_ = std::max(1, samples); }
    // Capped at 1, so the world is never drawn larger than the target. The lower bound keeps the
    // scale above zero.
    void SetWorldScale(float scale) override { worldScale_ = std::clamp(scale, 0.05f, 1.f); }
    bool isSoftware() const override { return software_; }

    // Draws into the given framebuffer, where 0 is the window's own. The statistics are reset
    // first, so an empty target leaves them at zero.
    void Draw(const RenderFrame& frame, unsigned framebuffer, int width, int height) override {
        stats_ = RenderStats{};
        if (width <= 0 || height <= 0)
            return;
        // The world is drawn at its scale of the target's size (into a buffer of its own when
        // that is smaller, then stretched over the target), multisampled where possible and
        // resolved; the interface goes on top at the target's full size.
        const int ww = std::max(1, static_cast<int>(std::lround(width * worldScale_)));
        const int wh = std::max(1, static_cast<int>(std::lround(height * worldScale_)));
        // With a 1920 by 1080 target and a scale of 0.5 the world is drawn at 960 by 540. If that
        // buffer cannot be made, scaled is false and the world goes straight to the target at full
        // size.
        const bool scaled = (ww != width || wh != height) && world_.Ensure(ww, wh, 1);
        const unsigned worldTarget = scaled ? world_.fbo : framebuffer;
        const bool wanted = samples_ > 1 && !msaaUnsupported_;
        bool multisampled =
            wanted && msaa_.Ensure(scaled ? ww : width, scaled ? wh : height, samples_);
        // The flag is never cleared, so after one failure no later frame tries again and the
        // warning is logged only once.
        if (wanted && !multisampled) {
            Log::Warning("renderer: multisampling unavailable; drawing without it");
            msaaUnsupported_ = true;
        }
        const int dw = scaled ? ww : width, dh = scaled ? wh : height;
        glBindFramebuffer(GL_FRAMEBUFFER, multisampled ? msaa_.fbo : worldTarget);
        glViewport(0, 0, dw, dh);
        DrawWorld(frame);
        if (multisampled) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, msaa_.fbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, worldTarget);
            // Resolves the samples. GL requires both rectangles of a multisampled blit to have the
            // same size, so the stretch to the target's size has to be a second blit.
            glBlitFramebuffer(0, 0, dw, dh, 0, 0, dw, dh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
        if (scaled) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, world_.fbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
            // Linear filtering is allowed because only colour is copied; a blit that includes
            // depth must use GL_NEAREST.
            glBlitFramebuffer(0, 0, ww, wh, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        } else {
            // Frees the smaller buffer when the world is drawn at full size; Ensure is called
            // again once a smaller scale needs it.
            world_.Release();
        }
        // The blits bind the read and draw targets separately, so both are pointed back at the
        // destination before the interface is drawn.
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glViewport(0, 0, width, height);
        if (frame.overlay && !frame.overlay->vertices.empty())
            DrawOverlay(*frame.overlay, width, height);
        if (framebuffer == 0) {
            // A window shows every pixel opaque, whatever blending left in its alpha (a page
            // would show through a canvas otherwise).
            glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
            glClearColor(0.f, 0.f, 0.f, 1.f);
            glClear(GL_COLOR_BUFFER_BIT);
            // Clears obey the colour mask, so without restoring it the next frame would clear and
            // draw nothing but alpha.
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        }
        glBindVertexArray(0);
        glUseProgram(0);
    }

    Bitmap DrawToImage(const RenderFrame& frame, int width, int height) override {
        if (width <= 0 || height <= 0 || !capture_.Ensure(width, height, 1))
            return {};
        // The capture buffer is not framebuffer 0, so Draw leaves out its final alpha fill and the
        // image keeps the alpha that drawing produced.
        Draw(frame, capture_.fbo, width, height);
        return ReadPixels(capture_.fbo, width, height);
    }

    // Gives an image of size zero for an empty area. The framebuffer stays bound for reading
    // afterwards.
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
        // With a height of 3, row 0 as read goes to row 2 of the image, row 1 stays in place and
        // row 2 goes to row 0.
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
        // The vertex array remembers its index buffer, so this must be bound while the vertex
        // array is, and stay bound until it is unbound below.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        for (GLuint loc = 2; loc < 2 + instanceAttributes; ++loc) {
            glEnableVertexAttribArray(loc);
            // A divisor of 1 advances the attribute once per instance instead of once per vertex.
            glVertexAttribDivisor(loc, 1);
        }
        glBindVertexArray(0);
        m.indexCount = static_cast<GLsizei>(data.indices.size());
        return m;
    }

    // Skips handles that are zero and zeroes them all at the end, so calling it again does
    // nothing.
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
        // Moving the pointers stands in for a base instance, which neither GL 3.3 nor ES 3.0
        // offers in its draw calls. For first = 2 the base is 192, so the columns start at 192,
        // 208, 224 and 240, the colour at 256 and the parameters at 272.
        const std::size_t base = first * sizeof(InstanceData);
        for (int col = 0; col < 4; ++col)
            glVertexAttribPointer(2 + col, 4, GL_FLOAT, GL_FALSE, stride,
                                  (void*)(base + offsetof(InstanceData, model) + col * 16));
        glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, stride,
                              (void*)(base + offsetof(InstanceData, color)));
        glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride,
                              (void*)(base + offsetof(InstanceData, params)));
    }

    // The same offsetting for DiscData. It needs the quad's vertex array and the disc buffer
    // bound, which DrawDiscs does.
    static void BindDiscs(std::size_t first) {
        const GLsizei stride = sizeof(DiscData);
        const std::size_t base = first * sizeof(DiscData);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                              (void*)(base + offsetof(DiscData, centreSize)));
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                              (void*)(base + offsetof(DiscData, color)));
    }

    void DrawMesh(PrimitiveType type, std::size_t first, std::size_t count) {
        DrawMesh(meshes_[static_cast<int>(type)], first, count);
    }
    // Draws count instances starting at first in the instance buffer, which DrawWorld must have
    // filled already. A count of zero returns early, so empty groups cost no draw call.
    void DrawMesh(const GpuMesh& m, std::size_t first, std::size_t count) {
        if (count == 0)
            return;
        glBindVertexArray(m.vao);
        // An attribute pointer takes the buffer bound at the moment it is set, so this has to come
        // before BindInstances.
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        BindInstances(first);
        glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(count));
        ++stats_.drawCalls;
        stats_.instances += static_cast<int>(count);
        // Three indices make a triangle: 10 instances of a 36-index mesh add 120.
        stats_.triangles += static_cast<int>(count) * m.indexCount / 3;
    }

    static void Pack(InstanceData& d, const DrawInstance& in, const GroundDetail& detail = {}) {
        CopyMatrix(d.model, in.model);
        d.color[0] = in.color.r;
        d.color[1] = in.color.g;
        d.color[2] = in.color.b;
        d.color[3] = in.color.a;
        d.params[0] = in.glow;
        d.params[1] = detail.patches;
        d.params[2] = detail.stripes;
        d.params[3] = detail.stripeWidth;
    }

    // Fills the bound target with the 3D scene: opaque meshes, grounds, shadows, transparent
    // meshes, particles. Without a camera it only clears.
    void DrawWorld(const RenderFrame& frame) {
        glDisable(GL_SCISSOR_TEST);
        // Clears obey the depth mask and the scissor box, so both are reset first; otherwise the
        // clear could miss the depth buffer or part of the image.
        glDepthMask(GL_TRUE);
        glClearColor(frame.clearColor.r, frame.clearColor.g, frame.clearColor.b, 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (!frame.hasCamera)
            return;

        const Matrix4 viewProj = frame.projection * frame.view;

        // Every mesh instance of the frame goes into one buffer: opaque ones grouped by mesh
        // (the full mesh's, then the coarse mesh's), the grounds, then the transparent ones in
        // back-to-front order.
        instances_.clear();
        // If the first primitive has 3 full and 2 coarse instances, its firstOpaque is 0 and its
        // fineCount 3. Its coarse ones then start at 3, and the next primitive's firstOpaque is 5.
        std::array<std::size_t, kPrimitiveCount> firstOpaque{}, fineCount{};
        for (int i = 0; i < kPrimitiveCount; ++i) {
            firstOpaque[i] = instances_.size();
            for (const DrawInstance& inst : frame.opaque[i])
                if (!inst.coarse)
                    Pack(instances_.emplace_back(), inst);
            fineCount[i] = instances_.size() - firstOpaque[i];
            for (const DrawInstance& inst : frame.opaque[i])
                if (inst.coarse)
                    Pack(instances_.emplace_back(), inst);
        }
        const std::size_t firstGround = instances_.size();
        for (const GroundInstance& g : frame.ground)
            Pack(instances_.emplace_back(), g.instance, g.detail);
        const std::size_t firstTransparent = instances_.size();
        for (const TransparentInstance& t : frame.transparent)
            Pack(instances_.emplace_back(), t.instance);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        // Uploaded once, before any draw, so the passes below need only offsets into this buffer.
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(instances_.size() * sizeof(InstanceData)),
                     instances_.empty() ? nullptr : instances_.data(), GL_STREAM_DRAW);

        // Uniforms belong to their program and persist, so the lighting set here still holds when
        // ground_ and lit_ are used again further down.
        if (!frame.ground.empty()) {
            ground_.Use();
            SetLighting(ground_, frame, viewProj);
        }
        lit_.Use();
        SetLighting(lit_, frame, viewProj);

        // Opaque meshes. Our triangles wind counter-clockwise in a y-up, z-forward world, which
        // the view's z flip turns clockwise on screen.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CW);
        glDisable(GL_BLEND);
        for (int i = 0; i < kPrimitiveCount; ++i) {
            DrawMesh(meshes_[i], firstOpaque[i], fineCount[i]);
            DrawMesh(coarseMeshes_[i], firstOpaque[i] + fineCount[i],
                     frame.opaque[i].size() - fineCount[i]);
        }
        // The grounds last: where something stands on them the depth test skips their shading.
        // A strict test keeps a face lying exactly on the ground in front, as when the ground
        // came first.
        if (!frame.ground.empty()) {
            ground_.Use();
            glDepthFunc(GL_LESS);
            // One draw per ground, since each names its own mesh and they are not grouped.
            for (std::size_t i = 0; i < frame.ground.size(); ++i)
                DrawMesh(frame.ground[i].mesh, firstGround + i, 1);
            glDepthFunc(GL_LEQUAL);
        }

        // Blob shadows lie on the ground: blended, tested against depth, never writing it.
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        if (!frame.shadows.empty()) {
            discs_.clear();
            // Lifted by 0.01, and pulled towards the viewer by the negative polygon offset below,
            // so the disc does not flicker against the ground it lies on.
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
            // The loop runs one step past the end so that the last run is drawn too. For meshes A,
            // A, B it draws two instances at i = 2 and one at i = 3. Only neighbours are merged,
            // which keeps the far-to-near order that blending depends on.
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
            // The list and its buffer are shared with the shadows, whose draw has already been
            // issued, so both can be refilled.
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

    // The glUniform calls act on the program in use, so p must be current. The light direction
    // must not have zero length, as normalising divides by it; the intensity is multiplied into
    // the colour.
    static void SetLighting(const Program& p, const RenderFrame& frame, const Matrix4& viewProj) {
        glUniformMatrix4fv(p.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
        Vector3 light = glm::normalize(frame.lightDirection);
        glUniform3f(p.Uniform("uLightDir"), light.x, light.y, light.z);
        glUniform3f(p.Uniform("uLightColor"), frame.lightColor.r * frame.lightIntensity,
                    frame.lightColor.g * frame.lightIntensity,
                    frame.lightColor.b * frame.lightIntensity);
        glUniform3f(p.Uniform("uSky"), frame.skyAmbient.r, frame.skyAmbient.g, frame.skyAmbient.b);
        glUniform3f(p.Uniform("uGround"), frame.groundAmbient.r, frame.groundAmbient.g,
                    frame.groundAmbient.b);
        glUniform3f(p.Uniform("uCameraPos"), frame.cameraPosition.x, frame.cameraPosition.y,
                    frame.cameraPosition.z);
    }

    // Uploads discs_ and draws it as instances of the quad. The caller picks the program, sets its
    // uniforms and makes sure the list is not empty.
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

    // Stars, hearts, liquid and radial cuts are left out of the basic interface program.
    static bool NeedsFullShapes(const UiVertex& v) {
        // The shape number travels as a float, so half is added before truncating: 2.9999 still
        // becomes 3.
        const int shape = static_cast<int>(v.shape.w + 0.5f);
        return v.sweep.w != 0.f || shape == static_cast<int>(UiShape::Star) ||
               shape == static_cast<int>(UiShape::Heart) ||
               shape == static_cast<int>(UiShape::Liquid);
    }

    void DrawOverlay(const UiDrawList& list, int width, int height) {
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        // Alpha is blended with its own factors so that coverage builds up: 0.5 over 0.5 gives 0.5
        // + 0.5 * 0.5 = 0.75, where the colour factors would give 0.5.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, atlasTexture_);
        // The atlas is sent again only when its address or version differs from the last upload.
        // Both are compared because two atlases may carry the same version number.
        if (list.atlas && !list.atlas->empty() &&
            (list.atlas != uploadedAtlas_ || list.atlasVersion != uploadedVersion_)) {
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, list.atlas->width, list.atlas->height, 0,
                         GL_RGBA, GL_UNSIGNED_BYTE, list.atlas->rgba.data());
            uploadedAtlas_ = list.atlas;
            uploadedVersion_ = list.atlasVersion;
        }
        // Either program may draw part of the list, so both get the viewport and the texture unit.
        for (const Program* p : {&ui_, &uiBasic_}) {
            p->Use();
            glUniform2f(p->Uniform("uViewport"), static_cast<float>(width),
                        static_cast<float>(height));
            glUniform1i(p->Uniform("uAtlas"), 0);
        }
        glBindVertexArray(uiVao_);
        glBindBuffer(GL_ARRAY_BUFFER, uiBuffer_);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(list.vertices.size() * sizeof(UiVertex)),
                     list.vertices.data(), GL_STREAM_DRAW);
        // In drawing order, runs of triangles that need the full program and runs that do not.
        const std::size_t count = list.vertices.size() - list.vertices.size() % 3;
        std::size_t runStart = 0;
        bool runFull = false;
        // For two basic triangles and then a full one, i = 6 draws vertices 0 to 5 with the basic
        // program, and i = 9, equal to count, draws the last three with the full one. Only a
        // triangle's first vertex is tested, so all three must carry the same shape data.
        for (std::size_t i = 0; i <= count; i += 3) {
            const bool full = i < count && NeedsFullShapes(list.vertices[i]);
            if (i < count && (i == runStart || full == runFull)) {
                runFull = full;
                continue;
            }
            if (i > runStart) {
                (runFull ? ui_ : uiBasic_).Use();
                glDrawArrays(GL_TRIANGLES, static_cast<GLint>(runStart),
                             static_cast<GLsizei>(i - runStart));
                ++stats_.drawCalls;
            }
            runStart = i;
            runFull = full;
        }
        stats_.triangles += static_cast<int>(count / 3);
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
    }

    Program lit_, ground_, shadow_, particle_, ui_, uiBasic_;
    std::array<GpuMesh, kPrimitiveCount> meshes_{};
    std::array<GpuMesh, kPrimitiveCount> coarseMeshes_{};  // the full mesh where none is coarser
    GpuMesh quad_{};
    GLuint instanceBuffer_ = 0, discBuffer_ = 0, uiBuffer_ = 0, uiVao_ = 0, atlasTexture_ = 0;
    // Only compared with the next list's atlas, never read through, so it does not keep that
    // bitmap alive.
    const Bitmap* uploadedAtlas_ = nullptr;
    std::uint64_t uploadedVersion_ = 0;
    // Both lists are members so that clearing them each frame keeps their memory for the next.
    std::vector<InstanceData> instances_;
    std::vector<DiscData> discs_;
    GlFramebuffer msaa_, world_, capture_;
    int samples_ = 4;
    float worldScale_ = 1.f;
    bool software_ = false;
    bool msaaUnsupported_ = false;
    RenderStats stats_;
};

}  // namespace

// Returns null on failure, with the reason stored if error is given; the half-built backend frees
// its GL objects as it goes out of scope.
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
