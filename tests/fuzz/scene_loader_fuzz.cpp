// Fuzzes the JSON scene loader: any text either builds a scene or fails with a message.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_types.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/scene.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bb::TypeRegistry* registry = [] {
        auto* r = new bb::TypeRegistry();
        bb::fuzz::RegisterFuzzTypes(*r);
        bb::Log::SetMinimumLevel(bb::LogLevel::Error);
        bb::Log::SetSink([](const bb::LogLine&) {});
        return r;
    }();
    bb::AssetDatabase db(BB_FUZZ_CONTENT_DIR, *registry);
    bb::Runtime runtime;
    bb::Scene& scene = runtime.scenes().activeScene();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    bb::Result<> built = db.BuildSceneFromText(text, "fuzz.json", scene);
    if (!built) {
        if (built.error().empty() || scene.objectCount() != 0)
            __builtin_trap();
        return 0;
    }
    // A built scene runs: a frame, then every response list of the widgets fires once.
    runtime.Tick(0.02f);
    for (bb::fuzz::Widget* w : scene.FindObjectsOfType<bb::fuzz::Widget>(true)) {
        w->onCount.Invoke(1);
        w->onPoke.Invoke();
    }
    runtime.Tick(0.02f);
    return 0;
}
