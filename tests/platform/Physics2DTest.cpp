/*
 * Places colliders in a scene and casts rays with Physics2D::RaycastAll, comparing the names of
 * the objects hit and their order. A ray with a zero direction serves as a test of a single point.
 * The cases cover distance and order, rotation and scale, and the filters by layer and by active
 * state.
 */
#include "platform/scene/Physics2D.h"
#include "platform/scene/SceneObject.h"
#include "support/EngineTest.h"

namespace {

using namespace Platform;
using testing::ElementsAre;
using testing::IsEmpty;

using Physics2DTest = Testing::EngineTest;

std::vector<std::string> NamesOf(const std::vector<RaycastHit2D>& hits) {
    std::vector<std::string> names;
    for (const RaycastHit2D& hit : hits) names.push_back(hit.collider->sceneObject()->name());
    return names;
}

TEST_F(Physics2DTest, ARayFindsTheCollidersAlongItNearestFirst) {
    // The farther object is created first, so the order of creation cannot pass for the order by
    // distance.
    const auto far = SceneObject::Create("Far");
    far->AddComponent<CircleCollider2D>();
    far->transform()->position({10, 0, 0});
    const auto near = SceneObject::Create("Near");
    near->AddComponent<BoxCollider2D>()->size = {2, 4};
    near->transform()->position({4, 1, 0});
    SceneObject::Create("Aside")->AddComponent<CircleCollider2D>()->offset = {0, 5};

    // The box spans x 3 to 5 and y -1 to 3, so the ray enters it at 3. The direction has length 2,
    // yet distances come in scene units, not in multiples of it. The limit of 2.9 below stops just
    // short of the box.
    const auto hits = Physics2D::RaycastAll({0, 0}, {2, 0});
    EXPECT_THAT(NamesOf(hits), ElementsAre("Near", "Far"));
    EXPECT_FLOAT_EQ(hits[0].distance, 3);
    EXPECT_FLOAT_EQ(hits[1].point.x, 9.5f);
    EXPECT_THAT(NamesOf(Physics2D::RaycastAll({0, 0}, {1, 0}, 2.9f)), IsEmpty());
    EXPECT_THAT(NamesOf(Physics2D::RaycastAll({0, 0}, {-1, 0})), IsEmpty());
}

TEST_F(Physics2DTest, ShapesTurnAndScaleWithTheirObjects) {
    const auto plank = SceneObject::Create("Plank");
    plank->AddComponent<BoxCollider2D>()->size = {4, 0.5f};
    plank->transform()->localRotation = FromEuler({0, 0, 90});
    const auto ball = SceneObject::Create("Ball");
    ball->AddComponent<CircleCollider2D>()->radius = 1;
    ball->transform()->localScale = {3, 1, 1};
    ball->transform()->position({10, 0, 0});

    // Turned by 90 degrees, the plank reaches from -2 to 2 in y but only 0.25 to each side, so y
    // 1.9 is inside and x 1 is outside.
    EXPECT_THAT(NamesOf(Physics2D::RaycastAll({0, 1.9f}, {})), ElementsAre("Plank"));
    EXPECT_THAT(NamesOf(Physics2D::RaycastAll({1, 0}, {})), IsEmpty());
    // A circle stays a circle and takes the larger scale: radius 1 times 3 reaches y 2.9, although
    // the y scale is 1.
    EXPECT_THAT(NamesOf(Physics2D::RaycastAll({10, 2.9f}, {})), ElementsAre("Ball"));

    // A shape with no extent left on an axis is not hit, even at its centre.
    ball->transform()->localScale = {0, 0, 1};
    plank->transform()->localScale = {0, 1, 1};
    EXPECT_THAT(NamesOf(Physics2D::RaycastAll({0, 0}, {})), IsEmpty());
    EXPECT_THAT(NamesOf(Physics2D::RaycastAll({10, 0}, {})), IsEmpty());
}

TEST_F(Physics2DTest, MasksAndInactiveObjectsKeepCollidersOutOfTheHits) {
    EXPECT_EQ(Layers::Add("Units"), 2);
    // Adding a known name returns its existing number.
    EXPECT_EQ(Layers::Add("Units"), 2);
    const auto unit = SceneObject::Create("Unit");
    unit->layer = "Units";
    unit->AddComponent<CircleCollider2D>();
    SceneObject::Create("Ground")->AddComponent<BoxCollider2D>();
    const auto hidden = SceneObject::Create("Hidden");
    hidden->AddComponent<BoxCollider2D>();
    hidden->active(false);

    // The point lies in both shapes at the same distance, and the one created first comes first.
    EXPECT_THAT(NamesOf(Physics2D::RaycastAll({0, 0}, {})), ElementsAre("Unit", "Ground"));
    EXPECT_THAT(NamesOf(Physics2D::RaycastAll({0, 0}, {}, 1, LayerMask::GetMask({"Units"}))), ElementsAre("Unit"));
    // An unknown layer name adds no bit, and an empty mask matches nothing rather than everything.
    EXPECT_THAT(NamesOf(Physics2D::RaycastAll({0, 0}, {}, 1, LayerMask::GetMask({"Nowhere"}))), IsEmpty());
    // Default is bit 0 and Units bit 2, which gives binary 101.
    EXPECT_EQ(LayerMask::GetMask({"Default", "Units", "Nowhere"}).bits, 0b101u);
}

}  // namespace
