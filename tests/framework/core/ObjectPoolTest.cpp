/*
 * Drives one ObjectPool component and checks how objects move between its available lists and its
 * in-use lists. Acquiring takes an object from the list for a category and entity type or calls a
 * generator function, and releasing files it back under the keys that its IPooledObject component
 * reports. The fixture counts generator calls in `made` and reads both lists straight from the
 * pool, so a test can tell reuse from creation. Each pooled object counts its own preparations for
 * reuse.
 */
#include "framework/core/ObjectPool.h"

#include "engine/core/Transform.h"
#include "tests/support/WorldFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::GameObject;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;
using Tovik::ObjectPool;

// The pool takes its list keys from this component. The defaults, category 1 and entity type 2,
// match what coins() makes, so a test sets the fields just when it needs other keys.
class Pooled : public engine::Component, public Tovik::IPooledObject {
    BL_COMPONENT(Pooled)
public:
    int category = 1;
    int entity = 2;
    int prepared = 0;

    int categoryType() const override { return category; }
    int entityType() const override { return entity; }
    void release() override {
        // The lookup can give null, for instance once the run is quitting, and then there is no
        // pool to go back to.
        if (ObjectPool* pool = ObjectPool::instance()) pool->release(gameObject());
    }
    void prepareForReuse() override { ++prepared; }
    bool wantsFrameCallbacks() const override { return false; }
};

class ObjectPoolTest : public testing_support::WorldTest {
protected:
    // Clearing the log after the pool is created leaves the tests with the lines that they cause
    // themselves.
    ObjectPoolTest() : pool(GameObject::create("Pool").addComponent<ObjectPool>()) { log.clear(); }

    // Makes "Coin" objects of category 1, type 2 (or `entity`), counting the calls.
    ObjectPool::Generator coins(int entity = 2) {
        // `entity` is captured by value because the generator runs after coins() has returned.
        // `this` is captured for `made`, so a generator must not outlive the fixture.
        return [this, entity] {
            ++made;
            GameObject& go = GameObject::create("Coin");
            go.addComponent<Pooled>().entity = entity;
            return &go;
        };
    }
    // The number has to be read from entityCount() before the acquire that uses it: if the count
    // is 8, the next new object is "Coin_8".
    std::string numbered(std::uint32_t n) const { return "Coin_" + std::to_string(n); }
    ObjectPool::EntityList& available(int entity = 2) { return ObjectPool::getEntityList(pool.getCategory(1), entity); }
    ObjectPool::EntityList& inUse(int entity = 2) { return ObjectPool::getEntityList(pool.getCategoryInUse(1), entity); }
    // Turns the references into raw pointers in list order, so matchers can compare identity and
    // position together.
    static std::vector<GameObject*> objects(const ObjectPool::EntityList& list) {
        std::vector<GameObject*> out;
        for (const auto& ref : list) out.push_back(ref.get());
        return out;
    }
    // The `true` includes inactive objects, which matters after a release or a batch acquire, and
    // the child search also finds a component that sits below the root.
    static int prepared(GameObject* go) { return go->getComponentInChildren<Pooled>(true)->prepared; }

    ObjectPool& pool;
    int made = 0;
};

TEST_F(ObjectPoolTest, FirstAcquireMakesANumberedActiveObjectAndReleaseKeepsItForReuse) {
    const std::uint32_t n = ObjectPool::entityCount();
    GameObject* coin = pool.acquire(1, 2, coins());
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->name(), numbered(n));
    EXPECT_TRUE(coin->activeSelf());
    EXPECT_THAT(objects(inUse()), ElementsAre(coin));
    EXPECT_EQ(prepared(coin), 0);

    pool.release(*coin);
    EXPECT_FALSE(coin->activeSelf());
    EXPECT_THAT(objects(inUse()), IsEmpty());
    EXPECT_THAT(objects(available()), ElementsAre(coin));

    // The same object comes back: it is prepared once, the generator is not called again and the
    // name keeps its first number.
    EXPECT_EQ(pool.acquire(1, 2, coins()), coin);
    EXPECT_TRUE(coin->activeSelf());
    EXPECT_EQ(prepared(coin), 1);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(coin->name(), numbered(n));

    // The available list is empty again, so this call has to make a second object, which takes the
    // next number.
    GameObject* next = pool.acquire(1, 2, coins());
    EXPECT_EQ(next->name(), numbered(n + 1));
    EXPECT_THAT(objects(inUse()), ElementsAre(coin, next));
}

TEST_F(ObjectPoolTest, KeysAndReuseGoThroughAnIPooledObjectOnAChild) {
    auto crates = [] {
        GameObject& crate = GameObject::create("Crate");
        GameObject& lid = GameObject::create("Lid");
        // The crate itself has no IPooledObject, so without this link to the lid the pool would
        // find no keys for it.
        lid.transform().setParent(&crate.transform());
        Pooled& p = lid.addComponent<Pooled>();
        p.category = 4;
        p.entity = 5;
        return &crate;
    };
    GameObject* crate = pool.acquire(4, 5, crates);
    pool.release(*crate);
    EXPECT_THAT(objects(ObjectPool::getEntityList(pool.getCategory(4), 5)), ElementsAre(crate));
    EXPECT_EQ(pool.acquire(4, 5, crates), crate);
    EXPECT_EQ(prepared(crate), 1);
}

TEST_F(ObjectPoolTest, SingleReleaseOfAnObjectThatIsNotInUseChangesNothing) {
    GameObject& stray = GameObject::create("Stray");
    stray.addComponent<Pooled>();
    pool.release(stray);
    EXPECT_TRUE(stray.activeSelf());
    EXPECT_THAT(objects(available()), IsEmpty());

    GameObject* coin = pool.acquire(1, 2, coins());
    pool.release(*coin);
    // The first release took the coin off the in-use list, so this one finds nothing to move.
    // Otherwise the available list would hold the coin twice and could hand it out to two users.
    pool.release(*coin);
    EXPECT_THAT(objects(available()), ElementsAre(coin));
    EXPECT_THAT(objects(inUse()), IsEmpty());
}

TEST_F(ObjectPoolTest, BatchAcquireWithEnoughAvailableTakesTheFirstInOrderAsTheyAre) {
    std::vector<GameObject*> five = pool.acquire(1, 2, 5, coins());
    pool.release(five);
    ASSERT_THAT(objects(available()), ElementsAreArray(five));

    // No generator is needed because five are available and three are wanted. In this case the
    // objects are only moved between lists: they stay inactive and unprepared, unlike those from a
    // single acquire.
    std::vector<GameObject*> three = pool.acquire(1, 2, 3);
    EXPECT_THAT(three, ElementsAre(five[0], five[1], five[2]));
    EXPECT_THAT(objects(available()), ElementsAre(five[3], five[4]));
    EXPECT_THAT(objects(inUse()), ElementsAreArray(three));
    for (GameObject* go : three) {
        EXPECT_FALSE(go->activeSelf());
        EXPECT_EQ(prepared(go), 0);
    }
}

TEST_F(ObjectPoolTest, BatchAcquireWithTooFewHandsOutTheAvailableFirstAndMakesTheRest) {
    GameObject* kept = pool.acquire(1, 2, coins());
    pool.release(*kept);
    // Read after `kept` was made, so that n is the number of the first object the batch has to
    // create.
    const std::uint32_t n = ObjectPool::entityCount();

    // One is available and three are wanted: `kept` comes first and is prepared, then two new ones
    // get n and n + 1. Here all three come back active.
    std::vector<GameObject*> three = pool.acquire(1, 2, 3, coins());
    ASSERT_EQ(three.size(), 3u);
    EXPECT_EQ(three[0], kept);
    EXPECT_EQ(prepared(kept), 1);
    EXPECT_EQ(three[1]->name(), numbered(n));
    EXPECT_EQ(three[2]->name(), numbered(n + 1));
    for (GameObject* go : three) EXPECT_TRUE(go->activeSelf());
    EXPECT_THAT(objects(inUse()), ElementsAreArray(three));
    EXPECT_THAT(objects(available()), IsEmpty());
}

TEST_F(ObjectPoolTest, BatchReleaseFilesEverythingUnderTheFirstKeysWithoutCheckingUse) {
    GameObject* coin = pool.acquire(1, 2, coins());
    GameObject* gem = pool.acquire(1, 3, coins(3));
    // The coin's keys, 1 and 2, are used for the whole batch, and the repeated coin is filed a
    // second time.
    pool.release(std::vector<GameObject*>{coin, gem, coin});
    EXPECT_FALSE(gem->activeSelf());
    EXPECT_THAT(objects(available(2)), ElementsAre(coin, gem, coin));
    EXPECT_THAT(objects(inUse(2)), IsEmpty());
    // Filed under the first entity's keys, the gem stays listed in use under its own.
    EXPECT_THAT(objects(inUse(3)), ElementsAre(gem));
}

TEST_F(ObjectPoolTest, RunningNumberIsSharedByPoolsInDifferentScenes) {
    world->setBuildList({{"Level", [](engine::Scene) { GameObject::create("Pool").addComponent<ObjectPool>(); }}});
    // The load destroys the fixture's pool, so `pool` must not be used from here on except for its
    // address.
    world->loadScene("Level");
    ObjectPool* first = ObjectPool::instance();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first, &pool);  // the fixture's pool went with the scene it stood in
    const std::uint32_t n = ObjectPool::entityCount();
    EXPECT_EQ(first->acquire(1, 2, coins())->name(), numbered(n));

    world->loadScene("Level");
    ObjectPool* second = ObjectPool::instance();
    ASSERT_NE(second, nullptr);
    // The second pool has made nothing yet still continues at n + 1, because the count does not
    // belong to one pool.
    EXPECT_EQ(second->acquire(1, 2, coins())->name(), numbered(n + 1));
}

TEST_F(ObjectPoolTest, AvailableObjectDestroyedByOthersIsReportedWhenItComesUp) {
    GameObject* coin = pool.acquire(1, 2, coins());
    pool.release(*coin);
    engine::destroyImmediate(*coin);
    // The list still holds a reference to the destroyed coin. Acquire takes that entry, warns and
    // returns null instead of falling back to the generator, so `made` stays at 1.
    EXPECT_EQ(pool.acquire(1, 2, coins()), nullptr);
    EXPECT_EQ(log.count(engine::LogLevel::Warning, "[ObjectPool::acquire] entity is null, something is really wrong here."), 1);
    EXPECT_EQ(made, 1);
}

TEST_F(ObjectPoolTest, MisuseFailsWithTheMethodAndTheRemedy) {
    // Returns the error text so that one matcher can check it. A call that does not throw gives
    // "no error", which no expected prefix matches, and other exception types pass through and
    // fail the test.
    auto failure = [](const std::function<void()>& call) -> std::string {
        try {
            call();
        } catch (const std::logic_error& e) {
            return e.what();
        }
        return "no error";
    };
    EXPECT_THAT(failure([&] { pool.acquire(1, 2); }),
                testing::StartsWith("[ObjectPool::acquire] Nothing is available for category 1, entity type 2 and no "
                                    "generator function was given"));
    GameObject& plain = GameObject::create("Plain");
    EXPECT_THAT(failure([&] { pool.release(plain); }),
                testing::StartsWith("[ObjectPool::release] 'Plain' has no IPooledObject component"));

    // Disabling drops both sides; the pool is not to be used after that.
    GameObject* coin = pool.acquire(1, 2, coins());
    pool.setEnabled(false);
    EXPECT_THAT(failure([&] { pool.release(*coin); }), testing::StartsWith("[ObjectPool::getCategoryInUse]"));
    // Enabling does not bring the lists back, so acquire still fails, now on the available side.
    pool.setEnabled(true);
    EXPECT_THAT(failure([&] { pool.acquire(1, 2, coins()); }), testing::StartsWith("[ObjectPool::getCategory]"));
}

}  // namespace
