// RenderBackend: draws a RenderFrame with a graphics API; CreateGlBackend makes the OpenGL one.
#pragma once

#include <memory>
#include <string>

#include "platform/render/bitmap.h"
#include "platform/render/render_frame.h"

namespace bb {

struct RenderStats {
    int drawCalls = 0;
    int instances = 0;  // mesh instances, shadows and particles drawn
    int triangles = 0;
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    // Draws the frame into `framebuffer` (0: the window's) of width × height pixels.
    virtual void Draw(const RenderFrame& frame, unsigned framebuffer, int width, int height) = 0;
    // Draws into a buffer of its own of width × height and reads the pixels back.
    virtual Bitmap DrawToImage(const RenderFrame& frame, int width, int height) = 0;
    // Reads back what `framebuffer` holds.
    virtual Bitmap ReadPixels(unsigned framebuffer, int width, int height) = 0;
    // Waits until every command given so far has been carried out.
    virtual void Finish() = 0;
    // Figures of the last Draw.
    virtual const RenderStats& stats() const = 0;
    // Multisampling of the world (1 = off); the backend falls back to 1 when unsupported.
    virtual void SetSamples(int samples) = 0;
    // The world's share of the target's size on each side (0 < scale ≤ 1): below 1 it is drawn
    // smaller and stretched over the target; the interface is always drawn at the full size.
    virtual void SetWorldScale(float scale) = 0;
    // Whether the device draws on the processor (a software rasteriser).
    virtual bool isSoftware() const = 0;
};

// The OpenGL 3.3 core / OpenGL ES 3.0 backend; needs the context current on this thread. Returns
// nullptr with a reason when its shaders fail to build.
std::unique_ptr<RenderBackend> CreateGlBackend(bool gles, std::string* error);

}  // namespace bb
