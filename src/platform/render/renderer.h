// Renderer: the base of components that draw (mesh and model renderers): material, shadow, bounds.
#pragma once

#include "platform/core/component.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/render_types.h"

namespace bb {

class FrameBuilder;

class Renderer : public Behaviour {
public:
    // The material of this renderer (each renderer owns its own).
    Material& material() { return material_; }
    const Material& material() const { return material_; }
    void SetMaterial(const Material& m) { material_ = m; }

    // The material's "_Glow" and "_Alpha" (see Material).
    float glow() const { return material_.GetFloat("_Glow", 0.f); }
    void SetGlow(float value) { material_.SetFloat("_Glow", value); }
    float alpha() const { return material_.GetFloat("_Alpha", 1.f); }
    void SetAlpha(float value) { material_.SetFloat("_Alpha", value); }
    // The material's colour.
    const Color& color() const { return material_.color(); }
    void SetColor(const Color& c) { material_.SetColor(c); }

    // A soft dark disc on the ground under this renderer.
    bool castShadow() const { return castShadow_; }
    void SetCastShadow(bool value) { castShadow_ = value; }

    // The world-space box around what this renderer draws.
    virtual MeshBounds WorldBounds() const = 0;
    // Adds this renderer's instances to the frame being built (called only when drawn).
    virtual void Collect(FrameBuilder& frame) const = 0;

protected:
    Renderer() { RegisterRenderComponents(); }
    void CopyRendererFrom(const Renderer& other) {
        material_ = other.material_;
        castShadow_ = other.castShadow_;
    }

private:
    Material material_;
    bool castShadow_ = true;
};

}  // namespace bb
