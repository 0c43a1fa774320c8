// The field spawner's places: inside their ranges, clear of colliders, and an honest "none" on a
// full field.
#include <cmath>

#include "field.h"
#include "level/spawn_objects.h"
#include "platform/core/log.h"

namespace {

// Samples the spawner's random places many times and checks each against its range. Block fills
// parts of the field with solid boxes, which leaves SpawnSs a known remainder to choose from.
// RandomPos and RandomObstaclesPos are checked for their ranges alone.
class SpawnObjectsTest : public Field {
protected:
    SpawnObjects* MakeSpawner() {
        auto* s = bb::ActiveScene().CreateGameObject("Spawner")->AddComponent<SpawnObjects>();
        s->yOffset = 0.5f;
        return s;
    }
    // A solid box covering x in [x0, x1] and z in [z0, z1] at the spawner's height.
    void Block(float x0, float x1, float z0, float z1) {
        bb::GameObject* go = bb::ActiveScene().CreateGameObject("Block");
        // Turns edges into a centre and a size: x from -5 to 10 becomes centre 2.5 and width 15.
        // The box is 1 high around 0.5, the height set by yOffset.
        go->transform()->SetPosition({(x0 + x1) / 2.f, 0.5f, (z0 + z1) / 2.f});
        go->AddComponent<bb::BoxCollider>()->SetSize({x1 - x0, 1.f, z1 - z0});
    }
    static bool WholeNumber(float v) { return v == std::floor(v); }
};

TEST_F(SpawnObjectsTest, FreePlacesAreWholeNumberedInsideTheFieldAndClearOfColliders) {
    SpawnObjects* spawner = MakeSpawner();
    // Taken up to x = 10, so 11 is the lowest free whole number; the upper limits 24 and 30 are
    // themselves excluded.
    Block(-5.f, 10.f, -25.f, 31.f);  // the western part of the field is taken
    for (int i = 0; i < 200; ++i) {
        std::optional<bb::Vector3> p = spawner->SpawnSs();
        ASSERT_TRUE(p);
        EXPECT_TRUE(WholeNumber(p->x) && WholeNumber(p->z));
        EXPECT_GE(p->x, 11.f);
        EXPECT_LT(p->x, 24.f);
        EXPECT_GE(p->z, -24.f);
        EXPECT_LT(p->z, 30.f);
        EXPECT_FLOAT_EQ(p->y, 0.5f);
        EXPECT_FALSE(bb::Physics::CheckSphere(*p, spawner->colliderRadius));
    }
}

TEST_F(SpawnObjectsTest, FindsTheLastFreePlaceAndReportsAFullField) {
    SpawnObjects* spawner = MakeSpawner();
    // Everything but (23, 29), the far corner.
    Block(-5.f, 22.5f, -25.f, 31.f);
    // The first box leaves the column x = 23, and this one fills it up to z = 28.5, so z = 29
    // remains.
    Block(22.5f, 25.f, -25.f, 28.5f);
    // A single call has to find the one place left.
    std::optional<bb::Vector3> last = spawner->SpawnSs();
    ASSERT_TRUE(last);
    EXPECT_EQ(*last, bb::Vector3(23.f, 0.5f, 29.f));

    Block(22.5f, 25.f, 28.5f, 31.f);
    bb::LogCapture log;
    EXPECT_FALSE(spawner->SpawnSs());
    EXPECT_TRUE(log.Contains("no free place"));
}

TEST_F(SpawnObjectsTest, PickersStayInTheirRanges) {
    SpawnObjects* spawner = MakeSpawner();
    spawner->xNegative = -2.f;
    spawner->xPositive = 3.f;
    spawner->zNegative = 1.f;
    spawner->zPositive = 1.5f;
    bb::GameObject* ground = bb::ActiveScene().CreateGameObject("Ground");
    ground->transform()->SetPosition({0.f, 2.f, 0.f});
    // RandomPos adds yOffset to this height, 2 + 0.5 = 2.5, while RandomObstaclesPos stays at 0.5
    // and keeps to the whole field whatever the four limits say.
    spawner->yPos = ground->transform();
    for (int i = 0; i < 100; ++i) {
        const bb::Vector3 r = spawner->RandomPos();
        EXPECT_TRUE(r.x >= -2.f && r.x <= 3.f && r.z >= 1.f && r.z <= 1.5f);
        EXPECT_FLOAT_EQ(r.y, 2.5f);
        const bb::Vector3 o = spawner->RandomObstaclesPos();
        EXPECT_TRUE(WholeNumber(o.x) && o.x >= -4.f && o.x < 24.f);
        EXPECT_TRUE(WholeNumber(o.z) && o.z >= -24.f && o.z < 30.f);
        EXPECT_FLOAT_EQ(o.y, 0.5f);
    }
}

}  // namespace
