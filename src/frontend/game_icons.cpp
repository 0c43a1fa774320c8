/*
 * Fills the interface painter's list of pictures: each entry pairs name words with a small
 * callback that builds the icon from coloured quads. Positions and sizes are fractions of a box
 * about one unit wide, centred on zero with y pointing up, and positive angles turn anticlockwise.
 * Later quads cover earlier ones, so the order inside a callback is part of the drawing; several
 * icons hide half of a shape that way. The order of the registrations matters too, because a
 * sprite name can contain the words of more than one picture. The callbacks capture nothing and
 * share only the face helper.
 */
#include "frontend/game_icons.h"

#include "platform/render/ui_painter.h"

namespace {

// Faces for the hen's moods.
void Face(bb::UiPicture& p, unsigned skin, bool angry, bool dizzy) {
    // The head fills the whole box and goes down first, since the features would vanish under it
    // otherwise.
    p.Quad({0.f, 0.f}, bb::Vector2(1.f), skin, bb::UiShape::Ellipse);
    if (dizzy) {
        // Dizzy is tested before angry and returns early, so it wins if both flags are set and the
        // ordinary eyes and mouths are never laid over the ring eyes.
        p.Quad({-0.18f, 0.1f}, bb::Vector2(0.2f), 0x3a2a1a, bb::UiShape::Ring, 0.05f);
        p.Quad({0.18f, 0.1f}, bb::Vector2(0.2f), 0x3a2a1a, bb::UiShape::Ring, 0.05f);
        p.Quad({0.f, -0.22f}, {0.22f, 0.16f}, 0x3a2a1a, bb::UiShape::Ellipse);
        return;
    }
    p.Quad({-0.18f, 0.1f}, {0.12f, 0.16f}, 0x3a2a1a, bb::UiShape::Ellipse);
    p.Quad({0.18f, 0.1f}, {0.12f, 0.16f}, 0x3a2a1a, bb::UiShape::Ellipse);
    if (angry) {
        // The left brow turns clockwise and the right one anticlockwise, so both inner ends dip
        // towards the nose. Swapping the signs would make the face look worried.
        p.Quad({-0.18f, 0.26f}, {0.26f, 0.06f}, 0x3a2a1a, bb::UiShape::Rect, 0.03f, -20.f);
        p.Quad({0.18f, 0.26f}, {0.26f, 0.06f}, 0x3a2a1a, bb::UiShape::Rect, 0.03f, 20.f);
        p.Quad({0.f, -0.22f}, {0.36f, 0.07f}, 0x3a2a1a, bb::UiShape::Rect, 0.035f);
    } else {
        // The smile is the lower half of a ring. The ring spans y -0.31 to -0.01, and the
        // skin-coloured patch after it covers everything above -0.17, leaving an upturned arc.
        p.Quad({0.f, -0.16f}, {0.46f, 0.3f}, 0x3a2a1a, bb::UiShape::Ring, 0.06f);
        // This must use the same colour as the head, or the patch shows as a box across the face.
        p.Quad({0.f, -0.04f}, {0.56f, 0.26f}, skin, bb::UiShape::Rect);
    }
}

}  // namespace

// Each call lists all the words for one picture. Put a picture with a more specific word ahead of
// one whose word can share the same sprite name.
void RegisterGameIcons() {
    // A star not (yet) earned: a dark slot with a faint rim; "star_empty" finds it first.
    bb::UiPainter::RegisterPicture({"empty", "unlit", "dark"}, [](bb::UiPicture& p) {
        // The last argument is opacity, so the slot lets some of the background through, while the
        // smaller star above it is solid.
        p.Quad({0.f, -0.03f}, bb::Vector2(1.f), 0x1c1a24, bb::UiShape::Star, 0.f, 0.f, 0.55f);
        p.Quad({0.f, 0.f}, bb::Vector2(0.86f), 0x5a5566, bb::UiShape::Star);
    });
    bb::UiPainter::RegisterPicture({"star"}, [](bb::UiPicture& p) {
        p.Quad({0.f, -0.03f}, bb::Vector2(1.f), 0xe0a020, bb::UiShape::Star);
        p.Quad({0.f, 0.f}, bb::Vector2(0.9f), 0xffd23f, bb::UiShape::Star);
    });
    bb::UiPainter::RegisterPicture({"heart", "life", "lives"}, [](bb::UiPicture& p) {
        p.Quad({0.f, 0.f}, bb::Vector2(1.f), 0xe8434f, bb::UiShape::Heart);
        p.Quad({-0.2f, 0.16f}, {0.18f, 0.12f}, 0xffffff, bb::UiShape::Ellipse, 0.f, 30.f, 0.6f);
    });
    bb::UiPainter::RegisterPicture({"coin", "money", "gold"}, [](bb::UiPicture& p) {
        // Stacked discs make the rim: a face 0.8 wide on a coin 1.0 wide leaves a band of 0.1 all
        // round. The thin ring repeats the rim colour.
        p.Quad({0.f, 0.f}, bb::Vector2(1.f), 0xe6a92a, bb::UiShape::Ellipse);
        p.Quad({0.f, 0.f}, bb::Vector2(0.8f), 0xf5c542, bb::UiShape::Ellipse);
        p.Quad({0.f, 0.f}, bb::Vector2(0.64f), 0xe6a92a, bb::UiShape::Ring, 0.05f);
        p.Quad({0.f, 0.f}, {0.12f, 0.36f}, 0xfff1b0, bb::UiShape::Rect, 0.05f);
    });
    bb::UiPainter::RegisterPicture({"egg"}, [](bb::UiPicture& p) {
        p.Quad({0.f, 0.f}, {0.76f, 1.f}, 0xd8cbb0, bb::UiShape::Ellipse);
        // The pale shell is smaller and sits 0.02 higher, so the darker egg shows 0.05 at the
        // bottom but only 0.01 at the top, which reads as shading.
        p.Quad({0.f, 0.02f}, {0.7f, 0.94f}, 0xfbf3e2, bb::UiShape::Ellipse);
        p.Quad({-0.14f, 0.2f}, {0.14f, 0.22f}, 0xffffff, bb::UiShape::Ellipse, 0.f, -20.f);
    });
    bb::UiPainter::RegisterPicture({"chick", "chicken", "hen"}, [](bb::UiPicture& p) {
        p.Quad({0.f, -0.08f}, {0.92f, 0.84f}, 0xffd93b, bb::UiShape::Ellipse);
        p.Quad({0.f, 0.3f}, {0.16f, 0.2f}, 0xffb627, bb::UiShape::Ellipse);
        p.Quad({-0.16f, 0.02f}, bb::Vector2(0.12f), 0x2b2622, bb::UiShape::Ellipse);
        p.Quad({0.16f, 0.02f}, bb::Vector2(0.12f), 0x2b2622, bb::UiShape::Ellipse);
        // A triangle points up when unrotated, so 180 degrees turns the beak downwards.
        p.Quad({0.f, -0.16f}, {0.2f, 0.16f}, 0xf28c28, bb::UiShape::Triangle, 0.f, 180.f);
    });
    bb::UiPainter::RegisterPicture({"happy", "smile"},
                                   [](bb::UiPicture& p) { Face(p, 0xffd23f, false, false); });
    bb::UiPainter::RegisterPicture({"angry", "mad", "attack"},
                                   [](bb::UiPicture& p) { Face(p, 0xf06a4f, true, false); });
    bb::UiPainter::RegisterPicture({"dizzy", "sleep", "stun"},
                                   [](bb::UiPicture& p) { Face(p, 0xb9a7e8, false, true); });
    bb::UiPainter::RegisterPicture({"close", "cross", "exit", "cancel"}, [](bb::UiPicture& p) {
        p.Quad({0.f, 0.f}, bb::Vector2(1.f), 0xe8434f, bb::UiShape::Ellipse);
        // For a rectangle the fifth argument rounds the corners. At 0.07, half of the 0.14
        // thickness, the ends become full semicircles.
        p.Quad({0.f, 0.f}, {0.56f, 0.14f}, 0xffffff, bb::UiShape::Rect, 0.07f, 45.f);
        p.Quad({0.f, 0.f}, {0.56f, 0.14f}, 0xffffff, bb::UiShape::Rect, 0.07f, -45.f);
    });
    bb::UiPainter::RegisterPicture({"pause"}, [](bb::UiPicture& p) {
        p.Quad({-0.17f, 0.f}, {0.2f, 0.7f}, 0xffffff, bb::UiShape::Rect, 0.06f);
        p.Quad({0.17f, 0.f}, {0.2f, 0.7f}, 0xffffff, bb::UiShape::Rect, 0.06f);
    });
    bb::UiPainter::RegisterPicture({"back", "left", "previous", "prev"}, [](bb::UiPicture& p) {
        // The size applies before the turn: 0.8 is the base, which ends up vertical, and 0.7 is
        // the length from base to tip. The small shift towards the tip balances the heavier base.
        p.Quad({-0.04f, 0.f}, {0.8f, 0.7f}, 0xffffff, bb::UiShape::Triangle, 0.f, 90.f);
    });
    bb::UiPainter::RegisterPicture(
        {"arrow", "play", "next", "triangle", "right"}, [](bb::UiPicture& p) {
            p.Quad({0.04f, 0.f}, {0.8f, 0.7f}, 0xffffff, bb::UiShape::Triangle, 0.f, -90.f);
        });
    bb::UiPainter::RegisterPicture({"check", "tick", "done"}, [](bb::UiPicture& p) {
        // The two strokes have to meet at the bottom of the tick. The short one ends near (-0.03,
        // -0.19) and the long one starts near (-0.09, -0.21), so their rounded ends overlap;
        // changing an angle or length means moving the centres as well.
        p.Quad({-0.16f, -0.06f}, {0.36f, 0.14f}, 0x6fd14f, bb::UiShape::Rect, 0.07f, -45.f);
        p.Quad({0.12f, 0.04f}, {0.66f, 0.14f}, 0x6fd14f, bb::UiShape::Rect, 0.07f, 50.f);
    });
    bb::UiPainter::RegisterPicture({"lock"}, [](bb::UiPicture& p) {
        // The shackle is a whole ring reaching down to y -0.1. The body, drawn next, rises to 0.14
        // and hides its lower part, leaving an arch.
        p.Quad({0.f, 0.2f}, {0.56f, 0.6f}, 0x9aa0a8, bb::UiShape::Ring, 0.1f);
        p.Quad({0.f, -0.16f}, {0.76f, 0.6f}, 0xf2b632, bb::UiShape::Rect, 0.1f);
        p.Quad({0.f, -0.14f}, {0.12f, 0.2f}, 0x6e4a12, bb::UiShape::Rect, 0.05f);
    });
    bb::UiPainter::RegisterPicture({"gear", "setting", "option", "cog"}, [](bb::UiPicture& p) {
        // Four bars through the middle make eight teeth with clear gaps between them.
        for (int i = 0; i < 4; ++i)
            p.Quad({0.f, 0.f}, {0.2f, 1.f}, 0xd0d4da, bb::UiShape::Rect, 0.04f, i * 45.f);
        // The disc has a radius of 0.39 against bars reaching 0.5, so about 0.11 of each bar end
        // is left as a tooth.
        p.Quad({0.f, 0.f}, bb::Vector2(0.78f), 0xd0d4da, bb::UiShape::Ellipse);
        p.Quad({0.f, 0.f}, bb::Vector2(0.32f), 0x5a5f68, bb::UiShape::Ellipse);
    });
    bb::UiPainter::RegisterPicture(
        {"sound", "music", "speaker", "audio", "volume"}, [](bb::UiPicture& p) {
            p.Quad({-0.28f, 0.f}, {0.22f, 0.34f}, 0xffffff, bb::UiShape::Rect, 0.04f);
            // Turned to point left, the triangle is 0.7 tall at its right edge and narrows into
            // the magnet block, forming the cone. The two bars after it stand for sound waves,
            // growing with distance.
            p.Quad({-0.12f, 0.f}, {0.7f, 0.36f}, 0xffffff, bb::UiShape::Triangle, 0.f, 90.f);
            p.Quad({0.2f, 0.f}, {0.08f, 0.34f}, 0xffffff, bb::UiShape::Rect, 0.04f);
            p.Quad({0.36f, 0.f}, {0.08f, 0.6f}, 0xffffff, bb::UiShape::Rect, 0.04f);
        });
    bb::UiPainter::RegisterPicture({"shield", "protect"}, [](bb::UiPicture& p) {
        p.Quad({0.f, 0.16f}, {0.84f, 0.5f}, 0x3d7be0, bb::UiShape::Rect, 0.1f);
        // The point reaches up to y -0.07 and the block above reaches down to -0.09, an overlap of
        // 0.02 that keeps a seam from showing between them.
        p.Quad({0.f, -0.3f}, {0.84f, 0.46f}, 0x3d7be0, bb::UiShape::Triangle, 0.f, 180.f);
        p.Quad({0.f, 0.02f}, {0.12f, 0.6f}, 0xe3e9f2, bb::UiShape::Rect, 0.04f);
        p.Quad({0.f, 0.16f}, {0.46f, 0.12f}, 0xe3e9f2, bb::UiShape::Rect, 0.04f);
    });
    bb::UiPainter::RegisterPicture(
        {"bolt", "speed", "lightning", "boost", "fast"}, [](bb::UiPicture& p) {
            p.Quad({0.1f, 0.22f}, {0.24f, 0.56f}, 0xffd23f, bb::UiShape::Rect, 0.03f, -25.f);
            p.Quad({0.f, 0.f}, {0.18f, 0.5f}, 0xffd23f, bb::UiShape::Rect, 0.03f, 70.f);
            // An angle of 155 is the upper bar's -25 plus a half turn, so the tip runs along the
            // same slant, down and to the left.
            p.Quad({-0.1f, -0.26f}, {0.32f, 0.56f}, 0xffd23f, bb::UiShape::Triangle, 0.f, 155.f);
        });
    bb::UiPainter::RegisterPicture({"pan", "frying", "fryingpan"}, [](bb::UiPicture& p) {
        // The handle comes before the pan so that its inner end is hidden under the disc.
        p.Quad({0.24f, -0.24f}, {0.16f, 0.56f}, 0x8a5530, bb::UiShape::Rect, 0.06f, 45.f);
        p.Quad({-0.1f, 0.1f}, bb::Vector2(0.76f), 0x34343c, bb::UiShape::Ellipse);
        p.Quad({-0.1f, 0.1f}, bb::Vector2(0.6f), 0x6a6a74, bb::UiShape::Ellipse);
    });
    bb::UiPainter::RegisterPicture({"gift", "mystery", "present", "box"}, [](bb::UiPicture& p) {
        p.Quad({0.f, -0.08f}, {0.84f, 0.72f}, 0x8e44ad, bb::UiShape::Rect, 0.06f);
        p.Quad({0.f, -0.08f}, {0.16f, 0.72f}, 0xf5c542, bb::UiShape::Rect);
        p.Quad({0.f, 0.1f}, {0.84f, 0.14f}, 0xf5c542, bb::UiShape::Rect);
        // The loops tilt in opposite directions and rest on the top edge of the box, at y 0.28.
        p.Quad({-0.14f, 0.38f}, {0.3f, 0.2f}, 0xf5c542, bb::UiShape::Ring, 0.06f, 20.f);
        p.Quad({0.14f, 0.38f}, {0.3f, 0.2f}, 0xf5c542, bb::UiShape::Ring, 0.06f, -20.f);
    });
    bb::UiPainter::RegisterPicture({"clock", "timer", "time"}, [](bb::UiPicture& p) {
        p.Quad({0.f, 0.f}, bb::Vector2(1.f), 0xffffff, bb::UiShape::Ellipse);
        p.Quad({0.f, 0.f}, bb::Vector2(1.f), 0x3a3f4a, bb::UiShape::Ring, 0.08f);
        // The longer hand points up and the shorter one right, so the clock reads three.
        p.Quad({0.f, 0.14f}, {0.08f, 0.32f}, 0x3a3f4a, bb::UiShape::Rect, 0.04f);
        p.Quad({0.1f, 0.f}, {0.26f, 0.08f}, 0x3a3f4a, bb::UiShape::Rect, 0.04f);
    });
    bb::UiPainter::RegisterPicture({"home", "farm", "house", "barn"}, [](bb::UiPicture& p) {
        p.Quad({0.f, 0.26f}, {0.96f, 0.46f}, 0x9b3f2e, bb::UiShape::Triangle);
        // Walls and roof overlap by 0.02 as well, and the door shares the walls' bottom edge at y
        // -0.45.
        p.Quad({0.f, -0.2f}, {0.7f, 0.5f}, 0xd05a3f, bb::UiShape::Rect, 0.03f);
        p.Quad({0.f, -0.28f}, {0.2f, 0.34f}, 0x3a2418, bb::UiShape::Rect, 0.03f);
    });
}
