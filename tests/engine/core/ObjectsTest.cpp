// Copying templates, destroying objects and finding components.
#include "engine/core/Asset.h"
#include "engine/core/Objects.h"
#include "engine/core/Transform.h"
#include "tests/support/WorldFixture.h"

#include <gmock/gmock.h>

#include <glm/gtc/quaternion.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using engine::Component;
using engine::GameObject;
using engine::Ref;
using engine::Transform;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;

namespace {

// Checks the engine's object layer against a live world supplied by the fixture: copying
// templates, destroying objects and components, and searching by type, name or tag. The small
// component types give copies some fields to carry and give searches a family of related types to
// tell apart. A test builds objects, changes them, then compares pointers and references directly.
// Destruction asked for with destroy stays pending until frames() moves the world on, while
// destroyImmediate acts inside the call, so the order of destroying, running frames and checking
// is part of what is tested.
struct Palette : engine::Asset {
    BL_ASSET(Palette)
public:
    int colours = 3;
};

// Base of the family that the type searches use: asking for a Unit must also return a Captain or a
// Veteran. The defaults differ from the values set in the tree-copy test, so a copy that was
// merely default-built would be noticed there.
class Unit : public Component {
    BL_COMPONENT(Unit)
public:
    int strength = 1;
    std::string title = "unit";
};

class Captain : public Unit {
    BL_COMPONENT(Captain)
public:
    int medals = 0;
};

// Holds references of every kind a template's component may carry.
class Roster : public Component {
    BL_COMPONENT(Roster)
public:
    std::vector<Ref<GameObject>> members;
    Ref<Unit> leader;
    Ref<GameObject> self;
    Ref<Transform> home;
    // Aimed at an object outside the template's tree, so a copy has to keep this target while the
    // references above move to the copy's own objects.
    Ref<GameObject> outsider;
    // A shared_ptr rather than a Ref: the copy holds the same asset, so comparing the pointers is
    // enough to prove sharing.
    std::shared_ptr<Palette> palette;
};

class Counter : public Component {
    BL_COMPONENT(Counter)
public:
    int updates = 0;
    void update() override { ++updates; }
};

// A derived type that does not declare itself: searches must still tell it from its base.
class Veteran : public Captain {};

// A second base beside Component: a search for it must land on the right sub-object.
struct Scored {
    virtual ~Scored() = default;
    virtual int score() const = 0;
};
// Scored comes second in the base list, so a Scored pointer to this object has another address
// than its Component pointer. A search must convert the pointer; reusing the Component address
// would give a wrong object.
class Scorer : public Component, public Scored {
    BL_COMPONENT(Scorer)
public:
    int points = 7;
    int score() const override { return points; }
};

class Objects : public testing_support::WorldTest {
protected:
    // Creates the child as a template too, then hangs it under its parent, so that instantiating
    // the root has a tree to walk. Children keep the order of these calls, which later checks by
    // child index rely on.
    static GameObject& templateChild(GameObject& parent, const std::string& name) {
        GameObject& child = GameObject::createTemplate(name);
        child.transform().setParent(&parent.transform());
        return child;
    }
};

TEST_F(Objects, InstantiateCopiesTheTreeWithItsSettings) {
    GameObject& root = GameObject::createTemplate("Squad");
    root.setTag("Enemy");
    root.setLayer(9);
    root.transform().setLocalScale({2, 2, 2});
    Unit& u = root.addComponent<Unit>();
    u.strength = 7;
    u.title = "brave";
    // Switched off on the template so that the copy has to carry the enabled flag along with the
    // component's own fields.
    u.setEnabled(false);
    GameObject& a = templateChild(root, "A");
    // Set after the parenting, so (1, 0, 0) is the final local position under a root scaled by 2.
    a.transform().setLocalPosition({1, 0, 0});
    a.addComponent<Captain>().medals = 4;
    GameObject& b = templateChild(root, "B");
    b.setActive(false);

    GameObject& copy = engine::instantiate(root);
    EXPECT_EQ(copy.name(), "Squad");
    EXPECT_EQ(copy.tag(), "Enemy");
    EXPECT_EQ(copy.layer(), 9);
    EXPECT_FALSE(copy.isTemplate());
    EXPECT_TRUE(copy.activeInHierarchy());
    EXPECT_NE(copy.instanceId(), root.instanceId());
    EXPECT_EQ(copy.transform().localScale(), glm::vec3(2, 2, 2));
    Unit* cu = copy.getComponent<Unit>();
    ASSERT_NE(cu, nullptr);
    EXPECT_NE(cu, &u);
    EXPECT_EQ(cu->strength, 7);
    EXPECT_EQ(cu->title, "brave");
    EXPECT_FALSE(cu->enabled());
    // An ASSERT, because child(0) and child(1) are dereferenced next and a missing child would
    // crash the test instead of failing it.
    ASSERT_EQ(copy.transform().childCount(), 2u);
    GameObject& ca = copy.transform().child(0)->gameObject();
    GameObject& cb = copy.transform().child(1)->gameObject();
    EXPECT_EQ(ca.name(), "A");
    EXPECT_EQ(cb.name(), "B");
    EXPECT_EQ(&ca.transform().parent()->gameObject(), &copy);
    // The local x of 1 is multiplied by the copied root's scale of 2, giving world x 2. A child
    // still placed relative to nothing would read 1.
    EXPECT_EQ(ca.transform().position(), glm::vec3(2, 0, 0)) << "the child's placement is under the copy";
    EXPECT_EQ(ca.getComponent<Captain>()->medals, 4);
    // B's own inactive flag is copied per object; the root was never deactivated, which is why the
    // copy as a whole is active.
    EXPECT_FALSE(cb.activeSelf());
    EXPECT_TRUE(root.isTemplate()) << "the template stays as it was";
    EXPECT_EQ(root.transform().childCount(), 2u);
    EXPECT_EQ(u.strength, 7);
}

TEST_F(Objects, InstantiateKeepsAUserTransformKind) {
    struct Rect : Transform {
        BL_COMPONENT(Rect)
    public:
        float width = 0.0f;
    };
    // The template takes ownership of a ready-made transform, so its concrete type is Rect from
    // the start instead of the plain Transform.
    auto rect = std::make_unique<Rect>();
    rect->width = 120.0f;
    GameObject& tmpl = world->createTemplate("Panel", std::move(rect));
    GameObject& copy = engine::instantiate(tmpl);
    // The cast gives null if instantiate built an ordinary Transform for the copy, which would
    // also have lost width.
    auto* r = dynamic_cast<Rect*>(&copy.transform());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->width, 120.0f);
    // The transform is itself a component of the object, so a search by its derived type must
    // return that same instance, not a second one.
    EXPECT_EQ(copy.getComponent<Rect>(), r);
}

TEST_F(Objects, InstantiatePlacesTheCopy) {
    GameObject& tmpl = GameObject::createTemplate("Thing");
    tmpl.transform().setLocalPosition({1, 2, 3});
    GameObject& parent = GameObject::create("Parent");
    parent.transform().setPosition({10, 0, 0});

    // This form takes only a parent, so the template's position is read as local: (10, 0, 0) plus
    // (1, 2, 3) gives (11, 2, 3).
    GameObject& underParent = engine::instantiate(tmpl, &parent.transform());
    EXPECT_EQ(underParent.transform().parent(), &parent.transform());
    EXPECT_EQ(underParent.transform().position(), glm::vec3(11, 2, 3)) << "local placement kept under the parent";
    EXPECT_EQ(underParent.scene(), parent.scene());

    // A quarter turn about the y axis carries +z onto +x, so the forward direction expected below
    // is (1, 0, 0).
    glm::quat turn = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    // With an explicit position and rotation the values are in world space: the copy stands at (5,
    // 5, 5) even though its parent is at x 10, and the template's own (1, 2, 3) plays no part.
    GameObject& placed = engine::instantiate(tmpl, glm::vec3(5, 5, 5), turn, &parent.transform());
    // Compared within a tolerance because the world position is converted to a local one and back
    // in floating point.
    EXPECT_LT(glm::length(placed.transform().position() - glm::vec3(5, 5, 5)), 1e-5f);
    EXPECT_LT(glm::length(placed.transform().forward() - glm::vec3(1, 0, 0)), 1e-5f);

    // Without a parent the copy becomes a root of the active scene, not of the store that holds
    // the template.
    GameObject& loose = engine::instantiate(tmpl);
    EXPECT_EQ(loose.transform().parent(), nullptr);
    EXPECT_EQ(loose.scene(), world->activeScene());
    EXPECT_THAT(world->activeScene().rootGameObjects(), ::testing::Contains(&loose));
}

TEST_F(Objects, InstantiatingAComponentReturnsTheCopysComponent) {
    GameObject& tmpl = GameObject::createTemplate("Thing");
    // Two components of the same type make a lookup by type alone ambiguous: it would return the
    // first one, with strength 1.
    tmpl.addComponent<Unit>().strength = 1;
    Unit& second = tmpl.addComponent<Unit>();
    second.strength = 2;
    // Copies the whole object and hands back the counterpart of the component passed in, which is
    // the one with strength 2.
    Unit& copy = engine::instantiate(second);
    EXPECT_NE(&copy, &second);
    EXPECT_EQ(copy.strength, 2);
    // Index 1 shows that the counterpart keeps its place among the object's components.
    EXPECT_EQ(copy.gameObject().getComponents<Unit>()[1], &copy);
}

TEST_F(Objects, ReferencesInsideTheTreePointAtTheCopiesAndOthersStay) {
    GameObject& outside = GameObject::create("Outside");
    GameObject& tmpl = GameObject::createTemplate("Continent");
    Roster& roster = tmpl.addComponent<Roster>();
    GameObject& land1 = templateChild(tmpl, "Land1");
    GameObject& land2 = templateChild(tmpl, "Land2");
    // Sits two levels below the root, so the reference to it can only be redirected if the mapping
    // covers the whole tree and not just direct children.
    Unit& general = templateChild(land2, "HQ").addComponent<Unit>();
    roster.members = {land1, land2};
    roster.leader = general;
    roster.self = tmpl;
    roster.home = tmpl.transform();
    roster.outsider = outside;
    roster.palette = std::make_shared<Palette>();

    // Two copies are made because redirecting the first one must not disturb the template's
    // references; otherwise the second copy would point into the first.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        GameObject& copy = engine::instantiate(tmpl);
        Roster& r = *copy.getComponent<Roster>();
        ASSERT_EQ(r.members.size(), 2u);
        EXPECT_EQ(r.members[0].get(), &copy.transform().child(0)->gameObject());
        EXPECT_EQ(r.members[1].get(), &copy.transform().child(1)->gameObject());
        // Looks the expected target up by path in the copy itself, independently of the reference
        // under test.
        EXPECT_EQ(r.leader.get(), copy.transform().find("Land2/HQ")->gameObject().getComponent<Unit>());
        EXPECT_EQ(r.self.get(), &copy);
        EXPECT_EQ(r.home.get(), &copy.transform());
        EXPECT_EQ(r.outsider.get(), &outside);
        EXPECT_EQ(r.palette, roster.palette) << "data assets are shared, not copied";
    }
    EXPECT_EQ(roster.members[0].get(), &land1) << "the template's own references are untouched";
    EXPECT_EQ(roster.leader.get(), &general);
}

TEST_F(Objects, DestroyTakesEffectAtTheEndOfTheFrame) {
    // Destroys its victim in update and looks at it again in lateUpdate of the same frame,
    // recording what it saw so that the test can check it after the frame.
    class Destroyer : public Component {
        BL_COMPONENT(Destroyer)
    public:
        Ref<GameObject> victim;
        Ref<Counter> victimCounter;
        bool readableInLateUpdate = false;
        bool foundInLateUpdate = false;
        bool done = false;
        void update() override {
            // Acts once only: after the first frame victim reads empty, and dereferencing an empty
            // Ref throws.
            if (done) return;
            done = true;
            engine::destroy(*victim);
        }
        void lateUpdate() override {
            // Leaves the recorded flags alone once the victim is gone, so they keep what was seen
            // during the frame of the destruction.
            if (!victim) return;
            readableInLateUpdate = victim->name() == "Victim" && victimCounter;
            foundInLateUpdate = GameObject::find("Victim") != nullptr;
        }
    };
    GameObject& victim = GameObject::create("Victim");
    // Kept as a Ref because the component's memory may be gone after the frame; only a Ref can be
    // asked about it then.
    Ref<Counter> counter = victim.addComponent<Counter>();
    GameObject& child = GameObject::create("VictimChild");
    child.transform().setParent(&victim.transform());
    Ref<GameObject> childRef(child);
    auto& d = GameObject::create("Destroyer").addComponent<Destroyer>();
    d.victim = victim;
    d.victimCounter = counter;
    // One frame covers it all: update asks for the destruction, lateUpdate still reads and finds
    // the victim, and the references are empty by the time the call returns.
    frames(1);
    EXPECT_TRUE(d.readableInLateUpdate);
    EXPECT_TRUE(d.foundInLateUpdate);
    EXPECT_FALSE(d.victim);
    EXPECT_FALSE(counter) << "its components go with it";
    EXPECT_FALSE(childRef) << "and its children";
    EXPECT_EQ(GameObject::find("Victim"), nullptr);
    EXPECT_EQ(counter.get(), nullptr);
}

TEST_F(Objects, DestroyedBetweenFramesIsGoneBeforeTheNextFrameRuns) {
    GameObject& victim = GameObject::create("Victim");
    Counter& c = victim.addComponent<Counter>();
    // Reads the component's state after the frame, when using the plain reference c would touch a
    // destroyed object.
    Ref<Counter> ref(c);
    engine::destroy(victim);
    EXPECT_TRUE(ref) << "still there until the destruction takes effect";
    frames(1);
    EXPECT_FALSE(ref);
}

TEST_F(Objects, DestroyWithADelayWaitsForGameTime) {
    GameObject& victim = GameObject::create("Victim");
    Ref<GameObject> ref(victim);
    engine::destroy(victim, 0.5f);
    // The fixture steps a sixtieth of a second per frame: 29 frames make about 0.483 s, short of
    // the 0.5 s delay, and two more make about 0.517 s. Leaving out the exact 30th frame keeps
    // rounding from deciding the result.
    frames(29);
    EXPECT_TRUE(ref);
    frames(2);
    EXPECT_FALSE(ref);
}

TEST_F(Objects, DestroyingAComponentLeavesItsObject) {
    GameObject& go = GameObject::create("Thing");
    Unit& u = go.addComponent<Unit>();
    Captain& c = go.addComponent<Captain>();
    Ref<Unit> ru(u);
    engine::destroy(u);
    // Until the frame ends the pending component is still found, and still comes first because it
    // was added before the Captain.
    EXPECT_EQ(go.getComponent<Unit>(), &u);
    frames(1);
    EXPECT_FALSE(ru);
    EXPECT_EQ(go.getComponent<Unit>(), &c) << "the derived component is the first Unit left";
    // The two left are the Captain and the Transform, which counts as a component.
    EXPECT_EQ(go.componentCount(), 2u);
}

TEST_F(Objects, DestroyImmediateRemovesTheTreeAtOnce) {
    GameObject& parent = GameObject::create("Parent");
    GameObject& go = GameObject::create("Thing");
    go.transform().setParent(&parent.transform());
    GameObject& child = GameObject::create("Child");
    child.transform().setParent(&go.transform());
    // Taken before the destruction, since the plain references to go and child must not be used
    // for checks afterwards.
    Ref<GameObject> goRef(go), childRef(child);
    Ref<Unit> unit = child.addComponent<Unit>();

    engine::destroyImmediate(go);
    EXPECT_FALSE(goRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(unit);
    // The surviving parent has to drop the child within the same call, or it would keep a link to
    // a destroyed transform.
    EXPECT_EQ(parent.transform().childCount(), 0u);
    EXPECT_EQ(GameObject::find("Child"), nullptr);
    // A further frame, in which the destroyed memory is released, must not alter the parent again.
    frames(1);
    EXPECT_EQ(parent.transform().childCount(), 0u);
}

TEST_F(Objects, ATransformIsDestroyedOnlyWithItsObject) {
    GameObject& go = GameObject::create("Thing");
    // Both ways of destroying refuse a transform, because an object always has one; the throw
    // comes from the call itself, before anything is scheduled.
    EXPECT_THROW(engine::destroyImmediate(go.transform()), std::logic_error);
    EXPECT_THROW(engine::destroy(go.transform()), std::logic_error);
    // Runs a frame to show that the refused destroy left nothing pending.
    frames(1);
    EXPECT_FALSE(go.isDestroyed());
    EXPECT_EQ(&go.transform().gameObject(), &go);
}

TEST_F(Objects, ADestroyedParentIsRefused) {
    GameObject& tmpl = GameObject::createTemplate("Thing");
    GameObject& parent = GameObject::create("Parent");
    // Outlives its object on purpose. No frame is run before its uses below, so the destroyed
    // transform can still be recognised as such and refused.
    Transform& gone = parent.transform();
    GameObject& loose = GameObject::create("Loose");
    engine::destroyImmediate(parent);
    EXPECT_THROW(engine::instantiate(tmpl, &gone), std::logic_error);
    EXPECT_THROW(loose.transform().setParent(&gone), std::logic_error);
    EXPECT_EQ(loose.transform().parent(), nullptr);
    // Loose is the only root left, which shows both that the failed instantiate added nothing and
    // that the failed setParent did not unhook Loose from the scene.
    EXPECT_THAT(world->activeScene().rootGameObjects(), ElementsAre(&loose)) << "no half-made copy was left behind";
}

TEST_F(Objects, AddingComponentsIsCheckedForMistakes) {
    GameObject& go = GameObject::create("Thing");
    // The object already has its transform from creation, so a second one is a logic error.
    EXPECT_THROW(go.addComponent<Transform>(), std::logic_error);
    // Layers run from 0 to 31: the nearest values outside on both sides throw, and 31 itself is
    // accepted below.
    EXPECT_THROW(go.setLayer(32), std::out_of_range);
    EXPECT_THROW(go.setLayer(-1), std::out_of_range);
    go.setLayer(31);
    EXPECT_EQ(go.layer(), 31);
    // The destroyed object is used straight away, with no frame in between, so the call still
    // reaches it and can report the mistake.
    engine::destroyImmediate(go);
    try {
        go.addComponent<Unit>();
        ADD_FAILURE() << "adding to a destroyed object must throw";
    } catch (const std::logic_error& e) {
        EXPECT_THAT(e.what(), StartsWith("[GameObject::addComponent]"));
    }
}

TEST_F(Objects, GetComponentFindsDerivedTypesInOrder) {
    GameObject& go = GameObject::create("Thing");
    Captain& captain = go.addComponent<Captain>();
    Unit& unit = go.addComponent<Unit>();
    // The Captain was added first and is a Unit, so it wins over the exact match that follows it.
    EXPECT_EQ(go.getComponent<Unit>(), &captain);
    EXPECT_EQ(go.getComponent<Captain>(), &captain);
    EXPECT_THAT(go.getComponents<Unit>(), ElementsAre(&captain, &unit));
    // The transform precedes the components added later, so a search for the common base returns
    // it.
    EXPECT_EQ(go.getComponent<Component>(), &go.transform());
    EXPECT_EQ(go.getComponent<Roster>(), nullptr);
    // A search started from a component covers that component's whole object, the component itself
    // included.
    EXPECT_EQ(captain.getComponent<Unit>(), &captain);
}

TEST_F(Objects, GetComponentTellsEachConcreteTypeApart) {
    // The same questions asked of objects whose components differ: every answer is per concrete type.
    GameObject& plain = GameObject::create("Plain");
    Unit& unit = plain.addComponent<Unit>();
    GameObject& old = GameObject::create("Old");
    Veteran& veteran = old.addComponent<Veteran>();
    GameObject& mixed = GameObject::create("Mixed");
    Scorer& scorer = mixed.addComponent<Scorer>();
    Captain& captain = mixed.addComponent<Captain>();
    // The second pass repeats the questions after all have been answered once, so an answer
    // remembered for one concrete type and wrongly reused for another would show.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first asked" : "asked again");
        EXPECT_EQ(plain.getComponent<Captain>(), nullptr);
        EXPECT_EQ(plain.getComponent<Unit>(), &unit);
        EXPECT_EQ(old.getComponent<Veteran>(), &veteran);
        // Veteran makes no declaration of its own, yet must be found both as itself and as a
        // Captain. The check on the mixed object below covers the reverse: a Captain is not a
        // Veteran.
        EXPECT_EQ(old.getComponent<Captain>(), &veteran);
        EXPECT_EQ(mixed.getComponent<Veteran>(), nullptr);
        EXPECT_EQ(mixed.getComponent<Unit>(), &captain);
        Scored* scored = mixed.getComponent<Scored>();
        ASSERT_NE(scored, nullptr);
        // The cast yields the address of the Scored part inside the Scorer, which is the address
        // the search must return.
        EXPECT_EQ(scored, static_cast<Scored*>(&scorer));
        EXPECT_EQ(scored->score(), 7);
        EXPECT_EQ(plain.getComponent<Scored>(), nullptr);
    }
    // Removing the only Unit must change the answer for an object that has already been searched
    // twice.
    engine::destroyImmediate(captain);
    EXPECT_EQ(mixed.getComponent<Unit>(), nullptr);
    EXPECT_THAT(engine::findObjectsOfType<Captain>(), ElementsAre(&veteran));
}

TEST_F(Objects, ActiveInHierarchyFollowsEveryChangeAfterItWasRead) {
    GameObject& root = GameObject::create("Root");
    GameObject& middle = GameObject::create("Middle");
    middle.transform().setParent(&root.transform());
    GameObject& leaf = GameObject::create("Leaf");
    leaf.transform().setParent(&middle.transform());
    GameObject& elsewhere = GameObject::create("Elsewhere");
    Unit& unit = leaf.addComponent<Unit>();

    // One change in a running sequence, with the state expected for the leaf after it. Each step
    // starts from what the earlier ones left behind.
    struct Step {
        const char* what;
        std::function<void()> change;
        bool leafActive;
    };
    // The order matters: middle stays inactive from the third step on, so moving the leaf out,
    // back and then under elsewhere flips its state each time. In the last but one step elsewhere
    // becomes active again, and only the leaf's own flag keeps it inactive.
    const std::vector<Step> steps = {
        {"root deactivated", [&] { root.setActive(false); }, false},
        {"root activated", [&] { root.setActive(true); }, true},
        {"middle deactivated", [&] { middle.setActive(false); }, false},
        {"leaf moved out from under middle", [&] { leaf.transform().setParent(nullptr); }, true},
        {"leaf moved under inactive middle", [&] { leaf.transform().setParent(&middle.transform()); }, false},
        {"leaf moved under elsewhere", [&] { leaf.transform().setParent(&elsewhere.transform()); }, true},
        {"elsewhere deactivated", [&] { elsewhere.setActive(false); }, false},
        {"leaf itself deactivated, elsewhere back", [&] { leaf.setActive(false); elsewhere.setActive(true); }, false},
        {"leaf activated", [&] { leaf.setActive(true); }, true},
    };
    // Reads the state once before any change, so that every step has an earlier answer that must
    // not be served again.
    EXPECT_TRUE(leaf.activeInHierarchy());
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        EXPECT_EQ(leaf.activeInHierarchy(), step.leafActive);
        EXPECT_EQ(unit.isActiveAndEnabled(), step.leafActive);
        // The world holds just this one Unit, so the search gives either it or null, and must
        // agree with the state read from the object.
        EXPECT_EQ(engine::findObjectOfType<Unit>(), step.leafActive ? &unit : nullptr);
    }

    Ref<Unit> held(unit);
    // After the last step the leaf hangs under elsewhere, so destroying elsewhere takes the leaf
    // and its Unit with it.
    engine::destroy(elsewhere);
    EXPECT_TRUE(leaf.activeInHierarchy()) << "readable until the frame ends";
    frames(1);
    EXPECT_FALSE(held);
    EXPECT_EQ(engine::findObjectOfType<Unit>(), nullptr);
}

TEST_F(Objects, SearchesReturnTheHierarchyOrder) {
    GameObject& first = GameObject::create("First");
    GameObject& second = GameObject::create("Second");
    Unit& a = first.addComponent<Unit>();
    Captain& b = second.addComponent<Captain>();
    GameObject& child = GameObject::create("Child");
    Unit& c = child.addComponent<Unit>();
    child.transform().setParent(&first.transform());
    // Depth first, parent before child, then the next root: First, its Child, then Second. Child
    // was created last, so creation order would have given a, b, c.
    EXPECT_THAT(engine::findObjectsOfType<Unit>(), ElementsAre(&a, &c, &b));
    second.transform().setAsFirstSibling();
    EXPECT_THAT(engine::findObjectsOfType<Unit>(), ElementsAre(&b, &a, &c));
    EXPECT_EQ(engine::findObjectOfType<Unit>(), &b);
    second.setActive(false);
    EXPECT_THAT(engine::findObjectsOfType<Unit>(), ElementsAre(&a, &c));
    // Passing true brings the inactive object's component back at its place in the hierarchy, not
    // at the end.
    EXPECT_THAT(engine::findObjectsOfType<Unit>(true), ElementsAre(&b, &a, &c));
}

// The kept search answers as the fresh one after every kind of change to what a search can see.
TEST_F(Objects, AKeptSearchFollowsEveryChange) {
    GameObject& first = GameObject::create("First");
    GameObject& second = GameObject::create("Second");
    Unit& a = first.addComponent<Unit>();
    second.addComponent<Unit>();
    // Made before the first kept search, under an inactive parent and in the template store.
    GameObject& shelf = GameObject::create("Shelf");
    GameObject& shelved = GameObject::create("Shelved");
    shelved.addComponent<Captain>();
    shelved.transform().setParent(&shelf.transform());
    shelf.setActive(false);
    GameObject& pattern = GameObject::createTemplate("Pattern");
    pattern.addComponent<Unit>();
    GameObject& patternChild = GameObject::createTemplate("PatternChild");
    patternChild.addComponent<Captain>();
    patternChild.transform().setParent(&pattern.transform());
    // Both pointers are filled in by steps of the table and used by later ones, so the lambdas
    // capture them by reference and the steps cannot be reordered freely.
    Unit* late = nullptr;
    GameObject* copy = nullptr;
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    // The first step changes nothing and so makes the first kept search; each later step changes
    // one thing that could leave the kept result stale.
    const std::vector<Step> steps = {
        {"nothing changed", [] {}},
        {"a component joins", [&] { late = &first.addComponent<Unit>(); }},
        {"a component disabled", [&] { a.setEnabled(false); }},
        {"and enabled again", [&] { a.setEnabled(true); }},
        {"an object deactivated", [&] { second.setActive(false); }},
        {"and activated again", [&] { second.setActive(true); }},
        {"the order of roots changes", [&] { second.transform().setAsFirstSibling(); }},
        {"a component destroyed", [&] { engine::destroyImmediate(*late); }},
        {"an object destroyed", [&] { engine::destroyImmediate(second); }},
        {"an object made", [&] { GameObject::create("Third").addComponent<Unit>(); }},
        {"an inactive tree made before the search activated", [&] { shelf.setActive(true); }},
        {"a child moved under an earlier root, after its own component", [&] { shelved.transform().setParent(&first.transform()); }},
        {"a child put first among its siblings", [&] { shelved.transform().setAsFirstSibling(); }},
        {"a template copied under a child", [&] { copy = &engine::instantiate(pattern, &shelved.transform()); }},
        {"the copy moved to the roots", [&] { copy->transform().setParent(nullptr); }},
        {"a root put first", [&] { copy->transform().setAsFirstSibling(); }},
        {"the first root destroyed with its children", [&] { engine::destroyImmediate(*copy); }},
        {"a parent deactivated", [&] { first.setActive(false); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        // The fresh search is the yardstick, and comparing the vectors checks order as well as
        // content. The second line asks again with no change in between, when the kept result may
        // be reused.
        EXPECT_EQ(world->cachedObjectsOfType<Unit>(), engine::findObjectsOfType<Unit>());
        EXPECT_EQ(world->cachedObjectsOfType<Unit>(), engine::findObjectsOfType<Unit>()) << "asked twice";
    }
    // The other Units are destroyed, or sit on First or below it, and First was deactivated in the
    // last step. Only the one on Third remains.
    EXPECT_EQ(world->cachedObjectsOfType<Unit>().size(), 1u) << "third's";
    EXPECT_TRUE(patternChild.getComponent<Captain>()) << "the templates are untouched";
}

TEST_F(Objects, ChildAndParentSearchesWalkTheTree) {
    GameObject& root = GameObject::create("Root");
    GameObject& a = GameObject::create("A");
    a.transform().setParent(&root.transform());
    GameObject& a1 = GameObject::create("A1");
    a1.transform().setParent(&a.transform());
    Unit& deep = a1.addComponent<Unit>();
    GameObject& b = GameObject::create("B");
    b.transform().setParent(&root.transform());
    Unit& hidden = b.addComponent<Unit>();
    b.setActive(false);
    // Added last but expected first, because the order comes from the tree and not from the time
    // of adding.
    Captain& top = root.addComponent<Captain>();

    EXPECT_EQ(root.getComponentInChildren<Captain>(), &top) << "the object itself comes first";
    EXPECT_EQ(a.getComponentInChildren<Unit>(), &deep);
    EXPECT_THAT(root.getComponentsInChildren<Unit>(), ElementsAre(&top, &deep));
    EXPECT_THAT(root.getComponentsInChildren<Unit>(true), ElementsAre(&top, &deep, &hidden));
    // The inactive object is skipped even when it is the one the search starts from; passing true
    // includes it.
    EXPECT_EQ(b.getComponentInChildren<Unit>(), nullptr);
    EXPECT_EQ(b.getComponentInChildren<Unit>(true), &hidden);
    EXPECT_EQ(a1.getComponentInParent<Captain>(), &top);
    // The upward search also begins at the object itself, so A1's own Unit comes before the
    // Captain on the root, which is a Unit too.
    EXPECT_EQ(a1.getComponentInParent<Unit>(), &deep);
}

TEST_F(Objects, SearchesCoverTheLoadedScenesOnly) {
    GameObject& tmpl = GameObject::createTemplate("Template");
    tmpl.addComponent<Unit>();
    tmpl.setTag("Enemy");
    Unit& inActive = GameObject::create("InActive").addComponent<Unit>();
    GameObject& kept = GameObject::create("Kept");
    Unit& inKept = kept.addComponent<Unit>();
    // Moves the object out of the active scene, and the searches must still reach it.
    engine::dontDestroyOnLoad(kept);
    engine::Scene extra = world->createScene("Extra");
    GameObject& other = GameObject::create("Other", extra);
    other.setTag("Enemy");
    Unit& inExtra = other.addComponent<Unit>();
    GameObject& sleeping = GameObject::create("Sleeping");
    Unit& asleep = sleeping.addComponent<Unit>();
    sleeping.setActive(false);
    sleeping.setTag("Enemy");
    // A disabled component on an active object: left out by default like one on an inactive
    // object, and included when true is passed.
    Unit& off = GameObject::create("Off").addComponent<Unit>();
    off.setEnabled(false);

    auto found = engine::findObjectsOfType<Unit>();
    // Compared without order, as the results come from several scenes.
    EXPECT_THAT(found, ::testing::UnorderedElementsAre(&inActive, &inKept, &inExtra));
    EXPECT_THAT(engine::findObjectsOfType<Unit>(true),
                ::testing::UnorderedElementsAre(&inActive, &inKept, &inExtra, &asleep, &off));
    EXPECT_NE(engine::findObjectOfType<Unit>(), nullptr);
    EXPECT_EQ(engine::findObjectOfType<Roster>(), nullptr);
    EXPECT_EQ(GameObject::find("Template"), nullptr);
    EXPECT_EQ(GameObject::find("Sleeping"), nullptr);
    EXPECT_EQ(GameObject::find("Other"), &other);
    // Three objects carry the tag, but the template and the inactive object do not count, leaving
    // only the one in the extra scene.
    EXPECT_EQ(GameObject::findWithTag("Enemy"), &other);
    EXPECT_THAT(GameObject::findGameObjectsWithTag("Enemy"), ElementsAre(&other));

    world->unloadSceneAsync(extra);
    // The unload takes effect as the frame runs, and from then on the scene's Unit is no longer
    // found.
    frames(1);
    EXPECT_THAT(engine::findObjectsOfType<Unit>(), ::testing::UnorderedElementsAre(&inActive, &inKept));
}

TEST_F(Objects, ObjectsBuiltForASceneAreNotFoundUntilItIsLoaded) {
    // Starts with one null entry, so the emptiness check passes only if the build function really
    // ran and replaced the vector.
    std::vector<Unit*> seenDuringBuild{nullptr};
    world->setBuildList({{"Level", [&](engine::Scene) {
                              GameObject::create("Built").addComponent<Unit>();
                              // Asks in the middle of the build, when the new Unit exists but its
                              // scene does not yet count as loaded.
                              seenDuringBuild = engine::findObjectsOfType<Unit>();
                          }}});
    world->loadScene("Level");
    EXPECT_THAT(seenDuringBuild, IsEmpty());
    EXPECT_EQ(engine::findObjectsOfType<Unit>().size(), 1u);
}

}  // namespace
