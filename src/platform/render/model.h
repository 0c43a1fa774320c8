// Model: a small composite of primitives (offsets, rotations, scales, colours) loaded from JSON.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/mesh.h"

namespace bb {

// One primitive of a model. Its pivot (position, then rotation) is relative to its parent
// part's pivot, or to the model's origin; its scale shapes only the part itself, not its
// children, so a child's offset is in plain model units.
struct ModelPart {
    std::string name;  // may be empty; named parts can be posed at run time
    PrimitiveType shape = PrimitiveType::Box;
    bool drawn = true;  // false for a "pivot": a named joint that only carries its children
    Vector3 position{0.f};
    Vector3 rotation{0.f};  // Euler angles, degrees
    Vector3 scale{1.f};
    Color color = Color::White();
    float glow = 0.f;  // 0 lit … 1 full colour whatever the light
    int parent = -1;   // index of an earlier part, or −1
};

struct Model {
    std::string name;
    std::vector<ModelPart> parts;
    MeshBounds bounds;                              // around every part at rest, in model space
    int FindPart(std::string_view partName) const;  // −1 when absent
};

// The outcome of a load: a model, or an error naming the file, the JSON path and what was wrong.
struct ModelLoad {
    std::shared_ptr<const Model> model;
    std::string error;
    explicit operator bool() const { return model != nullptr; }
};

// Reads a model from JSON text; `file` names it in errors.
//   { "parts": [ { "name": "body", "shape": "sphere", "position": [0, 0.4, 0],
//                  "rotation": [0, 0, 0], "scale": [0.7, 0.6, 0.8] or 0.5,
//                  "color": "#f4f1e8" or [r, g, b] or [r, g, b, a], "glow": 0,
//                  "parent": "body" }, … ] }
// Only "shape" is required in a part; the shape "pivot" draws nothing and only carries its
// children (a joint to pose them together). Unknown keys are errors.
ModelLoad ParseModel(std::string_view json, const std::string& file, std::string name = "");
ModelLoad LoadModelFile(const std::string& path);

// Models by name from one folder ("hen" → <folder>/hen.json), each loaded once.
class ModelLibrary {
public:
    // The folder models are read from: set here, else $BB_CONTENT_DIR/models, else the first
    // content/models found from the program's own folder upwards (a build folder inside the
    // source tree); never the working folder. Empty when there is none.
    static void SetDirectory(std::string folder);
    static std::string Directory();
    static ModelLoad Get(const std::string& name);
    static void Clear();
};

// The pivot matrix of every part at rest (parent pivots applied, own scale not applied).
std::vector<Matrix4> RestPivots(const Model& model);

}  // namespace bb
