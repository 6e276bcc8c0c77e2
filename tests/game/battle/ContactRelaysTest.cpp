// Contact relays and the two test props, on real bodies falling onto each other.
#include "game/battle/BouncyBall.h"
#include "game/battle/CollisionListener.h"
#include "game/battle/TriggerArea.h"

#include "framework/core/Dispatcher.h"
#include "framework/core/Events.h"
#include "framework/core/TovikExtensions.h"

#include "engine/core/Objects.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/InputModule.h"
#include "engine/input/ScriptedInputDriver.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/WorldFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::GameObject;

// Listens on its own object, as game components do.
class ContactEar : public engine::Component {
    BL_COMPONENT(ContactEar)
public:
    // Has to be set before the component is enabled. Registering and unregistering both read it,
    // so a change in between would leave the old registration behind.
    std::string eventName;
    std::vector<engine::Object*> collisionSenders;
    // Filled in step with others: the same index in both lists belongs to the same event.
    // Collision events go to collisionSenders alone.
    std::vector<engine::Object*> colliderSenders;
    std::vector<engine::Collider*> others;

    void onCollision(engine::Object* sender, Tovik::Event<engine::Collision>&) { collisionSenders.push_back(sender); }
    void onCollider(engine::Object* sender, Tovik::Event<engine::Ref<engine::Collider>>& e) {
        colliderSenders.push_back(sender);
        others.push_back(e.data().get());
    }
    void onEnable() override { registration(true); }
    void onDisable() override { registration(false); }
    // Handlers are bound afresh on each call, so removal relies on a handler for the same method
    // and object matching the one that was added.
    void registration(bool add) {
        const auto collision = Tovik::EventHandler<engine::Collision>::bind<&ContactEar::onCollision>(*this);
        const auto collider = Tovik::EventHandler<engine::Ref<engine::Collider>>::bind<&ContactEar::onCollider>(*this);
        // The payload type follows from the name. The two collision events carry a Collision, and
        // every other name, including the default ones of TriggerArea, is taken to carry a
        // collider reference. An event with a third kind of payload would need its own branch
        // here.
        const bool isCollision = eventName == Tovik::Events::ON_COLLISION_ENTER || eventName == Tovik::Events::ON_COLLISION_EXIT;
        if (isCollision && add) Tovik::TovikExtensions::addListener(*this, eventName, collision);
        if (isCollision && !add) Tovik::TovikExtensions::removeListener(*this, eventName, collision);
        if (!isCollision && add) Tovik::TovikExtensions::addListener(*this, eventName, collider);
        if (!isCollision && !add) Tovik::TovikExtensions::removeListener(*this, eventName, collider);
    }
    bool wantsFrameCallbacks() const override { return false; }
};

class ContactRelays : public testing_support::WorldTest {
protected:
    // The floor box is 1 high and centred at y = -0.5, which puts its top at y = 0, so the y
    // values in the tests are heights above the floor.
    ContactRelays() {
        GameObject::create("Dispatcher").addComponent<Tovik::Dispatcher>();
        GameObject& floor = GameObject::create("Floor");
        floor.transform().setPosition({0.0f, -0.5f, 0.0f});
        floor.addComponent<engine::BoxCollider>().setSize({20.0f, 1.0f, 20.0f});
    }
    // May be called more than once on an object, which then has one ear per event name. The
    // toggling also disables and re-enables ears added earlier, and they register again under
    // their own names.
    static ContactEar& ear(GameObject& on, std::string_view eventName) {
        // Inactive while set up, so that it registers for the right name when it is enabled.
        const bool wasActive = on.activeSelf();
        on.setActive(false);
        ContactEar& e = on.addComponent<ContactEar>();
        e.eventName = std::string(eventName);
        // Restores the earlier state instead of forcing the object active, so an ear on an
        // inactive object registers only once that object is activated.
        on.setActive(wasActive);
        return e;
    }
    static GameObject& ball(const std::string& name, const glm::vec3& at) {
        GameObject& go = GameObject::create(name);
        go.transform().setPosition(at);
        go.addComponent<engine::Rigidbody>();
        go.addComponent<engine::SphereCollider>();
        return go;
    }
};

// The rigidbody sits on the group, while the collider and the relay sit on the child. The ear on
// the group can therefore hear the landing only if the event climbs from child to parent.
TEST_F(ContactRelays, AChildsContactsBubbleUpToItsGroupWithTheChildAsSender) {
    GameObject& group = GameObject::create("Group");
    group.transform().setPosition({0.0f, 2.0f, 0.0f});
    group.addComponent<engine::Rigidbody>();
    GameObject& child = GameObject::create("Body");
    child.transform().setParent(&group.transform(), false);
    child.addComponent<engine::SphereCollider>();
    child.addComponent<CollisionListener>();
    ContactEar& enter = ear(group, Tovik::Events::ON_COLLISION_ENTER);

    ASSERT_TRUE(driver.runUntil([&] { return !enter.collisionSenders.empty(); }, 300));
    // The run stops at the first event, so a size of 1 shows that the landing was not announced
    // twice in one go.
    EXPECT_EQ(enter.collisionSenders.size(), 1u);
    EXPECT_EQ(enter.collisionSenders[0], &child);
}

TEST_F(ContactRelays, TriggerEntriesAndExitsCarryTheOtherCollider) {
    GameObject& zone = GameObject::create("Zone");
    zone.transform().setPosition({0.0f, 1.0f, 0.0f});
    auto& volume = zone.addComponent<engine::BoxCollider>();
    volume.setIsTrigger(true);
    // Centred at y = 1 and 1 high, the volume spans y = 0.5 to 1.5. The ball is dropped from y = 3
    // and so starts outside it.
    volume.setSize({4.0f, 1.0f, 4.0f});
    zone.addComponent<CollisionListener>();
    ContactEar& entered = ear(zone, Tovik::Events::ON_TRIGGER_ENTER);
    ContactEar& left = ear(zone, Tovik::Events::ON_TRIGGER_EXIT);

    GameObject& falling = ball("Ball", {0.0f, 3.0f, 0.0f});
    ASSERT_TRUE(driver.runUntil([&] { return !entered.others.empty(); }, 300));
    EXPECT_EQ(entered.others[0], falling.getComponent<engine::SphereCollider>());
    EXPECT_EQ(entered.colliderSenders[0], &zone);
    // Throws the ball back up, so that the exit does not depend on how far a ball resting on the
    // floor still reaches into the volume.
    falling.getComponent<engine::Rigidbody>()->setVelocity({0.0f, 20.0f, 0.0f});
    ASSERT_TRUE(driver.runUntil([&] { return !left.others.empty(); }, 300));
    EXPECT_EQ(left.others[0], falling.getComponent<engine::SphereCollider>());
}

struct AreaCase {
    const char* name;
    bool global;
    bool bystanderHears;  // a listener on an unrelated object
};

class TriggerAreaRelay : public ContactRelays, public testing::WithParamInterface<AreaCase> {};

// The same zone is watched from a parent and from an unrelated object. Only the dispatch flag
// differs between the cases, so the bystander's count shows which route the event took.
TEST_P(TriggerAreaRelay, GlobalDispatchReachesEveryoneBubblingOnlyTheAncestors) {
    const AreaCase& c = GetParam();
    GameObject& parent = GameObject::create("Arena");
    GameObject& zone = GameObject::create("Zone");
    zone.transform().setParent(&parent.transform(), false);
    zone.transform().setPosition({0.0f, 1.0f, 0.0f});
    auto& volume = zone.addComponent<engine::BoxCollider>();
    volume.setIsTrigger(true);
    volume.setSize({4.0f, 1.0f, 4.0f});
    auto& area = zone.addComponent<Tovik::TriggerArea>();
    area.setUseGlobalDispatch(c.global);
    ContactEar& ancestor = ear(parent, Tovik::TriggerArea::DEFAULT_ENTER_EVENT);
    ContactEar& bystander = ear(GameObject::create("Bystander"), Tovik::TriggerArea::DEFAULT_ENTER_EVENT);
    ContactEar& exits = ear(parent, Tovik::TriggerArea::DEFAULT_EXIT_EVENT);

    ball("Ball", {0.0f, 3.0f, 0.0f});
    // Waits for either ear, so an event that reaches only one of them fails in the checks below
    // with a clear count and not as a timeout.
    ASSERT_TRUE(driver.runUntil([&] { return !ancestor.others.empty() || !bystander.others.empty(); }, 300));
    // One more frame gives a late or repeated delivery time to arrive before the exact counts are
    // checked.
    frames(1);
    EXPECT_EQ(bystander.others.size(), c.bystanderHears ? 1u : 0u);
    ASSERT_EQ(ancestor.others.size(), 1u) << "the area's own ancestors hear it either way";
    EXPECT_EQ(ancestor.colliderSenders[0], &zone);
    // The ball has only just entered, so an event here would mean that entries are also sent under
    // the exit name.
    EXPECT_TRUE(exits.others.empty());
}

// The name field becomes the end of the test's name, so it must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Delivery, TriggerAreaRelay,
                         testing::Values(AreaCase{"Global", true, true}, AreaCase{"Bubbling", false, false}),
                         [](const testing::TestParamInfo<AreaCase>& info) { return std::string(info.param.name); });

TEST_F(ContactRelays, TwoDefaultAreasAreToldApartOnlyBySender) {
    std::vector<GameObject*> zones;
    // With a width of 2, the zones cover x from -4 to -2 and from 2 to 4, so each ball falls
    // through its own zone only.
    for (float x : {-3.0f, 3.0f}) {
        GameObject& zone = GameObject::create("Zone");
        zone.transform().setPosition({x, 1.0f, 0.0f});
        auto& volume = zone.addComponent<engine::BoxCollider>();
        volume.setIsTrigger(true);
        volume.setSize({2.0f, 1.0f, 2.0f});
        zone.addComponent<Tovik::TriggerArea>().setUseGlobalDispatch(true);
        zones.push_back(&zone);
        ball("Ball", {x, 3.0f, 0.0f});
    }
    ContactEar& listener = ear(GameObject::create("Listener"), Tovik::TriggerArea::DEFAULT_ENTER_EVENT);
    ASSERT_TRUE(driver.runUntil([&] { return listener.colliderSenders.size() >= 2; }, 300));
    // Together with the loop below this proves that the first two events came from the two
    // different zones, although the event name is the same.
    EXPECT_NE(listener.colliderSenders[0], listener.colliderSenders[1]);
    for (engine::Object* sender : listener.colliderSenders)
        EXPECT_TRUE(sender == zones[0] || sender == zones[1]);
}

TEST_F(ContactRelays, AnAreaWithoutAColliderFailsAtStart) {
    GameObject& bare = GameObject::create("Bare");
    bare.addComponent<Tovik::TriggerArea>();
    // The collider is looked for in Start and not when the component is added, so a frame has to
    // run before the message is logged.
    frames(1);
    EXPECT_EQ(log.count(engine::LogLevel::Error, "[TriggerArea::Start] TriggerArea MUST have a collider!"), 1);
}

TEST_F(ContactRelays, TheBallIsKickedSidewaysOnSpace) {
    auto input = std::make_shared<engine::ScriptedInputDriver>();
    world->moduleOrAdd<engine::InputModule>().setDriver(input);
    GameObject& go = ball("Bouncy", {0.0f, 5.0f, 0.0f});
    auto& body = *go.getComponent<engine::Rigidbody>();
    // Without gravity the ball hangs still at y = 5, clear of the floor, so any velocity comes
    // from the key press alone.
    body.setUseGravity(false);
    go.addComponent<BouncyBall>();
    frames(5);
    EXPECT_EQ(body.velocity(), glm::vec3(0.0f)) << "nothing without the key";

    // Draws the two values the ball will draw, then seeds again so that it gets the same ones. Any
    // other random draw between the second seeding and the kick would shift the sequence and break
    // the comparison.
    engine::Random::setSeed(11);
    const float r1 = engine::Random::value();
    const float r2 = engine::Random::value();
    engine::Random::setSeed(11);
    input->keyPress(input->nextFrame(), engine::KeyCode::Space);
    frames(1);
    // Has to be read right after the frame that sees the key, because the force is scaled by that
    // frame's delta time.
    const float dt = engine::Time::deltaTime();
    frames(2);  // the force acts over the next physics step
    // The first draw drives x and the second z. For example, a draw of 0.5 with a delta time of
    // 0.02 gives 0.5 * 0.02 * 100 * 100 = 100.
    const glm::vec3 expectedForce(r1 * dt * 100.0f * 100.0f, 0.0f, r2 * dt * 100.0f * 100.0f);
    const glm::vec3 v = body.velocity();
    const float step = engine::Time::fixedDeltaTime();
    // Velocity gained is force times step, with no mass term, so this holds for a body of mass 1.
    // Two frames have run since the kick, yet one step's worth is expected: the force must not act
    // again.
    EXPECT_NEAR(v.x, expectedForce.x * step, 1e-3f);
    EXPECT_NEAR(v.z, expectedForce.z * step, 1e-3f);
    EXPECT_FLOAT_EQ(v.y, 0.0f);
}

}  // namespace
