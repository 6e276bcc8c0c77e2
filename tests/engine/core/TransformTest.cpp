// Placement under parents: world and local values, re-parenting, order of children, directions.
#include "engine/core/Objects.h"
#include "engine/core/Transform.h"
#include "tests/support/WorldFixture.h"

#include <gmock/gmock.h>

#include <glm/gtc/quaternion.hpp>

using engine::GameObject;
using engine::Transform;

namespace {

// Places small trees of transforms and checks world and local values against positions worked out
// by hand, mostly around one turned and scaled parent with a child. Many tests read a value, write
// somewhere above it and read again, because world values are cached and a stale cache shows only
// after an earlier read. The rest cover sibling order, path lookup, refused cycles, aiming, and
// derived transforms that are told when their placement changes. With no turn forward is +z, and a
// yaw of 90 degrees takes +z to +x and +x to -z.
constexpr float kEps = 1e-4f;

::testing::AssertionResult near(const glm::vec3& actual, const glm::vec3& expected) {
    // Compares the distance between the two points, not each coordinate.
    if (glm::length(actual - expected) < kEps) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

glm::quat yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)); }

class Transforms : public testing_support::WorldTest {
protected:
    // Parent at (1, 2, 3), turned 90 degrees about y, scaled 2; child at local (1, 0, 0).
    Transforms() : parent(GameObject::create("Parent").transform()), child(GameObject::create("Child").transform()) {
        parent.setLocalPosition({1, 2, 3});
        parent.setLocalRotation(yaw(90));
        parent.setLocalScale({2, 2, 2});
        // Passing false keeps the local values, so the parent's turn and scale act on the child
        // from here on.
        child.setParent(&parent, false);
        child.setLocalPosition({1, 0, 0});
    }
    Transform& parent;
    Transform& child;
};

TEST_F(Transforms, WorldPlacementComposesThroughTheParent) {
    // Local (1, 0, 0) is scaled to (2, 0, 0), turned to (0, 0, -2) and added to (1, 2, 3), giving
    // (1, 2, 1).
    EXPECT_TRUE(near(child.position(), {1, 2, 1}));
    EXPECT_TRUE(near(child.lossyScale(), {2, 2, 2}));
    EXPECT_TRUE(near(child.forward(), {1, 0, 0}));
    EXPECT_TRUE(near(child.right(), {0, 0, -1}));
    EXPECT_TRUE(near(child.up(), {0, 1, 0}));
    // The point (0, 0, 1) becomes (0, 0, 2), then (2, 0, 0), and is added to the child's (1, 2,
    // 1).
    EXPECT_TRUE(near(child.transformPoint({0, 0, 1}), {3, 2, 1}));
    EXPECT_TRUE(near(child.inverseTransformPoint(child.transformPoint({0.5f, -1, 2})), {0.5f, -1, 2}));
    // A direction takes the turn but not the scale, so its length stays 1.
    EXPECT_TRUE(near(child.transformDirection({0, 0, 1}), {1, 0, 0}));
    // glm matrices are stored by column, and the fourth column holds the translation.
    EXPECT_TRUE(near(glm::vec3(child.localToWorldMatrix()[3]), {1, 2, 1}));
}

TEST_F(Transforms, WritingWorldValuesSetsTheMatchingLocalOnes) {
    child.setPosition({1, 2, 5});
    // The target is (0, 0, 2) away from the parent; turning back gives (-2, 0, 0), and dividing by
    // scale 2 gives (-1, 0, 0).
    EXPECT_TRUE(near(child.localPosition(), {-1, 0, 0}));
    EXPECT_TRUE(near(child.position(), {1, 2, 5}));
    child.setRotation(yaw(180));
    // A quaternion and its negative are the same turn, so the sign of the dot product is dropped.
    // World 180 less the parent's 90 leaves 90.
    EXPECT_NEAR(std::abs(glm::dot(child.localRotation(), yaw(90))), 1.0f, kEps);
    EXPECT_TRUE(near(child.forward(), {0, 0, -1}));
    child.translate({0, 1, 0});
    // The step is one world unit; the parent's scale of 2 does not stretch it.
    EXPECT_TRUE(near(child.position(), {1, 3, 5}));
    child.setEulerAngles({0, 45, 0});
    EXPECT_TRUE(near(child.eulerAngles(), {0, 45, 0}));
    child.setLocalEulerAngles({0, -30, 0});
    EXPECT_TRUE(near(child.localEulerAngles(), {0, -30, 0}));
}

TEST_F(Transforms, MovingTheParentMovesTheChildEvenAfterItWasRead) {
    EXPECT_TRUE(near(child.position(), {1, 2, 1}));
    parent.setPosition({0, 0, 0});
    // The child's offset from the parent is still (0, 0, -2), so a cached (1, 2, 1) would fail
    // here.
    EXPECT_TRUE(near(child.position(), {0, 0, -2}));
    parent.setLocalRotation(glm::quat(1, 0, 0, 0));
    EXPECT_TRUE(near(child.position(), {2, 0, 0}));
    parent.setLocalScale({1, 1, 1});
    EXPECT_TRUE(near(child.position(), {1, 0, 0}));
}

TEST_F(Transforms, ChangesInARowReachTheWholeTreeWhateverWasReadBetween) {
    Transform& grandchild = GameObject::create("Grandchild").transform();
    grandchild.setParent(&child, false);
    grandchild.setLocalPosition({0, 1, 0});
    // Only the middle of the tree is read between the writes, then the leaf after several writes.
    EXPECT_TRUE(near(grandchild.position(), {1, 4, 1}));
    parent.setPosition({0, 0, 0});
    parent.setLocalScale({1, 1, 1});
    // Reading the child refreshes the middle of the tree while the grandchild stays unread, so the
    // next writes must still reach the leaf.
    EXPECT_TRUE(near(child.position(), {0, 0, -1}));
    parent.setLocalRotation(glm::quat(1, 0, 0, 0));
    parent.setLocalPosition({5, 0, 0});
    EXPECT_TRUE(near(grandchild.position(), {6, 1, 0}));
    EXPECT_TRUE(near(grandchild.forward(), {0, 0, 1}));
    // One combined write is the two writes.
    parent.setPositionAndRotation({0, 3, 0}, yaw(90));
    // Parent (0, 3, 0), plus the child's turned offset (0, 0, -1), plus the grandchild's (0, 1,
    // 0).
    EXPECT_TRUE(near(grandchild.position(), {0, 4, -1}));
    EXPECT_TRUE(near(grandchild.forward(), {1, 0, 0}));
    // Given in world terms, so under a parent turned by 90 the child's own turn becomes -90, which
    // the checks below rely on.
    child.setPositionAndRotation({2, 2, 2}, yaw(0));
    EXPECT_TRUE(near(child.position(), {2, 2, 2}));
    EXPECT_TRUE(near(grandchild.forward(), {0, 0, 1}));
    // Read rotations only, then leave the parent with its move pending: the parent's turn must not stick.
    parent.setLocalPosition({0, 0, 0});
    EXPECT_TRUE(near(grandchild.forward(), {0, 0, 1}));
    child.setParent(nullptr, false);
    EXPECT_TRUE(near(grandchild.forward(), {-1, 0, 0})) << "only the child's own turn is left";
    child.setParent(&parent, false);
    EXPECT_TRUE(near(grandchild.forward(), {0, 0, 1}));
    // A copy starts with its own caches, never its original's.
    GameObject& copy = engine::instantiate(child.gameObject(), glm::vec3(-4, 0, 0), glm::quat(1, 0, 0, 0));
    // The copy is placed at (-4, 0, 0) without a turn, and its own child sits at local (0, 1, 0).
    EXPECT_TRUE(near(copy.transform().child(0)->position(), {-4, 1, 0}));
}

TEST_F(Transforms, WorldRotationFollowsEveryChangeAfterItWasRead) {
    GameObject& top = GameObject::create("Top");
    parent.setParent(&top.transform(), false);
    auto forwardIs = [&](const glm::vec3& expected) { return near(child.forward(), expected); };
    EXPECT_TRUE(forwardIs({1, 0, 0}));
    top.transform().setLocalRotation(yaw(90));
    // Two yaws of 90 add up to 180, and forward points to -z.
    EXPECT_TRUE(forwardIs({0, 0, -1})) << "a grandparent's turn reaches the child";
    // Sets the world turn, so the parent's local turn becomes -90 to cancel the 90 of Top.
    parent.setRotation(yaw(0));
    EXPECT_TRUE(forwardIs({0, 0, 1}));
    child.setParent(nullptr, false);
    EXPECT_TRUE(forwardIs({0, 0, 1}));
    child.setParent(&top.transform(), false);
    EXPECT_TRUE(forwardIs({1, 0, 0})) << "re-parenting keeps the local turn, so the new parent's counts";
    child.setLocalRotation(yaw(-90));
    EXPECT_TRUE(forwardIs({0, 0, 1}));
}

TEST_F(Transforms, ReparentingKeepsWorldOrLocalPlacementAsAsked) {
    struct Case {
        bool worldPositionStays;
        glm::vec3 local;
        glm::vec3 world;
    };
    // The parent stands at (1, 2, 3) as in the fixture, so local (1, 0, 0) is world (1, 2, 1).
    // Keeping the world place turns that into the new local value; not keeping it leaves (1, 0, 0)
    // as both.
    const Case cases[] = {{true, {1, 2, 1}, {1, 2, 1}}, {false, {1, 0, 0}, {1, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.worldPositionStays);
        Transform& t = GameObject::create("Moved").transform();
        t.setParent(&parent, false);
        t.setLocalPosition({1, 0, 0});
        t.setParent(nullptr, c.worldPositionStays);
        EXPECT_EQ(t.parent(), nullptr);
        EXPECT_TRUE(near(t.localPosition(), c.local));
        EXPECT_TRUE(near(t.position(), c.world));
        EXPECT_EQ(t.gameObject().scene(), parent.gameObject().scene());
        // A transform without a parent must be listed among its scene's roots again, or a walk
        // over the roots would miss it.
        EXPECT_THAT(t.gameObject().scene().rootGameObjects(), ::testing::Contains(&t.gameObject()));
    }
    Transform& other = GameObject::create("Other").transform();
    other.setPosition({5, 0, 0});
    Transform& t = GameObject::create("Kept").transform();
    t.setPosition({6, 1, 0});
    t.setParent(&other, true);
    EXPECT_TRUE(near(t.localPosition(), {1, 1, 0}));
    EXPECT_TRUE(near(t.position(), {6, 1, 0}));
}

TEST_F(Transforms, ChildrenKeepTheirOrderAndSiblingIndex) {
    Transform& b = GameObject::create("B").transform();
    Transform& c = GameObject::create("C").transform();
    b.setParent(&parent);
    c.setParent(&parent);
    EXPECT_EQ(parent.childCount(), 3u);
    EXPECT_EQ(parent.child(0), &child);
    EXPECT_EQ(c.siblingIndex(), 2);
    c.setAsFirstSibling();
    EXPECT_EQ(parent.child(0), &c);
    // The order is now c, child, b.
    EXPECT_EQ(child.siblingIndex(), 1);
    c.setAsLastSibling();
    EXPECT_EQ(parent.child(2), &c);
    b.setSiblingIndex(0);
    // Moving b to the front of child, b, c gives b, child, c.
    EXPECT_EQ(parent.child(0), &b);
    // An index past the end gives null and does not throw.
    EXPECT_EQ(parent.child(7), nullptr);

    int before = parent.siblingIndex();
    parent.setAsLastSibling();
    // Not a strict comparison, because the parent may already be the last root. Sibling calls on a
    // root order it within its scene.
    EXPECT_GE(parent.siblingIndex(), before);
    EXPECT_EQ(parent.gameObject().scene().rootGameObjects().back(), &parent.gameObject());
    parent.setAsFirstSibling();
    EXPECT_EQ(parent.siblingIndex(), 0);
}

TEST_F(Transforms, FindWalksNamedPaths) {
    Transform& grandchild = GameObject::create("Leaf").transform();
    grandchild.setParent(&child);
    EXPECT_EQ(parent.find("Child"), &child);
    EXPECT_EQ(parent.find("Child/Leaf"), &grandchild);
    EXPECT_EQ(parent.find("Leaf"), nullptr) << "a plain name looks at direct children only";
    EXPECT_EQ(parent.find("Child/Nope"), nullptr);
    // isChildOf looks through the whole chain of parents, whereas find with a plain name stops at
    // direct children.
    EXPECT_TRUE(grandchild.isChildOf(parent));
    EXPECT_FALSE(parent.isChildOf(grandchild));
    EXPECT_EQ(&grandchild.root(), &parent);
}

TEST_F(Transforms, ACycleIsRefused) {
    try {
        parent.setParent(&child);
        ADD_FAILURE() << "a parent cannot join its own subtree";
    } catch (const std::logic_error& e) {
        EXPECT_THAT(e.what(), ::testing::StartsWith("[Transform::setParent]"));
    }
    // The refusal leaves both links as they were, so the tree stays usable after the exception.
    EXPECT_EQ(parent.parent(), nullptr);
    EXPECT_EQ(child.parent(), &parent);
}

TEST_F(Transforms, LookAtTurnsForwardToTheTarget) {
    struct Case {
        glm::vec3 from, target;
    };
    // The second case gives (3, 4, 0) / 5 = (0.6, 0.8, 0). The third looks straight up, where a
    // cross product with the up axis is zero. Only forward is checked, not the roll about it.
    const Case cases[] = {{{0, 0, 0}, {0, 0, 5}}, {{1, 1, 1}, {4, 5, 1}}, {{0, 0, 0}, {0, 10, 0}}, {{2, 0, 0}, {-3, 0, 0}}};
    for (const Case& c : cases) {
        Transform& t = GameObject::create("Eye").transform();
        t.setPosition(c.from);
        t.lookAt(c.target);
        EXPECT_TRUE(near(t.forward(), glm::normalize(c.target - c.from)));
    }
}

class Rect : public Transform {
    BL_COMPONENT(Rect)
public:
    Rect() { wantPlacementCallbacks(); }
    // The copy asks for callbacks itself, and its counter starts at 0 because the other object's
    // count is not taken over.
    Rect(const Rect& other) : Transform(other) { wantPlacementCallbacks(); }
    int changes = 0;

protected:
    void onPlacementChanged() override { ++changes; }
};

TEST_F(Transforms, ADerivedTransformHearsPlacementChangesFromAbove) {
    GameObject& panel = GameObject::create("Panel", std::make_unique<Rect>());
    // Valid because the object was created with a Rect as its transform.
    auto& rect = static_cast<Rect&>(panel.transform());
    rect.setParent(&parent);
    // Taken after joining the parent, so changes caused by that step are not counted. The checks
    // ask for more calls, not for an exact number.
    int before = rect.changes;
    parent.setLocalPosition({0, 0, 0});
    EXPECT_GT(rect.changes, before);
    // Again while the parent is still dirty from the first change: the walk must not stop above it.
    before = rect.changes;
    parent.setLocalPosition({1, 0, 0});
    EXPECT_GT(rect.changes, before);
    before = rect.changes;
    // A change of its own placement is reported too, not just changes from above.
    rect.setLocalScale({3, 3, 3});
    EXPECT_GT(rect.changes, before);
}

}  // namespace
