// Render components in content: set up by field name through the type registry, and copied
// whole when a game object is instantiated (a template's renderers and poses).
#include <gtest/gtest.h>

#include "platform/core/runtime.h"
#include "platform/reflect/type_registry.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/model_renderer.h"
#include "platform/render/render_types.h"

namespace bb {
namespace {

// Sets up render components the way content does, by type and field names through the
// TypeRegistry, then instantiates the object and reads everything back from the copy. The registry
// needs its types registered before it can add a component or set a field. Some state is set
// directly on the components, past the registry, so that a copy made only from fields set by name
// would fail.
TEST(RenderTypesTest, FieldsSetByNameAndCopiesKeepEverything) {
    TypeRegistry registry;
    RegisterCoreTypes(registry);
    RegisterRenderTypes(registry);
    Runtime rt;

    GameObject* original = ActiveScene().CreateGameObject("egg");
    auto added = registry.AddComponent(*original, "MeshRenderer");
    ASSERT_TRUE(added) << added.error();
    auto* mesh = dynamic_cast<MeshRenderer*>(added.value());
    ASSERT_NE(mesh, nullptr);
    for (auto [field, value] :
         std::vector<std::pair<const char*, Value>>{{"primitive", Value("Sphere")},
                                                    {"color", Value(Color{1.f, 0.5f, 0.f, 1.f})},
                                                    {"glow", Value(0.25f)},
                                                    {"castShadow", Value(false)}}) {
        // Values arrive in a generic Value and the registry converts them: "Sphere" becomes an
        // enum value, and glow ends up in the material as _Glow. The error is read only when the
        // check fails.
        auto set = registry.SetField(*mesh, field, value);
        EXPECT_TRUE(set) << field << ": " << set.error();
    }
    EXPECT_EQ(mesh->primitive(), PrimitiveType::Sphere);
    EXPECT_FLOAT_EQ(mesh->material().GetFloat("_Glow"), 0.25f);
    // A refused value must leave the field as it was: the copy is still expected to be a Sphere.
    EXPECT_FALSE(registry.SetField(*mesh, "primitive", Value("Blob")));
    mesh->material().SetFloat("_Progress", 0.7f);  // a float only game code knows

    auto model = ParseModel(R"({"parts": [{"name": "head", "shape": "sphere"}]})", "m.json");
    ASSERT_TRUE(model) << model.error;
    auto* posed = original->AddComponent<ModelRenderer>();
    posed->SetModel(model.model);
    // The model has to be set first, since the part is looked up in it by name. This pose belongs
    // to the renderer and is not in the JSON.
    posed->SetPartPosition("head", {0.f, 2.f, 0.f});
    auto* cam = original->AddComponent<Camera>();
    cam->SetOrthographic(true);
    cam->SetOrthographicSize(8.89f);

    GameObject* copy = rt.Instantiate(*original, {5.f, 0.f, 0.f}, Identity());
    auto* m = copy->GetComponent<MeshRenderer>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->primitive(), PrimitiveType::Sphere);
    // The colour, the shadow flag and the _Progress float must all come across together, so the
    // copy needs the whole material and not just the fields known to the registry.
    EXPECT_EQ(m->color(), (Color{1.f, 0.5f, 0.f, 1.f}));
    EXPECT_FALSE(m->castShadow());
    EXPECT_FLOAT_EQ(m->material().GetFloat("_Progress"), 0.7f);
    auto* r = copy->GetComponent<ModelRenderer>();
    ASSERT_NE(r, nullptr);
    // The name is looked up again on the copy, so its model must have been copied along with the
    // pose.
    EXPECT_EQ(r->part(r->PartIndex("head")).position, Vector3(0.f, 2.f, 0.f));
    auto* c = copy->GetComponent<Camera>();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->orthographic());
    EXPECT_FLOAT_EQ(c->orthographicSize(), 8.89f);
}

}  // namespace
}  // namespace bb
