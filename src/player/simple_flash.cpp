/*
 * Tints a renderer red, waits, then restores the colour that Start saved, so Start has to run
 * before the first flash.
 */
#include "player/simple_flash.h"

#include "platform/core/runtime.h"
#include "platform/reflect/type_registry.h"
#include "platform/render/renderer.h"

void SimpleFlash::Start() {
    // The search result replaces whatever objMesh held before.
    objMesh = GetComponentInChildren<bb::Renderer>(true);
    if (objMesh)
        origColour = objMesh->color();
}

void SimpleFlash::StartFlash() {
    StartRoutine(DamageFlash());
}

bb::Routine SimpleFlash::DamageFlash() {
    if (objMesh)
        objMesh->SetColor({1.f, 0.f, 0.f, 1.f});
    // The renderer may be destroyed during the wait, hence the second test.
    co_await bb::WaitForSeconds{flashTime};
    if (objMesh)
        objMesh->SetColor(origColour);
}

void RegisterSimpleFlash(bb::TypeRegistry& r) {
    r.Class<SimpleFlash, bb::Behaviour>("SimpleFlash")
        .Field("objMesh", &SimpleFlash::objMesh)
        .Field("origColour", &SimpleFlash::origColour)
        .Field("flashTime", &SimpleFlash::flashTime)
        .Operation("StartFlash", &SimpleFlash::StartFlash);
}
