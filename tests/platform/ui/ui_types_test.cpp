// Interface types through the registry: designer wiring of clicks and values, fields in any order.
#include <gtest/gtest.h>

#include "platform/core/runtime.h"
#include "platform/reflect/type_registry.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_types.h"

namespace bb {
namespace {

// Uses the interface widgets as a scene loader or designer would, by type, field and method names
// looked up in a registry. The fixture fills the registry with the core types and then the
// interface types, and holds a Runtime for the scene objects. Tests either bind a named method to
// a widget's event and fire the event, or set named fields, and then read the target widget
// directly.
class UiTypesTest : public ::testing::Test {
protected:
    UiTypesTest() {
        RegisterCoreTypes(reg);
        RegisterUiTypes(reg);
    }
    TypeRegistry reg;
    Runtime rt;
};

TEST_F(UiTypesTest, DesignerBoundResponsesDriveOtherWidgets) {
    GameObject* go = ActiveScene().CreateGameObject("Panel");
    auto* button = go->AddComponent<Button>();
    auto* label = go->AddComponent<Text>();
    auto* slider = go->AddComponent<Slider>();
    auto* bar = go->AddComponent<Image>();
    // A bound call carries a fixed argument stored with it, while the payload call below passes on
    // whatever value the slider reports.
    ASSERT_TRUE(button->onClick.AddBoundCall(label, "SetText", Value("Ready"), &reg));
    ASSERT_TRUE(slider->onValueChanged.AddPayloadCall(bar, "SetFillAmount", &reg));
    // The method name is looked up when the call is bound, so an unknown one is refused here and
    // not at the click.
    EXPECT_FALSE(button->onClick.AddBoundCall(label, "SetTitle", Value("x"), &reg));
    button->Click();
    EXPECT_EQ(label->text, "Ready");
    slider->SetValue(0.25f);
    EXPECT_EQ(bar->fillAmount(), 0.25f);
}

TEST_F(UiTypesTest, SliderFieldsMayArriveInAnyOrder) {
    GameObject* go = ActiveScene().CreateGameObject("Bar");
    Result<Component*> made = reg.AddComponent(*go, "Slider");
    ASSERT_TRUE(made) << made.error();
    Object& slider = *made.value();
    // The value arrives ahead of the maximum that makes room for it and must be kept as given;
    // clamping it on arrival would lose the 30 read back below.
    ASSERT_TRUE(reg.SetField(slider, "value", Value(30.f)));
    ASSERT_TRUE(reg.SetField(slider, "maxValue", Value(50.f)));
    ASSERT_TRUE(reg.SetField(slider, "wholeNumbers", Value(true)));
    EXPECT_EQ(*reg.GetField(slider, "value").value().AsFloat(), 30.f);
    EXPECT_FALSE(reg.SetField(slider, "fillAmount", Value(1.f))) << "not a slider field";
    auto* image = static_cast<Image*>(reg.AddComponent(*go, "Image").value());
    // The named field obeys the same limit as SetFillAmount, so 7 ends up as 1.
    ASSERT_TRUE(reg.SetField(*image, "fillAmount", Value(7.f)));
    EXPECT_EQ(image->fillAmount(), 1.f);
}

TEST_F(UiTypesTest, CopiedButtonsKeepTheirBoundCallsInsideTheCopy) {
    GameObject* go = ActiveScene().CreateGameObject("Card");
    auto* button = go->AddComponent<Button>();
    auto* label = go->AddComponent<Text>();
    ASSERT_TRUE(button->onClick.AddBoundCall(label, "SetText", Value("Picked"), &reg));
    // Copying has to redirect the call from the original label to the label on the copy; otherwise
    // clicking the copy would change the original card.
    GameObject* copy = rt.Instantiate(*go);
    copy->GetComponent<Button>()->Click();
    EXPECT_EQ(copy->GetComponent<Text>()->text, "Picked");
    EXPECT_EQ(label->text, "");
}

}  // namespace
}  // namespace bb
