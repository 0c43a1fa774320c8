/*
 * Draws the current runtime's scenes, with a 2D overlay on top, to an attached graphics context or
 * into an image. DrawNow and Capture both go through Gather, which refills the shared frame_ and
 * overlay_, so lastFrame() and stats() describe whichever of the two ran last. The attached
 * context is borrowed while its backend is owned; captures without one use an offscreen context
 * and backend that are both owned and kept for later captures. A backend is used only after its
 * own context has been made current.
 */
#include "platform/render/render_system.h"

#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/render/graphics_context.h"
#include "platform/render/render_types.h"
#include "platform/render/screen.h"
#include "platform/render/ui_draw_list.h"
#include "platform/render/ui_painter.h"

namespace bb {

RenderSystem::RenderSystem(OffscreenContextFactory makeOffscreen)
    : makeOffscreen_(std::move(makeOffscreen)),
      overlay_(std::make_unique<UiDrawList>()),
      painter_(std::make_unique<UiPainter>()) {
    RegisterRenderComponents();
}

RenderSystem::~RenderSystem() {
    // GL objects go with the context they were made in (detach a context before destroying it;
    // without a current context the driver ignores the calls).
    if (backend_ && context_)
        context_->MakeCurrent();
    backend_.reset();
    if (captureBackend_ && captureContext_)
        captureContext_->MakeCurrent();
    // captureContext_ is destroyed with the members, after this body, so it still exists while its
    // backend lets go of its objects.
    captureBackend_.reset();
}

bool RenderSystem::Attach(GraphicsContext* context, std::string* error) {
    if (backend_ && context_)
        context_->MakeCurrent();
    backend_.reset();
    // Cleared before the new context is tried, so a failed attach leaves the system detached
    // instead of pointing at the old context without a backend. The new pointer is stored only
    // once its backend exists.
    context_ = nullptr;
    if (!context)
        return true;
    if (!context->MakeCurrent()) {
        if (error)
            *error = "renderer: the graphics context cannot be made current";
        return false;
    }
    std::string why;
    backend_ = CreateGlBackend(context->isGles(), &why);
    if (!backend_) {
        if (error)
            *error = why;
        return false;
    }
    context_ = context;
    return true;
}

void RenderSystem::SetSamples(int samples) {
    SetFrameSamples(samples);
    SetCaptureSamples(samples);
}

void RenderSystem::SetFrameSamples(int samples) {
    // Values below 1 become 1, so the initial 0, which lets DrawNow choose by device, cannot be
    // set again from here.
    frameSamples_ = samples < 1 ? 1 : samples;
}
void RenderSystem::SetCaptureSamples(int samples) {
    captureSamples_ = samples < 1 ? 1 : samples;
}

void RenderSystem::Gather(int width, int height) {
    std::vector<Scene*> scenes;
    const Camera* camera = nullptr;
    if (Runtime::HasCurrent()) {
        SceneManager& sm = Runtime::Current().scenes();
        scenes = {&sm.activeScene(), &sm.persistentScene()};
        camera = Camera::main();
    }
    BuildFrame(frame_, scenes, camera, settings_, width, height);
    // DrawNow empties extraParticles_ and Capture does not, so a capture between two drawn frames
    // shows the pending particles without using them up.
    frame_.particles.insert(frame_.particles.end(), extraParticles_.begin(), extraParticles_.end());
    overlay_->Clear();
    // A custom builder wins over the painter and runs even when drawInterface_ is false.
    if (overlayBuilder_)
        overlayBuilder_(*overlay_, width, height);
    else if (drawInterface_)
        painter_->Paint(*overlay_, width, height);
    if (!overlay_->vertices.empty())
        frame_.overlay = overlay_.get();
}

void RenderSystem::LateFrame() {
    DrawNow();
}

bool RenderSystem::DrawNow(bool present) {
    if (!hasContext())
        return false;
    if (!context_->MakeCurrent())
        return false;
    const int w = context_->width(), h = context_->height();
    if (w <= 0 || h <= 0)
        return true;  // minimised: nothing to show
    // Set before Gather, because the painter scales from Screen pixels to the target. Capture
    // leaves Screen alone, so a 540 wide capture of a 1080 wide screen shows the same interface at
    // half scale.
    Screen::SetSize(w, h);
    Gather(w, h);
    backend_->SetSamples(frameSamples_ > 0 ? frameSamples_ : backend_->isSoftware() ? 1 : 4);
    backend_->SetWorldScale(worldScale_);
    backend_->Draw(frame_, context_->framebuffer(), w, h);
    stats_ = backend_->stats();
    // Reached only after a draw, so particles added while the window is minimised wait for the
    // next visible frame.
    extraParticles_.clear();
    if (present)
        context_->Present();
    return true;
}

void RenderSystem::Finish() {
    if (hasContext() && context_->MakeCurrent())
        backend_->Finish();
}

Bitmap RenderSystem::ReadPixels() {
    if (!hasContext() || !context_->MakeCurrent())
        return {};
    return backend_->ReadPixels(context_->framebuffer(), context_->width(), context_->height());
}

Bitmap RenderSystem::Capture(int width, int height, std::string* error) {
    if (width <= 0 || height <= 0) {
        if (error)
            *error = "capture: the size must be positive";
        return {};
    }
    RenderBackend* backend = nullptr;
    if (hasContext() && context_->MakeCurrent()) {
        backend = backend_.get();
    } else {
        if (!captureContext_) {
            std::string why = "capture: this renderer has no offscreen context";
            if (makeOffscreen_)
                captureContext_ = makeOffscreen_(16, 16, &why);
            if (!captureContext_) {
                if (error)
                    *error = why;
                return {};
            }
            captureBackend_ = CreateGlBackend(captureContext_->isGles(), &why);
            if (!captureBackend_) {
                // The context is dropped with the failed backend so that the next capture starts
                // over. If it stayed, that call would skip this block and go on with a null
                // backend.
                captureContext_.reset();
                if (error)
                    *error = why;
                return {};
            }
        }
        if (!captureContext_->MakeCurrent()) {
            if (error)
                *error = "capture: the offscreen context cannot be made current";
            return {};
        }
        backend = captureBackend_.get();
    }
    Gather(width, height);
    backend->SetSamples(captureSamples_);
    backend->SetWorldScale(1.f);
    Bitmap image = backend->DrawToImage(frame_, width, height);
    stats_ = backend->stats();
    if (image.empty() && error)
        *error = "capture: the offscreen buffer could not be made";
    // Leave the attached context current for whoever draws next.
    if (hasContext())
        context_->MakeCurrent();
    return image;
}

bool RenderSystem::CaptureToPng(const std::string& path, int width, int height,
                                std::string* error) {
    Bitmap image = Capture(width, height, error);
    if (image.empty())
        return false;
    return WritePng(image, path, error);
}

}  // namespace bb
