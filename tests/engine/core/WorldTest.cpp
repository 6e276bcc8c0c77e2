// The world itself: one at a time, and its modules.
#include "engine/core/World.h"
#include "engine/core/EngineModule.h"

#include <gmock/gmock.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// Lifetime is watched from outside the world here: Counted raises a test's counter when built and
// lowers it when destroyed, so the count can still be read once the world that owned the module is
// gone. Plain takes no arguments, which lets moduleOrAdd build it on demand. Every world sits in a
// scope or at the end of its test, because a second one throws while the first lives.
class Counted : public engine::EngineModule {
public:
    explicit Counted(int& alive) : _alive(alive) { ++_alive; }
    ~Counted() override { --_alive; }

private:
    int& _alive;
};

class Plain : public engine::EngineModule {};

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
    // Declared outside the world's scope, since Counted's destructor writes to it while the world
    // is being torn down.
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
