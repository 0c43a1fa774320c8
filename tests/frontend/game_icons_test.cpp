// The game's icons: the sprite names its scenes use draw their pictures, not the plain
// rectangle the interface falls back to.
#include <gtest/gtest.h>

#include "frontend/game_icons.h"
#include "platform/render/ui_painter.h"

namespace {

// Draws registered sprite names into a fresh draw list each and compares the first shape and the
// number of quads with a table, so a name that falls back to the plain rectangle is caught.
TEST(GameIconsTest, TheScenesSpriteNamesDrawTheirPictures) {
    RegisterGameIcons();
    struct Case {
        const char* name;
        bb::UiShape firstShape;
        std::size_t quads;
    };
    // Several pictures also begin with a Rect, so for them it is the quad count that tells the
    // picture apart.
    const Case cases[] = {
        {"star", bb::UiShape::Star, 2},          {"star_empty", bb::UiShape::Star, 2},
        {"heart", bb::UiShape::Heart, 2},        {"coin", bb::UiShape::Ellipse, 4},
        {"egg", bb::UiShape::Ellipse, 3},        {"shield", bb::UiShape::Rect, 4},
        {"speed", bb::UiShape::Rect, 3},         {"pan", bb::UiShape::Rect, 3},
        {"mood_dizzy", bb::UiShape::Ellipse, 4}, {"Mystery", bb::UiShape::Rect, 5},
        {"PauseButton", bb::UiShape::Rect, 2},   {"fryingPan", bb::UiShape::Rect, 3},
    };
    bb::UiPainter painter;
    for (const Case& c : cases) {
        bb::UiDrawList list;
        painter.DrawSprite(list, c.name, {0, 0, 100, 100}, bb::Color::White());
        ASSERT_FALSE(list.vertices.empty()) << c.name;
        // The shape travels as a float in the w component of the vertex, hence the cast through
        // int.
        EXPECT_EQ(static_cast<bb::UiShape>(static_cast<int>(list.vertices[0].shape.w)),
                  c.firstShape)
            << c.name;
        // A quad is two triangles of three vertices, so the star's 2 quads give 12 vertices.
        EXPECT_EQ(list.vertices.size(), c.quads * 6) << c.name;
    }
}

}  // namespace
