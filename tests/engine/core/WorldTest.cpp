// The world itself: one at a time, its run reset hooks and its modules.
#include "engine/core/World.h"
#include "engine/core/EngineModule.h"

#include <gmock/gmock.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// Static state of the kind the game keeps for a whole run.
int g_runScore = 0;
std::vector<int> g_hookOrder;

class Counted : public engine::EngineModule {
public:
    explicit Counted(int& alive) : _alive(alive) { ++_alive; }
    ~Counted() override { --_alive; }

private:
    int& _alive;
};

class Plain : public engine::EngineModule {};

TEST(World, RunResetHooksRunAtTheCreationOfEveryWorldInOrder) {
    static bool registered = false;
    if (!registered) {
        registered = true;
        engine::World::addRunResetHook([] {
            g_runScore = 0;
            g_hookOrder.push_back(1);
        });
        engine::World::addRunResetHook([] { g_hookOrder.push_back(2); });
    }
    for (int run = 0; run < 2; ++run) {
        g_runScore = 42;
        g_hookOrder.clear();
        engine::World world;
        EXPECT_EQ(g_runScore, 0);
        EXPECT_THAT(g_hookOrder, ::testing::ElementsAre(1, 2));
        g_runScore = 7;  // lives for the rest of this run
        world.tick(1.0 / 60.0);
        EXPECT_EQ(g_runScore, 7);
    }
}

TEST(World, OnlyOneExistsAtATime) {
    EXPECT_FALSE(engine::World::exists());
    EXPECT_THROW(engine::World::current(), std::logic_error);
    {
        engine::World world;
        EXPECT_TRUE(engine::World::exists());
        EXPECT_EQ(&engine::World::current(), &world);
        try {
            engine::World second;
            ADD_FAILURE() << "a second world must be refused";
        } catch (const std::logic_error& e) {
            EXPECT_THAT(e.what(), ::testing::StartsWith("[World::World]"));
        }
        EXPECT_EQ(&engine::World::current(), &world) << "the refused one leaves the first in place";
    }
    EXPECT_FALSE(engine::World::exists());
    engine::World again;
    EXPECT_TRUE(engine::World::exists());
}

TEST(World, ModulesAreMadeOnFirstUseAndLiveAsLongAsTheWorld) {
    int alive = 0;
    {
        engine::World world;
        EXPECT_EQ(world.module<Plain>(), nullptr);
        Plain& p = world.moduleOrAdd<Plain>();
        EXPECT_EQ(&world.moduleOrAdd<Plain>(), &p);
        EXPECT_EQ(world.module<Plain>(), &p);
        world.addModule<Counted>(alive);
        EXPECT_EQ(alive, 1);
        world.tick(0.1);
        EXPECT_EQ(alive, 1);
    }
    EXPECT_EQ(alive, 0);
}

}  // namespace
