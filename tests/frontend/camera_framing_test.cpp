// The level camera framed from the field's size: the whole width of every shipped level shows in
// portrait, under the HUD, at the start and wherever the player goes, with the player never at
// the edge of the view.
#include <gtest/gtest.h>

#include "frontend/camera_framing.h"
#include "frontend/follow_player.h"
#include "level/level_generator.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "support/play_scene.h"

namespace {

struct View {
    float minX, maxX, minY, maxY;  // viewport fractions of the points looked at
};

View Extent(const bb::Camera& camera, const std::vector<bb::Vector3>& points) {
    View v{1e9f, -1e9f, 1e9f, -1e9f};
    for (const bb::Vector3& p : points) {
        const bb::Vector3 s = camera.WorldToViewportPoint(p);
        EXPECT_GT(s.z, 0.f) << "in front of the camera";
        v.minX = std::min(v.minX, s.x);
        v.maxX = std::max(v.maxX, s.x);
        v.minY = std::min(v.minY, s.y);
        v.maxY = std::max(v.maxY, s.y);
    }
    return v;
}

TEST(CameraFramingTest, EveryShippedLevelShowsItsWholeWidthAndKeepsThePlayerAwayFromTheEdges) {
    const int levels = [] {
        PlayScene probe(0);
        return static_cast<int>(probe.gm().gameLevel.size());
    }();
    ASSERT_GE(levels, 9);
    for (int level = 0; level < levels; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        PlayScene s(level);
        s.Tick();
        bb::Camera* camera = bb::Camera::main();
        ASSERT_NE(camera, nullptr);
        camera->SetPixelSize(bb::Screen::width(), bb::Screen::height());
        const CameraFraming* framing = camera->GetComponent<CameraFraming>();
        ASSERT_NE(framing, nullptr);
        const LevelGenerator& gen = *LevelGenerator::instance;
        const float half = gen.width * 0.5f;
        // The fence's outer corners, on the ground and at fence height.
        std::vector<bb::Vector3> corners;
        for (float x : {-half, gen.b + half})
            for (float z : {-half, gen.l + half})
                for (float y : {0.f, 1.f}) corners.push_back({x, y, z});
        auto check = [&](const char* when) {
            const View v = Extent(*camera, corners);
            EXPECT_GE(v.minX, 0.f) << when;
            EXPECT_LE(v.maxX, 1.f) << when;
            EXPECT_GE(v.minY, 0.f) << when;
            EXPECT_LE(v.maxY, framing->topScreenY + 0.01f) << when << ": under the HUD";
            EXPECT_GT(v.maxX - v.minX, 0.85f) << when << ": the field fills the width";
        };
        check("at the start");
        s.Start();
        const bb::Vector3 startAt = s.player().transform()->position();
        for (float x : {0.f, gen.b})
            for (float z : {0.f, gen.l}) {
                s.player().transform()->SetPosition({x, startAt.y, z});
                s.Run(2.f);  // the follow step settles
                check("with the player in a corner");
                const bb::Vector3 p = camera->WorldToViewportPoint(
                    s.player().transform()->position() + bb::Vector3(0, 1, 0));
                EXPECT_GT(p.x, 0.05f);
                EXPECT_LT(p.x, 0.95f);
                EXPECT_GT(p.y, 0.08f);
                EXPECT_LT(p.y, framing->topScreenY - 0.05f);
            }
        // A tilted view, not straight down.
        EXPECT_LT(camera->transform()->eulerAngles().x, 75.f);
    }
}

TEST(CameraFramingTest, TurnedToLandscapeMidLevelTheWholeFieldShowsUnderTheHud) {
    // A small, a middling and the largest field.
    for (int level : {0, 6, 12}) {
        SCOPED_TRACE("level " + std::to_string(level));
        PlayScene s(level);
        s.Tick();
        s.Start();
        s.Run(0.5f);
        bb::Camera* camera = bb::Camera::main();
        ASSERT_NE(camera, nullptr);
        const CameraFraming* framing = camera->GetComponent<CameraFraming>();
        const LevelGenerator& gen = *LevelGenerator::instance;
        const float half = gen.width * 0.5f;
        std::vector<bb::Vector3> corners;
        for (float x : {-half, gen.b + half})
            for (float z : {-half, gen.l + half})
                for (float y : {0.f, 1.f}) corners.push_back({x, y, z});
        for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{1024, 768}}) {
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
            bb::Screen::SetSize(w, h);
            camera->SetPixelSize(w, h);
            s.Run(1.f);  // the phone turned; the follow step settles
            const View v = Extent(*camera, corners);
            EXPECT_GE(v.minX, 0.f);
            EXPECT_LE(v.maxX, 1.f);
            EXPECT_GE(v.minY, 0.f);
            EXPECT_LE(v.maxY, framing->topScreenY + 0.01f) << "under the HUD";
            // Not a small patch: the field spans most of the view one way or the other.
            EXPECT_GT(std::max(v.maxX - v.minX, (v.maxY - v.minY) / framing->topScreenY), 0.8f);
        }
        bb::Screen::SetSize(1080, 1920);
    }
}

}  // namespace
