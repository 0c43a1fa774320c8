// Navigation types through the registry: designers set agent and surface fields by name, bind
// the operations, and instantiated copies keep the fields.
#include <gtest/gtest.h>

#include "nav_fixture.h"
#include "platform/navigation/navigation_types.h"
#include "platform/reflect/type_registry.h"

namespace bb {
namespace {

// Adds a registry filled with the core and navigation types to the navigation field. The test
// framework creates a new fixture for every test, so registrations do not carry over.
class NavigationTypesTest : public NavFixture {
protected:
    NavigationTypesTest() {
        RegisterCoreTypes(reg);
        RegisterNavigationTypes(reg);
    }
    TypeRegistry reg;
};

TEST_F(NavigationTypesTest, FieldsAndOperationsWorkByNameAndCopiesKeepThem) {
    Ground({0, 0, 0}, {20, 1, 20});
    ASSERT_TRUE(reg.SetField(*Surface(), "agentRadius", Value(0.3f)));
    ASSERT_TRUE(reg.Call(*Surface(), "BuildNavMesh"));
    EXPECT_TRUE(nav.hasNavMesh());

    NavAgent* agent = Agent({-5, 0, 0});
    ASSERT_TRUE(reg.SetField(*agent, "avoidance", Value("None")));
    // An integer given to a float field is converted; the copy below is expected to hold 2.f.
    ASSERT_TRUE(reg.SetField(*agent, "speed", Value(2)));
    ASSERT_TRUE(reg.SetField(*agent, "stoppingDistance", Value(0.5f)));
    // An unknown enum name and text for a number are both refused, and the earlier values stay:
    // the copy made below still has None and 2.
    EXPECT_FALSE(reg.SetField(*agent, "avoidance", Value("Sloppy")));
    EXPECT_FALSE(reg.SetField(*agent, "speed", Value("fast")));
    ASSERT_TRUE(reg.Call(*agent, "SetDestination", Value(Vector3(5, 0, 0))));

    GameObject* copy = rt.Instantiate(*agent->gameObject(), {-5, 0, 4}, Identity());
    NavAgent* twin = copy->GetComponent<NavAgent>();
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->avoidance, NavAvoidance::None);
    EXPECT_EQ(twin->speed, 2.f);
    EXPECT_EQ(twin->stoppingDistance, 0.5f);
    EXPECT_TRUE(twin->isOnNavMesh());

    Run(1.f);
    // With an even ramp to 2 units/s, the first quarter second covers 0.25 units and the other
    // three quarters 1.5, together 1.75.
    EXPECT_NEAR(agent->transform()->position().x, -5.f + 1.75f, 0.2f)
        << "the speed set by name: 2 units/s, reached after a quarter second";
    EXPECT_LT(FlatDistance(twin->transform()->position(), {-5, 0, 4}), 0.01f)
        << "no destination copied";
}

}  // namespace
}  // namespace bb
