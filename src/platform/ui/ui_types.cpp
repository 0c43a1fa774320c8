/*
 * Describes the interface types to the type registry: enumerations first, then assets, layout
 * components, graphics, controls and floating text. Each entry ties a string name to a member in
 * one of three ways: a Field points straight at the data, a Property goes through a getter and
 * setter, and an Operation names a method to call. The lists are written by hand, so a member
 * added to a class stays unknown to the registry until it is added here. Base classes are
 * registered ahead of the interface classes that derive from them.
 */
#include "platform/ui/ui_types.h"

#include "platform/reflect/type_registry.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/floating_text.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/intended_overlap.h"
#include "platform/ui/joystick.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_material.h"

namespace bb {

void RegisterUiTypes(TypeRegistry& r) {
    // The strings are independent of the C++ identifiers: renaming an enumerator leaves its
    // registered name as it was, and a new enumerator needs its own Entry.
    r.Enum<TextAnchor>("TextAnchor")
        .Entry("UpperLeft", TextAnchor::UpperLeft)
        .Entry("UpperCenter", TextAnchor::UpperCenter)
        .Entry("UpperRight", TextAnchor::UpperRight)
        .Entry("MiddleLeft", TextAnchor::MiddleLeft)
        .Entry("MiddleCenter", TextAnchor::MiddleCenter)
        .Entry("MiddleRight", TextAnchor::MiddleRight)
        .Entry("LowerLeft", TextAnchor::LowerLeft)
        .Entry("LowerCenter", TextAnchor::LowerCenter)
        .Entry("LowerRight", TextAnchor::LowerRight);
    r.Enum<ImageType>("ImageType")
        .Entry("Simple", ImageType::Simple)
        .Entry("Sliced", ImageType::Sliced)
        .Entry("Filled", ImageType::Filled);
    r.Enum<FillMethod>("FillMethod")
        .Entry("Horizontal", FillMethod::Horizontal)
        .Entry("Vertical", FillMethod::Vertical)
        .Entry("Radial360", FillMethod::Radial360);
    r.Enum<SliderDirection>("SliderDirection")
        .Entry("LeftToRight", SliderDirection::LeftToRight)
        .Entry("RightToLeft", SliderDirection::RightToLeft)
        .Entry("BottomToTop", SliderDirection::BottomToTop)
        .Entry("TopToBottom", SliderDirection::TopToBottom);
    r.Enum<ScreenMatchMode>("ScreenMatchMode")
        .Entry("MatchWidthOrHeight", ScreenMatchMode::MatchWidthOrHeight)
        .Entry("Expand", ScreenMatchMode::Expand)
        .Entry("Shrink", ScreenMatchMode::Shrink);
    r.Enum<JoystickAxes>("JoystickAxes")
        .Entry("Both", JoystickAxes::Both)
        .Entry("Horizontal", JoystickAxes::Horizontal)
        .Entry("Vertical", JoystickAxes::Vertical);

    // The asset's name, which picks the procedural drawing when texture is empty, is not one of
    // these fields.
    r.Class<Sprite, DataAsset>("Sprite")
        .Field("texture", &Sprite::texture)
        .Field("size", &Sprite::size)
        .Field("pivot", &Sprite::pivot);

    // A plain value type with no base, hence Record rather than Class. It comes before UiMaterial,
    // whose floats list is made of these.
    r.Record<UiMaterialFloat>("UiMaterialFloat")
        .Field("name", &UiMaterialFloat::name)
        .Field("value", &UiMaterialFloat::value);
    r.Class<UiMaterial, DataAsset>("UiMaterial")
        .Field("shader", &UiMaterial::shader)
        .Field("color", &UiMaterial::color)
        .Field("floats", &UiMaterial::floats);

    // Only the settings are listed. The scale factor, screen origin and rectangle that
    // RectTransform asks a canvas for are left out.
    r.Class<Canvas, Behaviour>("Canvas")
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("screenMatchMode", &Canvas::screenMatchMode)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("scaleWithScreenSize", &Canvas::scaleWithScreenSize)
        .Field("constantScaleFactor", &Canvas::constantScaleFactor)
        .Field("sortingOrder", &Canvas::sortingOrder);
    r.Class<IntendedOverlap, Component>("IntendedOverlap").Field("with", &IntendedOverlap::with);
    // anchoredPosition is a Property because RectTransform has no such member: it reads and writes
    // x and y of the Transform's local position. Setting either one therefore changes the other,
    // and the last write wins.
    r.Class<RectTransform, Component>("RectTransform")
        .Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("sizeDelta", &RectTransform::sizeDelta)
        .Property("anchoredPosition", &RectTransform::anchoredPosition,
                  &RectTransform::SetAnchoredPosition)
        .Operation("Stretch", &RectTransform::Stretch);

    // Marked abstract: it carries the fields that Text and Image share, and they name it as their
    // base instead of repeating them.
    r.Class<Graphic, Behaviour>("Graphic")
        .Abstract()
        .Field("color", &Graphic::color)
        .Field("raycastTarget", &Graphic::raycastTarget)
        .Field("material", &Graphic::material);
    // SetText takes its string by value, which is why the Operation's argument type is std::string
    // and not a reference. Writing the text field has the same effect, as the method only assigns
    // it.
    r.Class<Text, Graphic>("Text")
        .Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("richText", &Text::richText)
        .Field("outline", &Text::outline)
        .Field("outlineColor", &Text::outlineColor)
        .Operation<std::string>("SetText", &Text::SetText);
    // fillAmount has no Field entry; both the Property and the Operation go through SetFillAmount,
    // so neither route bypasses the setter.
    r.Class<Image, Graphic>("Image")
        .Field("sprite", &Image::sprite)
        .Field("type", &Image::type)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillClockwise", &Image::fillClockwise)
        .Field("preserveAspect", &Image::preserveAspect)
        .Property("fillAmount", &Image::fillAmount, &Image::SetFillAmount)
        .Operation<float>("SetFillAmount", &Image::SetFillAmount)
        .Operation<Sprite*>("SetSprite", &Image::SetSprite);

    // Only the Behaviour base is named; the PointerHandler side of the C++ class is not
    // registered. The press state is left out too, as it lasts only while a pointer holds the
    // control.
    r.Class<Selectable, Behaviour>("Selectable")
        .Field("interactable", &Selectable::interactable)
        .Field("normalColor", &Selectable::normalColor)
        .Field("pressedColor", &Selectable::pressedColor)
        .Field("disabledColor", &Selectable::disabledColor)
        .Operation<bool>("SetInteractable", &Selectable::SetInteractable);
    r.Class<Button, Selectable>("Button")
        .Field("onClick", &Button::onClick)
        .Operation("Click", &Button::Click);
    // The value Property uses the quiet setter, so writing it does not invoke onValueChanged,
    // while the SetValue Operation does when the value differs. The quiet setter also stores the
    // number unclamped, which makes the order of writes harmless: with the default range 0–1, a
    // value of 5 written first reads as 1, then as 5 once maxValue becomes 10.
    r.Class<Slider, Selectable>("Slider")
        .Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("wholeNumbers", &Slider::wholeNumbers)
        .Field("direction", &Slider::direction)
        .Field("fillRect", &Slider::fillRect)
        .Property("value", &Slider::value, &Slider::SetValueWithoutNotify)
        .Field("onValueChanged", &Slider::onValueChanged)
        .Operation<float>("SetValue", &Slider::SetValue)
        .Operation<float>("SetNormalizedValue", &Slider::SetNormalizedValue)
        .Operation<float>("SetMinValue", &Slider::SetMinValue)
        .Operation<float>("SetMaxValue", &Slider::SetMaxValue);
    // The same split as on Slider: writing isOn changes the state silently, SetIsOn notifies when
    // it changes. Click differs from both in that it flips the state only while the toggle can be
    // used.
    r.Class<Toggle, Selectable>("Toggle")
        .Property("isOn", &Toggle::isOn, &Toggle::SetIsOnWithoutNotify)
        .Field("onValueChanged", &Toggle::onValueChanged)
        .Operation<bool>("SetIsOn", &Toggle::SetIsOn)
        .Operation("Click", &Toggle::Click);

    // These are the settings and picture references only; the holding pointer, the scripted
    // deflection and the fade state are private and not registered. SetDirection is the registered
    // way to drive the stick, taking one vector where SetAxes needs two floats, and it passes
    // through the same clamping and dead zone. A direction set this way holds until changed, so a
    // caller has to send (0, 0) to let go.
    r.Class<Joystick, Behaviour>("Joystick")
        .Field("handleRange", &Joystick::handleRange)
        .Field("deadZone", &Joystick::deadZone)
        .Field("axisOptions", &Joystick::axisOptions)
        .Field("floating", &Joystick::floating)
        .Field("keyboardInput", &Joystick::keyboardInput)
        .Field("radius", &Joystick::radius)
        .Field("fadeTime", &Joystick::fadeTime)
        .Field("background", &Joystick::background)
        .Field("handle", &Joystick::handle)
        .Operation<const Vector2&>("SetDirection", &Joystick::SetDirection);

    // Another Record without a base, registered ahead of the display component that has the styles
    // field.
    r.Record<FloatingTextStyle>("FloatingTextStyle")
        .Field("name", &FloatingTextStyle::name)
        .Field("color", &FloatingTextStyle::color)
        .Field("fontSize", &FloatingTextStyle::fontSize)
        .Field("lifetime", &FloatingTextStyle::lifetime)
        .Field("riseSpeed", &FloatingTextStyle::riseSpeed)
        .Field("fadeOut", &FloatingTextStyle::fadeOut)
        .Field("offset", &FloatingTextStyle::offset)
        .Field("scale", &FloatingTextStyle::scale);
    r.Class<FloatingTextDisplay, Behaviour>("FloatingTextDisplay")
        .Field("styles", &FloatingTextDisplay::styles)
        .Operation("Clear", &FloatingTextDisplay::Clear);
}

}  // namespace bb
