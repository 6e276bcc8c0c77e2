// References that read empty once their object is gone, and never point at a newcomer in its slot.
#include "engine/core/Objects.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "tests/support/WorldFixture.h"

#include <gmock/gmock.h>

#include <unordered_set>
#include <vector>

using engine::Component;
using engine::GameObject;
using engine::Object;
using engine::Ref;

namespace {

// Checks that a Ref gives its object while it lives, reads empty once it is destroyed, and never
// picks up a later object. The tests take references first, destroy through the engine, and then
// question only the references. Running a frame matters twice: it completes a pending destroy, and
// it releases the memory of what was destroyed. This interface, which is not a Component, lets a
// Ref be held through an unrelated base.
struct Damageable {
    virtual ~Damageable() = default;
    virtual int health() const = 0;
};

class Crate : public Component, public Damageable {
    BL_COMPONENT(Crate)
public:
    int health() const override { return 5; }
};

class Refs : public testing_support::WorldTest {};

TEST_F(Refs, ReadsTheObjectWhileItLivesAndEmptyAfter) {
    struct Case {
        const char* name;
        bool destroyObject;  // else the component alone
        bool immediate;
    };
    const Case cases[] = {{"object, at once", true, true},
                          {"object, at the frame's end", true, false},
                          {"component, at once", false, true},
                          {"component, at the frame's end", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& go = GameObject::create("Box");
        Crate& crate = go.addComponent<Crate>();
        Ref<GameObject> object(go);
        Ref<Crate> component(crate);
        // Held through the second base, whose address differs from the component's, so the Ref
        // must both convert the pointer and notice the destruction.
        Ref<Damageable> viaInterface(&crate);
        Ref<Component> base(component);
        ASSERT_EQ(object.get(), &go);
        ASSERT_EQ(viaInterface->health(), 5);
        ASSERT_EQ(base.get(), &crate);

        // Both kinds are passed as a plain Object, so the engine has to work out from the object
        // itself whether to remove one component or a whole tree.
        Object& victim = c.destroyObject ? static_cast<Object&>(go) : crate;
        if (c.immediate) engine::destroyImmediate(victim);
        else engine::destroy(victim);
        if (!c.immediate) {
            EXPECT_TRUE(component) << "still readable until the destruction takes effect";
            frames(1);
        }
        EXPECT_FALSE(component);
        EXPECT_FALSE(viaInterface);
        EXPECT_FALSE(base);
        EXPECT_TRUE(component == nullptr);
        // Destroying the component alone must leave the object's own reference valid.
        EXPECT_EQ(static_cast<bool>(object), !c.destroyObject);
        if (object) engine::destroyImmediate(*object);
        frames(1);  // the memory goes now; the references must still read empty
        EXPECT_FALSE(component);
        EXPECT_FALSE(object);
    }
}

TEST_F(Refs, NeverPointAtAnObjectThatReusedTheSlot) {
    GameObject& first = GameObject::create("First");
    Ref<GameObject> stale(first);
    // Noted now, because first cannot be read after its destruction.
    auto id = first.instanceId();
    engine::destroyImmediate(first);
    // Releases the memory, so that its slot becomes available to the objects made next.
    frames(1);
    std::vector<Ref<GameObject>> newcomers;
    // Many newcomers make it likely that one of them lands in the freed slot.
    for (int i = 0; i < 50; ++i) newcomers.emplace_back(GameObject::create("New"));
    EXPECT_FALSE(stale);
    EXPECT_EQ(Object::find(id), nullptr);
    EXPECT_FALSE(Object::alive(id));
    for (auto& n : newcomers) EXPECT_NE(n.id(), id);
    EXPECT_EQ(Object::find(newcomers[0].id()), newcomers[0].get());
}

TEST_F(Refs, UsingAnEmptyRefThrowsAClearError) {
    Ref<GameObject> empty;
    EXPECT_FALSE(empty);
    EXPECT_TRUE(empty == nullptr);
    try {
        (void)empty->name();
        ADD_FAILURE() << "an empty Ref must not be dereferenced silently";
    } catch (const std::logic_error& e) {
        // The prefix names the operator, so an error in a log points to the empty reference and
        // not to a crash elsewhere.
        EXPECT_THAT(e.what(), ::testing::StartsWith("[Ref::operator->]"));
    }
}

TEST_F(Refs, CompareAndHashByTheObject) {
    GameObject& a = GameObject::create("A");
    GameObject& b = GameObject::create("B");
    Ref<GameObject> a1(a), a2(&a), rb(b);
    EXPECT_TRUE(a1 == a2);
    EXPECT_FALSE(a1 == rb);
    EXPECT_TRUE(a1 == &a);
    std::unordered_set<Ref<GameObject>> set{a1, a2, rb};
    // Two references to the same object hash and compare alike, so three insertions leave two
    // entries.
    EXPECT_EQ(set.size(), 2u);
    EXPECT_EQ(set.count(Ref<GameObject>(b)), 1u);
    Ref<GameObject> copied = a1;
    Ref<GameObject> assigned;
    assigned = rb;
    // Only instantiate redirects references; an ordinary copy does not.
    EXPECT_EQ(copied.get(), &a) << "a copy outside instantiate keeps its target";
    EXPECT_EQ(assigned.get(), &b);
    assigned.reset();
    EXPECT_FALSE(assigned);
}

}  // namespace
