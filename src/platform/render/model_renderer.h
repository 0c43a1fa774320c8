// ModelRenderer: draws a composite model; its named parts can be posed at run time.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/model.h"
#include "platform/render/renderer.h"

namespace bb {

// The material's colour tints every part (white leaves the parts' own colours), its "_Alpha"
// fades the whole model and its "_Glow" lifts every part at least that far.
class ModelRenderer final : public Renderer {
public:
    // Loads (once per run) content/models/<name>.json through the model library. On failure the
    // renderer draws nothing and the error is returned (and logged).
    bool SetModel(const std::string& name, std::string* error = nullptr);
    void SetModel(std::shared_ptr<const Model> model);
    const std::shared_ptr<const Model>& model() const { return model_; }
    const std::string& modelName() const { return modelName_; }
    // SetModel by name, for content and bound calls (errors are logged).
    void SetModelName(const std::string& name) { SetModel(name); }

    // The current pose of each part (starts as the model's rest pose).
    struct PartPose {
        Vector3 position{0.f};
        Vector3 rotation{0.f};  // Euler degrees
        Vector3 scale{1.f};
        Color color = Color::White();
        bool visible = true;
    };
    int PartIndex(std::string_view partName) const;  // −1 when absent
    int partCount() const { return static_cast<int>(pose_.size()); }
    const PartPose& part(int index) const { return pose_[index]; }
    PartPose& part(int index) { return pose_[index]; }
    // Convenience setters by part name; false when the model has no such part.
    bool SetPartPosition(std::string_view partName, const Vector3& position);
    bool SetPartRotation(std::string_view partName, const Vector3& eulerDegrees);
    bool SetPartScale(std::string_view partName, const Vector3& scale);
    bool SetPartColor(std::string_view partName, const Color& color);
    bool SetPartVisible(std::string_view partName, bool visible);  // hides its children too
    void ResetPose();

    MeshBounds WorldBounds() const override;
    void Collect(FrameBuilder& frame) const override;
    void CopyFrom(const ModelRenderer& other);

private:
    // Part matrices in model space for the current pose.
    void PartMatrices(std::vector<Matrix4>& out) const;
    // Whether the part and every part above it are visible.
    bool Shown(int index) const;

    std::shared_ptr<const Model> model_;
    std::string modelName_;
    std::vector<PartPose> pose_;
};

}  // namespace bb
