#pragma once
// A headless world with physics helpers: bodies and colliders made in one line, exact fixed steps,
// and a component that writes down every contact its object hears.
#include "engine/core/Objects.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/CylinderCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/WorldFixture.h"

#include <glm/gtx/string_cast.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace physics_test {

using namespace engine;

inline constexpr float STEP = 0.02f;  // the engine's default fixed step
inline constexpr float GRAVITY = 9.81f;

#define EXPECT_VEC_NEAR(actual, expected, tolerance)                                                           \
    do {                                                                                                       \
        const glm::vec3 a_ = (actual), e_ = (expected);                                                        \
        EXPECT_NEAR(a_.x, e_.x, tolerance) << glm::to_string(a_) << " vs " << glm::to_string(e_);             \
        EXPECT_NEAR(a_.y, e_.y, tolerance) << glm::to_string(a_) << " vs " << glm::to_string(e_);             \
        EXPECT_NEAR(a_.z, e_.z, tolerance) << glm::to_string(a_) << " vs " << glm::to_string(e_);             \
    } while (0)

// Writes down each contact callback as "enter:<other object>" and the like, with the records.
class ContactLog : public Component {
    BL_COMPONENT(ContactLog)
public:
    std::vector<std::string> events;
    std::vector<Collision> collisions;  // enter and exit records, in order
    std::vector<Ref<Collider>> triggerOthers;
    std::function<void(ContactLog&, const Collision&)> onEnter;
    std::function<void(ContactLog&, Collider&)> onTrigger;

    void onCollisionEnter(const Collision& c) override {
        note("enter", c.collider.get());
        collisions.push_back(c);
        if (auto hook = onEnter) hook(*this, c);
    }
    void onCollisionExit(const Collision& c) override {
        note("exit", c.collider.get());
        collisions.push_back(c);
    }
    void onTriggerEnter(Collider& other) override {
        note("triggerEnter", &other);
        triggerOthers.emplace_back(other);
        if (auto hook = onTrigger) hook(*this, other);
    }
    void onTriggerExit(Collider& other) override {
        note("triggerExit", &other);
        triggerOthers.emplace_back(other);
    }
    int count(const std::string& prefix) const {
        int n = 0;
        for (const auto& e : events) n += e.rfind(prefix + ":", 0) == 0;
        return n;
    }
    bool wantsFrameCallbacks() const override { return false; }

private:
    void note(const char* what, Collider* other) {
        events.push_back(std::string(what) + ":" + (other ? other->gameObject().name() : std::string("<gone>")));
    }
};

class PhysicsTest : public testing_support::WorldTest {
protected:
    PhysicsTest() { Time::setFixedDeltaTime(STEP); }

    // Exactly n fixed steps: one frame per step.
    void steps(int n) {
        for (int i = 0; i < n; ++i) world->tick(static_cast<double>(Time::fixedDeltaTime()));
    }
    // Steps until done() holds or maxSteps pass; true when it held.
    bool stepUntil(const std::function<bool()>& done, int maxSteps) {
        for (int i = 0; i < maxSteps; ++i) {
            steps(1);
            if (done()) return true;
        }
        return false;
    }

    static GameObject& object(const std::string& name, const glm::vec3& position, Transform* parent = nullptr) {
        GameObject& go = GameObject::create(name);
        if (parent) go.transform().setParent(parent, false);
        go.transform().setPosition(position);
        return go;
    }
    static BoxCollider& box(GameObject& go, const glm::vec3& size = glm::vec3(1.0f), const glm::vec3& center = glm::vec3(0.0f)) {
        auto& c = go.addComponent<BoxCollider>();
        c.setSize(size);
        c.setCenter(center);
        return c;
    }
    static SphereCollider& sphere(GameObject& go, float radius = 0.5f) {
        auto& c = go.addComponent<SphereCollider>();
        c.setRadius(radius);
        return c;
    }
    // A static box of the given size whose top face is at y = top.
    static GameObject& floorAt(float top = 0.0f, const glm::vec3& size = {200.0f, 1.0f, 200.0f}, const std::string& name = "Floor") {
        GameObject& go = object(name, {0.0f, top - size.y * 0.5f, 0.0f});
        box(go, size);
        return go;
    }
    static Rigidbody& body(GameObject& go, float mass = 1.0f) {
        auto& rb = go.addComponent<Rigidbody>();
        rb.setMass(mass);
        return rb;
    }
    // A dynamic ball of radius 0.5 at `position`.
    static Rigidbody& ball(const std::string& name, const glm::vec3& position, float radius = 0.5f, float mass = 1.0f) {
        GameObject& go = object(name, position);
        sphere(go, radius);
        return body(go, mass);
    }
};

}  // namespace physics_test
