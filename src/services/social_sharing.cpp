/*
 * Shares a picture of the screen through the share service and opens web links. ShareBtn starts
 * one of two routines; both wait for the end of a frame, let CaptureScreenToCache write a PNG, and
 * stop without sharing when it returns an empty path. Both write to the same fixed file name in
 * the cache folder. The link part opens a given URL, or looks one up for the running platform.
 */
#include "services/social_sharing.h"

#include <filesystem>

#include "data/singleton_data_asset.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/runtime.h"
#include "platform/reflect/type_registry.h"
#include "platform/render/render_system.h"
#include "platform/render/screen.h"
#include "platform/services/app_services.h"
#include "platform/services/services.h"
#include "platform/ui/image.h"
#include "platform/ui/sprite.h"

void SocialSharing::ShareBtn() {
    if (isTestScreenShot)
        StartRoutine(CaptureAndShare());
    else
        StartRoutine(TakeScreenshotAndShare());
}

std::string SocialSharing::CaptureScreenToCache() {
    // HasCurrent is asked before Current, so having no runtime at all gives null and ends in the
    // same error as a runtime without a render system.
    bb::RenderSystem* render =
        bb::Runtime::HasCurrent() ? bb::Runtime::Current().GetSystem<bb::RenderSystem>() : nullptr;
    if (!render) {
        bb::Log::Error("Share: nothing draws the screen, so there is no picture to share");
        return "";
    }
    const std::filesystem::path folder = bb::AppServices::TemporaryCachePath();
    std::error_code ec;
    // The error_code overload does not throw on a filesystem error. The code is not read here: a
    // folder that could not be made is left for the write below to report.
    std::filesystem::create_directories(folder, ec);
    const std::string path = (folder / kFileName).string();
    std::string why;
    if (!render->CaptureToPng(path, bb::Screen::width(), bb::Screen::height(), &why)) {
        bb::Log::Error("Share: cannot write " + path + " (" + why + ")");
        return "";
    }
    return path;
}

bb::Routine SocialSharing::TakeScreenshotAndShare() {
    bb::Image* image = screenshot_image.get();
    if (image) {
        // The picture is put on screen and the screen is then captured, so the shared file is a
        // capture at screen size and not the sprite itself.
        image->gameObject()->SetActive(true);
        const std::string name = "ScreenShots/shot " + std::to_string(bb::Random::Range(0, 4));
        bb::Sprite* picture = nullptr;
        if (bb::AssetDatabase* db = SingletonDataAssetSource::Current()) {
            bb::Result<bb::Sprite*> loaded = db->Load<bb::Sprite>(name);
            if (loaded)
                picture = loaded.value();
            else
                bb::Log::Error("Share: no picture '" + name + "' (" + loaded.error() + ")");
        }
        // When there is no asset database or the load failed, picture is still null here: the
        // image loses its former sprite and the share goes on.
        image->SetSprite(picture);
    }
    // The waits give the image just activated time to be drawn; a capture taken at once could
    // still show the screen without it.
    co_await bb::NextFrame{};
    co_await bb::NextFrame{};
    co_await bb::EndOfFrame{};
    const std::string file = CaptureScreenToCache();
    // The reference is read again because the image may have gone during the waits. Hiding comes
    // before the check for an empty path, so a failed capture does not leave the picture covering
    // the screen.
    if (bb::Image* shown = screenshot_image.get())
        shown->gameObject()->SetActive(false);
    if (file.empty())
        co_return;
    bb::Services::Share().Share(
        {{file},
         kSubject,
         "Get our fan Games here: " + bb::Services::Settings().developerPageLink,
         ""});
}

bb::Routine SocialSharing::CaptureAndShare() {
    co_await bb::EndOfFrame{};
    const std::string file = CaptureScreenToCache();
    if (file.empty())
        co_return;
    // The link travels in its own field here, while the picture share puts its link in the text
    // and leaves that field empty. The callback only logs the result.
    bb::Services::Share().Share({{file},
                                 kSubject,
                                 "Join the Fun, Get the game from here!",
                                 bb::Services::Settings().shareLink},
                                [](bb::ShareResult result, const std::string& target) {
                                    bb::Log::Info(std::string("Share result: ") +
                                                  bb::NameOf(result) + ", selected app: " + target);
                                });
}

void SocialIcons::OpenUrl(std::string url) {
    bb::AppServices::OpenUrl(url);
}

// Names are compared exactly, so "android" does not match a record for "Android". A matching
// record with an empty link ends the search too, and Go then treats it like no match.
std::string VisitURLByPlatform::GetUrlLink(const std::vector<OpenUrlByPlatform>& list,
                                           const std::string& platform) {
    for (const OpenUrlByPlatform& record : list)
        if (record.Platform == platform)
            return record.UrlLink;
    return "";
}

void VisitURLByPlatform::Go() {
    const std::string platform = bb::AppServices::Platform();
    const std::string link = GetUrlLink(_visitUrlByPlatforms, platform);
    if (link.empty()) {
        bb::Log::Info("No link for the platform " + platform);
        return;
    }
    bb::AppServices::OpenUrl(link);
}

void RegisterSocialSharing(bb::TypeRegistry& r) {
    r.Class<SocialSharing, bb::Behaviour>("SocialSharing")
        .Field("screenshot_image", &SocialSharing::screenshot_image)
        .Field("isTestScreenShot", &SocialSharing::isTestScreenShot)
        .Operation("ShareBtn", &SocialSharing::ShareBtn);
    r.Class<SocialIcons, bb::Behaviour>("SocialIcons").Operation("OpenUrl", &SocialIcons::OpenUrl);
    r.Record<VisitURLByPlatform::OpenUrlByPlatform>("OpenUrlByPlatform")
        .Field("Platform", &VisitURLByPlatform::OpenUrlByPlatform::Platform)
        .Field("UrlLink", &VisitURLByPlatform::OpenUrlByPlatform::UrlLink);
    r.Class<VisitURLByPlatform, bb::Behaviour>("VisitURLByPlatform")
        .Field("_visitUrlByPlatforms", &VisitURLByPlatform::_visitUrlByPlatforms)
        .Operation("Go", &VisitURLByPlatform::Go);
}
