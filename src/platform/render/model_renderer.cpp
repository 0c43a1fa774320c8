/*
 * Turns a tree of primitive parts and a per-part pose into draw instances and world bounds.
 * SetModel takes a shared, read-only model and copies its rest values into pose_, which lines up
 * index for index with the model's parts; the setters edit that copy, so renderers sharing a model
 * pose independently. Collect and WorldBounds both place parts through PartMatrices and skip the
 * same ones through Shown.
 */
#include "platform/render/model_renderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/render/render_frame.h"

namespace bb {

bool ModelRenderer::SetModel(const std::string& name, std::string* error) {
    ModelLoad load = ModelLibrary::Get(name);
    // Stored before the load is checked, so after a failure modelName() still tells which model
    // was asked for.
    modelName_ = name;
    if (!load) {
        Log::Error("ModelRenderer: " + load.error);
        if (error)
            *error = load.error;
        // Model and pose are dropped together: other methods index both with the same i, so their
        // lengths must agree.
        model_.reset();
        pose_.clear();
        return false;
    }
    model_ = load.model;
    ResetPose();
    return true;
}

void ModelRenderer::SetModel(std::shared_ptr<const Model> model) {
    model_ = std::move(model);
    modelName_ = model_ ? model_->name : std::string();
    ResetPose();
}

void ModelRenderer::ResetPose() {
    pose_.clear();
    if (!model_)
        return;
    for (const ModelPart& p : model_->parts)
        pose_.push_back({p.position, p.rotation, p.scale, p.color, true});
}

int ModelRenderer::PartIndex(std::string_view partName) const {
    // Parts may be unnamed, so an empty name is turned down here rather than looked up.
    return model_ && !partName.empty() ? model_->FindPart(partName) : -1;
}

// The value replaces the rest position rather than adding to it, and stays relative to the
// parent's pivot.
bool ModelRenderer::SetPartPosition(std::string_view n, const Vector3& v) {
    int i = PartIndex(n);
    if (i >= 0)
        pose_[i].position = v;
    return i >= 0;
}
bool ModelRenderer::SetPartRotation(std::string_view n, const Vector3& v) {
    int i = PartIndex(n);
    if (i >= 0)
        pose_[i].rotation = v;
    return i >= 0;
}
bool ModelRenderer::SetPartScale(std::string_view n, const Vector3& v) {
    int i = PartIndex(n);
    if (i >= 0)
        pose_[i].scale = v;
    return i >= 0;
}
bool ModelRenderer::SetPartColor(std::string_view n, const Color& c) {
    int i = PartIndex(n);
    if (i >= 0)
        pose_[i].color = c;
    return i >= 0;
}
bool ModelRenderer::SetPartVisible(std::string_view n, bool visible) {
    int i = PartIndex(n);
    if (i >= 0)
        pose_[i].visible = visible;
    return i >= 0;
}

void ModelRenderer::PartMatrices(std::vector<Matrix4>& out) const {
    const std::size_t n = pose_.size();
    out.resize(n * 2);  // [0, n): pivots, [n, 2n): part matrices
    for (std::size_t i = 0; i < n; ++i) {
        const PartPose& p = pose_[i];
        Matrix4 pivot =
            glm::translate(Matrix4(1.f), p.position) * glm::mat4_cast(Euler(p.rotation));
        int parent = model_->parts[i].parent;
        // Parents stand earlier in the list, so out[parent] is already final here.
        out[i] = parent >= 0 ? out[parent] * pivot : pivot;
        // Scale goes only into the second half, which children never read: under a parent at x = 1
        // with scale 2, a child offset by 0.5 sits at 1.5, not 2.
        out[n + i] = glm::scale(out[i], p.scale);
    }
}

// Climbs the parent chain to −1. It ignores `drawn`, so hiding a pivot hides what it carries.
bool ModelRenderer::Shown(int index) const {
    for (int i = index; i >= 0; i = model_->parts[i].parent)
        if (!pose_[i].visible)
            return false;
    return true;
}

MeshBounds ModelRenderer::WorldBounds() const {
    const Matrix4& world = transform()->localToWorldMatrix();
    if (!model_)
        return MeshBounds{}.Transformed(world);
    thread_local std::vector<Matrix4> mats;
    PartMatrices(mats);
    const std::size_t n = pose_.size();
    MeshBounds all;
    bool any = false;
    for (std::size_t i = 0; i < n; ++i) {
        if (!model_->parts[i].drawn || !Shown(static_cast<int>(i)))
            continue;
        MeshBounds b =
            PrimitiveMesh(model_->parts[i].shape).bounds.Transformed(world * mats[n + i]);
        // The first shown part seeds the union, so the default box's extent never enters it.
        if (!any) {
            all = b;
            any = true;
        } else {
            all.min = glm::min(all.min, b.min);
            all.max = glm::max(all.max, b.max);
        }
    }
    return any ? all : MeshBounds{}.Transformed(world);
}

void ModelRenderer::Collect(FrameBuilder& frame) const {
    if (!model_)
        return;
    thread_local std::vector<Matrix4> mats;
    PartMatrices(mats);
    const Matrix4& world = transform()->localToWorldMatrix();
    const Color tint = material().color();
    const float alpha = material().EffectiveAlpha();
    const float glow = material().Glow();
    const std::size_t n = pose_.size();
    for (std::size_t i = 0; i < n; ++i) {
        const PartPose& p = pose_[i];
        if (!model_->parts[i].drawn || !Shown(static_cast<int>(i)))
            continue;
        // The tint's own alpha is not used here. Part alpha 0.5 under a material alpha of 0.5
        // gives 0.25, which makes the part transparent.
        Color c{p.color.r * tint.r, p.color.g * tint.g, p.color.b * tint.b, p.color.a * alpha};
        frame.Add(model_->parts[i].shape, world * mats[n + i], c,
                  std::max(glow, model_->parts[i].glow));
    }
}

// The model is shared but the pose is copied by value, so posing one renderer later leaves the
// other alone.
void ModelRenderer::CopyFrom(const ModelRenderer& other) {
    CopyRendererFrom(other);
    model_ = other.model_;
    modelName_ = other.modelName_;
    pose_ = other.pose_;
}

}  // namespace bb
