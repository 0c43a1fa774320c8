// SocialSharing, SocialIcons and VisitURLByPlatform: share a picture or a capture of the screen
// through the share sheet, and open web links.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/routines/routine.h"

namespace bb {
class Image;
class TypeRegistry;
}  // namespace bb

class SocialSharing : public bb::Behaviour {
public:
    bb::Ref<bb::Image> screenshot_image;  // full-screen image showing the picture to share
    bool isTestScreenShot = false;        // share a plain capture of the screen instead

    static constexpr const char* kFileName = "shared img.png";
    static constexpr const char* kSubject = "Quillwort Games";

    void ShareBtn();
    bb::Routine TakeScreenshotAndShare();  // the picture share
    bb::Routine CaptureAndShare();         // the capture share

    // Writes a capture of the whole screen to the cache folder; the file, or empty on failure.
    static std::string CaptureScreenToCache();
};

class SocialIcons : public bb::Behaviour {
public:
    void OpenUrl(std::string url);
};

class VisitURLByPlatform : public bb::Behaviour {
public:
    struct OpenUrlByPlatform {
        std::string Platform;  // "Android", "iPhone" ...
        std::string UrlLink;
    };
    std::vector<OpenUrlByPlatform> _visitUrlByPlatforms;

    void Go();
    // The link of the first record for the platform; empty when none.
    static std::string GetUrlLink(const std::vector<OpenUrlByPlatform>& list,
                                  const std::string& platform);
};

void RegisterSocialSharing(bb::TypeRegistry& registry);
