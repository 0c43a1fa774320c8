// LoadStep: loads all or nothing. What a content builder made is moved into the database only
// when the whole load succeeded; on any failure nothing of it is kept and the error is returned.
#pragma once

#include <exception>
#include <string>
#include <string_view>

#include "platform/content/content_builder.h"
#include "platform/reflect/result.h"

namespace bb {

class Scene;

namespace content_detail {

class LoadStep {
public:
    // Runs body(builder), which returns what was asked for; keeps everything it made on success.
    template <typename T, typename F>
    static Result<T*> Run(AssetDatabase& db, F&& body) {
        ContentBuilder builder(db);
        try {
            T* made = body(builder);
            Commit(builder, db);
            return made;
        } catch (const LoadFailure& e) {
            return Fail(e.message);
        } catch (const std::exception& e) {
            return Fail(std::string("content could not be loaded: ") + e.what());
        }
    }

    // Builds a scene file's objects into scene and activates them; on failure destroys every
    // object it made there and keeps none of the assets it loaded.
    static Result<> BuildScene(AssetDatabase& db, std::string_view text, const std::string& file,
                               Scene& scene);

    // Moves what the builder made into the database, then tells each new asset it is loaded.
    static void Commit(ContentBuilder& builder, AssetDatabase& db);
};

}  // namespace content_detail
}  // namespace bb
