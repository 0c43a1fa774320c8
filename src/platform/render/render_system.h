// RenderSystem: draws the loaded scenes after LateUpdate when a graphics context is attached;
// without one (headless runs) it does nothing. Also captures frames to images and PNG files.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/runtime.h"
#include "platform/render/bitmap.h"
#include "platform/render/graphics_context.h"
#include "platform/render/render_backend.h"
#include "platform/render/render_frame.h"

namespace bb {

struct UiDrawList;
class UiPainter;

class RenderSystem final : public System {
public:
    // Captures without an attached context draw into a context from `makeOffscreen`, made on
    // first use; the default is this build's offscreen context (bb_render_default).
    RenderSystem();
    explicit RenderSystem(OffscreenContextFactory makeOffscreen);
    ~RenderSystem() override;

    // Draws to `context` every frame from now on (nullptr detaches). Makes it current and
    // prepares the renderer for it; false with the reason when that fails.
    bool Attach(GraphicsContext* context, std::string* error = nullptr);
    GraphicsContext* context() const { return context_; }
    bool hasContext() const { return context_ != nullptr && backend_ != nullptr; }

    void LateFrame() override;
    // Draws the loaded scenes to the attached context and (when asked) presents them; false
    // without a context.
    bool DrawNow(bool present = true);
    // Waits until the attached context has carried out everything drawn so far.
    void Finish();
    // What the attached context shows (empty without one).
    Bitmap ReadPixels();
    // Draws the loaded scenes at width × height into an image: with the attached context, or
    // with an offscreen one made on first use. Empty with the reason when neither is possible.
    Bitmap Capture(int width, int height, std::string* error = nullptr);
    // Capture, written as an RGB PNG (rows upright).
    bool CaptureToPng(const std::string& path, int width, int height, std::string* error = nullptr);

    RenderSettings& settings() { return settings_; }
    // Multisampling of the world, for frames and for captures (1 = off). By default captures
    // take 4 samples and frames 4 too, or none on a software rasteriser, where they cost more
    // than the frame can spare.
    void SetSamples(int samples);
    void SetFrameSamples(int samples);
    void SetCaptureSamples(int samples);
    // The world's share of the window's size on each side in drawn frames (1: full; captures are
    // always full): the world drawn smaller and stretched, the interface sharp at full size.
    void SetWorldScale(float scale) { worldScale_ = scale; }
    float worldScale() const { return worldScale_; }
    // Figures of the last drawn frame.
    const RenderStats& stats() const { return stats_; }
    const RenderFrame& lastFrame() const { return frame_; }

    // Particles to draw in the next frame besides those of particle sources (cleared after it).
    std::vector<ParticleDraw>& extraParticles() { return extraParticles_; }

    // The interface (canvases and floating texts) is drawn over the world unless turned off.
    void SetDrawInterface(bool value) { drawInterface_ = value; }
    UiPainter& painter() { return *painter_; }
    // Replaces what is drawn over the world: fills the list for a target of width × height
    // pixels, once per drawn frame (an empty builder restores the interface painter).
    using OverlayBuilder = std::function<void(UiDrawList& list, int width, int height)>;
    void SetOverlayBuilder(OverlayBuilder builder) { overlayBuilder_ = std::move(builder); }

private:
    void Gather(int width, int height);

    GraphicsContext* context_ = nullptr;
    std::unique_ptr<RenderBackend> backend_;
    OffscreenContextFactory makeOffscreen_;
    std::unique_ptr<GraphicsContext> captureContext_;  // for captures without an attached context
    std::unique_ptr<RenderBackend> captureBackend_;
    RenderSettings settings_;
    RenderFrame frame_;
    RenderStats stats_;
    std::vector<ParticleDraw> extraParticles_;
    OverlayBuilder overlayBuilder_;
    std::unique_ptr<UiDrawList> overlay_;
    std::unique_ptr<UiPainter> painter_;
    bool drawInterface_ = true;
    int frameSamples_ = 0;  // 0: by device
    int captureSamples_ = 4;
    float worldScale_ = 1.f;
};

}  // namespace bb
