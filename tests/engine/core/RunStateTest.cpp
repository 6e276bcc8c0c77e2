// What lives for one run: values made on first use and gone with the world, class-wide run values,
// and object ids that never outlive their run.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/RunState.h"
#include "engine/core/RunValue.h"
#include "engine/core/World.h"

#include <gmock/gmock.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Opens a World in a scope, makes or writes state that belongs to that run, then checks what a
// later run or no run at all can still see. The World comes first in each scope, because the
// current run throws std::logic_error without one. Tests that run twice leave a changed value
// behind on purpose, so a leak would show in the second pass. The destructor log outlives single
// tests and must be cleared before use.
std::vector<std::string> g_destroyed;

struct Score {
    int value = 0;
};
struct First {
    ~First() { g_destroyed.push_back("first"); }
};
struct Second {
    ~Second() { g_destroyed.push_back("second"); }
};

enum class Phase { Map, Battle };
// The static outlives both worlds, so Battle written in one run must not show as the start value
// of the next.
struct Holder {
    static inline engine::RunValue<Phase> phase{Phase::Map};
};

TEST(RunState, ValuesAreMadeOnFirstUseKeptForTheRunAndFreshInTheNext) {
    for (int run = 0; run < 2; ++run) {
        engine::World world;
        Score& score = engine::RunState::current().get<Score>();
        EXPECT_EQ(score.value, 0) << "run " << run << " starts from the default";
        score.value = 7;
        world.tick(1.0 / 60.0);
        // The same address after a tick shows that the value was kept, not made again with an
        // equal content.
        EXPECT_EQ(&engine::RunState::current().get<Score>(), &score);
        EXPECT_EQ(engine::RunState::current().get<Score>().value, 7);
    }
    EXPECT_EQ(engine::RunState::find(), nullptr);
    EXPECT_THROW(engine::RunState::current(), std::logic_error);
}

TEST(RunState, ValuesGoWithTheWorldLastMadeFirst) {
    g_destroyed.clear();
    {
        engine::World world;
        engine::RunState::current().get<First>();
        engine::RunState::current().get<Second>();
        EXPECT_TRUE(g_destroyed.empty());
    }
    // First was made before Second, so teardown in reverse gives "second", "first".
    EXPECT_THAT(g_destroyed, ::testing::ElementsAre("second", "first"));
}

TEST(RunState, RunValuesReadLikeStaticsAndStartEachRunFromTheirInitialValue) {
    EXPECT_EQ(Holder::phase.get(), Phase::Map) << "outside a run the initial value reads";
    EXPECT_THROW(Holder::phase = Phase::Battle, std::logic_error);
    for (int run = 0; run < 2; ++run) {
        engine::World world;
        EXPECT_TRUE(Holder::phase == Phase::Map);
        Holder::phase = Phase::Battle;
        world.tick(1.0 / 60.0);
        const Phase now = Holder::phase;
        EXPECT_EQ(now, Phase::Battle);
    }
}

TEST(RunState, AReferenceFromAnEarlierRunNeverNamesAnObjectOfALaterOne) {
    engine::Ref<engine::GameObject> old;
    {
        engine::World world;
        old = &engine::GameObject::create("Old");
        EXPECT_TRUE(old);
    }
    EXPECT_FALSE(old) << "the run's registry went with its world";
    engine::World world;
    // The new run hands out the same slot index again; the generation must still tell them apart.
    engine::GameObject& fresh = engine::GameObject::create("Fresh");
    // Equal indices are the precondition here: with different slots the stale reference would fail
    // even without a generation check.
    EXPECT_EQ(fresh.instanceId().index, old.id().index);
    EXPECT_FALSE(old);
    EXPECT_EQ(old.get(), nullptr);
}

class Plain : public engine::Component {
    BL_COMPONENT(Plain)
};

TEST(RunState, ObjectsNeedAWorld) {
    try {
        Plain orphan;
        // Reached only if the constructor did not throw.
        ADD_FAILURE() << "an object outside a world must be refused";
    } catch (const std::logic_error& e) {
        EXPECT_THAT(e.what(), ::testing::StartsWith("[Object::Object]"));
    }
}

}  // namespace
