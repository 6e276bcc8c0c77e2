// The physics of one land in battle, stepped at 60 Hz: 20 groups (cylinder bodies) on one plane
// inside 8 border boxes, with 4 obstacles, and one group thrown at full speed (250 units/s)
// every second, as the content's land and group templates set them up.
// Last line: physics_step_us=<x>
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CylinderCollider.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/Rigidbody.h"

#include "bench/support/RunRecorder.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace engine;

constexpr float STEP = 1.0f / 60.0f;
constexpr int GROUPS = 20;
constexpr float THROW_SPEED = 250.0f;
constexpr int STEPS_PER_THROW = 60;

struct Land {
    World world;
    std::vector<Rigidbody*> groups;
    std::mt19937 random{2024};
    int step = 0;
    int next = 0;
    bool throwing;

    // extraStatics: static colliders elsewhere on the map (other lands' halves), three levels deep.
    explicit Land(bool throwing, int extraStatics = 0) : throwing(throwing) {
        Time::setFixedDeltaTime(STEP);
        auto floorMaterial = PhysicMaterial::create("Floor", 0.2f, 0.0f);
        auto borderMaterial = PhysicMaterial::create("Border", 0.1f, 0.3f);
        auto groupMaterial = PhysicMaterial::create("Group", 0.1f, 0.4f);

        GameObject& floor = GameObject::create("Arena Floor");
        floor.transform().setPosition({0, -0.5f, 0});
        auto& floorBox = floor.addComponent<BoxCollider>();
        floorBox.setSize({68, 1, 104});
        floorBox.setSharedMaterial(floorMaterial);

        // The border in eight pieces: each side of the arena in two halves.
        auto piece = [&](const glm::vec3& at, const glm::vec3& size) {
            GameObject& go = GameObject::create("Border");
            go.transform().setPosition(at);
            auto& b = go.addComponent<BoxCollider>();
            b.setSize(size);
            b.setSharedMaterial(borderMaterial);
        };
        for (float z : {-24.0f, 24.0f}) {
            piece({-16, 1.5f, z}, {2, 3, 48});
            piece({16, 1.5f, z}, {2, 3, 48});
        }
        for (float x : {-7.5f, 7.5f}) {
            piece({x, 1.5f, -49}, {15, 3, 2});
            piece({x, 1.5f, 49}, {15, 3, 2});
        }

        // Obstacles: two blocks and two posts.
        for (const glm::vec3& at : {glm::vec3(7.5f, 1, -4.2f), glm::vec3(-7.5f, 1, 4.2f)}) {
            GameObject& go = GameObject::create("Block");
            go.transform().setPosition(at);
            auto& b = go.addComponent<BoxCollider>();
            b.setSize({2.4f, 2, 1.8f});
            b.setSharedMaterial(borderMaterial);
        }
        for (const glm::vec3& at : {glm::vec3(-6, 1, -4.9f), glm::vec3(6, 1, 4.9f)}) {
            GameObject& go = GameObject::create("Post");
            go.transform().setPosition(at);
            auto& c = go.addComponent<CylinderCollider>();
            c.setRadius(0.8f);
            c.setHeight(2);
            c.setSharedMaterial(borderMaterial);
        }

        // Twenty groups, ten on each side, as templates/Group.json makes them (scaled as a group of 6).
        for (int i = 0; i < GROUPS; ++i) {
            int side = i < GROUPS / 2 ? -1 : 1;
            int k = i % (GROUPS / 2);
            GameObject& go = GameObject::create("Group");
            go.setLayer(9);
            go.transform().setPosition({-11.0f + 5.5f * (k % 5), 1.0f, side * (14.0f + 7.0f * static_cast<float>(k / 5))});
            go.transform().setLocalScale({3.617f, 1, 3.617f});
            auto& rb = go.addComponent<Rigidbody>();
            rb.setMass(1);
            rb.setDrag(4);
            rb.setAngularDrag(0.5f);
            rb.setUseGravity(false);
            rb.setConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
            rb.setCollisionDetectionMode(CollisionDetectionMode::Continuous);
            auto& c = go.addComponent<CylinderCollider>();
            c.setRadius(0.5f);
            c.setHeight(1.7f);
            c.setSharedMaterial(groupMaterial);
            groups.push_back(&rb);
        }
        for (int i = 0; i < extraStatics; ++i) {
            GameObject& continent = GameObject::create("Continent");
            continent.transform().setPosition({200.0f * static_cast<float>(1 + i / 20), 0, 0});
            GameObject& land = GameObject::create("Land");
            land.transform().setParent(&continent.transform(), false);
            land.transform().setLocalPosition({0, 0, 30.0f * static_cast<float>(i % 20)});
            GameObject& half = GameObject::create("Floor");
            half.transform().setParent(&land.transform(), false);
            half.addComponent<BoxCollider>().setSize({20, 1, 20});
        }
        // Settle, and run a few throws so that the timed steps see a land in play.
        for (int i = 0; i < 5 * STEPS_PER_THROW; ++i) tick();
    }

    // One frame of exactly one fixed step, throwing a group at the start of every second.
    void tick() {
        if (throwing && step % STEPS_PER_THROW == 0) {
            Rigidbody& rb = *groups[static_cast<std::size_t>(next)];
            next = (next + 1) % GROUPS;
            std::uniform_real_distribution<float> across(-12.0f, 12.0f);
            glm::vec3 target{across(random), 1.0f, -rb.transform().position().z * 0.8f};
            glm::vec3 aim = target - rb.transform().position();
            aim.y = 0;
            rb.setVelocity(glm::normalize(aim) * THROW_SPEED);
        }
        ++step;
        world.tick(static_cast<double>(STEP));
    }
};

void BM_LandStep(benchmark::State& state) {
    Land land(state.range(0) != 0);
    for (auto _ : state) land.tick();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LandStep)->ArgName("throwing")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The same land in a world with the rest of the map's static colliders.
void BM_LandStepOnTheMap(benchmark::State& state) {
    Land land(true, static_cast<int>(state.range(0)));
    for (auto _ : state) land.tick();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LandStepOnTheMap)->ArgName("statics")->Arg(100)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    bench::RunRecorder runs;
    if (!bench::runBenchmarks(argc, argv, runs)) return 1;
    const double ns = runs.realNs("BM_LandStep/throwing:1");
    std::printf("physics_step_us=%.2f\n", ns < 0.0 ? -1.0 : ns / 1e3);
    return 0;
}
