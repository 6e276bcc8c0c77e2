/*
 * Checks how saved text is brought up to date by a chain of numbered migration steps. The steps
 * sit as components on a template object; initialize takes the version the data was saved with,
 * reduces it to a three-digit major and picks the steps with a higher number, migrate passes the
 * text through them in number order, and release drops them again. The sample steps only append
 * their name to the text, so the final string is a record of the run. A manager needs its template
 * set before initialize is called.
 */
#include "framework/persistence/BaseMigration.h"
#include "framework/persistence/DBMigrationManager.h"
#include "framework/persistence/RegisterPersistenceTypes.h"

#include "engine/content/FieldIndexer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "tests/support/WorldFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using engine::GameObject;
using engine::LogLevel;
using testing::ElementsAre;

// Each step appends its own name, so the result shows which steps ran and in which order.
class TaggingStep : public Tovik::BaseMigration {
public:
    std::string migration(const std::string& json, const std::string& fileName) override {
        return json + "|" + className() + ":" + fileName;
    }
};

class V100 : public TaggingStep { BL_COMPONENT(V100) };
class V101 : public TaggingStep { BL_COMPONENT(V101) };
class V102 : public TaggingStep { BL_COMPONENT(V102) };
class Vx1 : public TaggingStep { BL_COMPONENT(Vx1) };
// Fails on any text, which lets a test place an error in the middle of a chain.
class V103 : public Tovik::BaseMigration {
    BL_COMPONENT(V103)
public:
    std::string migration(const std::string&, const std::string& fileName) override {
        throw std::runtime_error("V103 cannot read " + fileName);
    }
};
// Declares no migration of its own.
class V104 : public Tovik::BaseMigration { BL_COMPONENT(V104) };

class DBMigrationManagerTest : public testing_support::WorldTest {
protected:
    // A version template and a manager in the scene that points at it.
    template <class... Steps> Tovik::DBMigrationManager& managerWith() {
        GameObject& versions = GameObject::createTemplate("Versions");
        (versions.addComponent<Steps>(), ...);
        GameObject& holder = GameObject::create("Migrations");
        // The holder stays inactive while the component is added and its template set, so the
        // manager is not activated without its setting.
        holder.setActive(false);
        auto& manager = holder.addComponent<Tovik::DBMigrationManager>();
        setTemplate(manager, versions);
        holder.setActive(true);
        return manager;
    }
    // The template is an editor setting; content sets it through the field table, and so does this test.
    static void setTemplate(Tovik::DBMigrationManager& manager, GameObject& versions) {
        // The field table must know the manager's type before the indexer can find the field by
        // name, so registration comes first.
        Tovik::registerPersistenceTypes();
        engine::content::FieldIndexer(manager).set("_versionPrefab", engine::Ref<GameObject>(versions));
    }

    static std::vector<std::string> names(const Tovik::DBMigrationManager& manager) {
        std::vector<std::string> out;
        for (const auto& step : manager.versionMigrationList()) out.push_back(step->className());
        return out;
    }
};


TEST(DBMigrationManager, BringThreeDigitsVersionPadsShortVersionsOnTheRight) {
    struct Case { int version; int major; };
    // Short versions are filled with zeros on the right and long ones cut to their first three
    // digits: 99 becomes 990, while 12345 becomes 123. Zero stays 0.
    const std::vector<Case> cases = {
        {0, 0}, {1, 100}, {99, 990}, {100, 100}, {1000, 100}, {12345, 123}, {101234, 101}, {999999, 999}, {1012345, 101},
    };
    for (const auto& c : cases) EXPECT_EQ(Tovik::DBMigrationManager::bringThreeDigitsVersion(c.version), c.major) << c.version;
}

TEST_F(DBMigrationManagerTest, PicksStepsNewerThanTheMajorAndRunsThemInNumberOrder) {
    auto& manager = managerWith<V102, Vx1, V100, V101>();
    // 100123 has the major 100, so V100 counts as already applied and only V101 and V102 remain.
    manager.initialize(100123);

    EXPECT_THAT(names(manager), ElementsAre("V101", "V102"));
    EXPECT_EQ(log.count(LogLevel::Info,
                        "[DBMigrationManager::initialize] The migration class name 'Vx1' is not 'V' followed by decimal digits; "
                        "the step is skipped."),
              1);

    log.clear();
    EXPECT_EQ(manager.migrate("{}", "DataSO"), "{}|V101:DataSO|V102:DataSO");
    // One line holds the input and one follows for each finished step, carrying the text as it
    // stands after that step.
    EXPECT_THAT(log.texts(), ElementsAre("[DBMigrationManager::migrate] Original Data: '{}'",
                                         "[DBMigrationManager::migrate] Migrated to Version: 'V101' Filename: 'DataSO' Json: {}|V101:DataSO",
                                         "[DBMigrationManager::migrate] Migrated to Version: 'V102' Filename: 'DataSO' Json: "
                                         "{}|V101:DataSO|V102:DataSO"));
}

TEST_F(DBMigrationManagerTest, MajorDecidesWhichStepsRun) {
    struct Case { int previous; std::vector<std::string> steps; };
    // The comparison is strict: 101999 reads as 101, which leaves out V101 itself, and 102000
    // leaves nothing to run. A negative version lies below all steps.
    const std::vector<Case> cases = {
        {1, {"V101", "V102"}},       // 1 reads as 100
        {99, {}},                    // 99 reads as 990
        {101999, {"V102"}},
        {102000, {}},
        {-5, {"V100", "V101", "V102"}},
    };
    auto& manager = managerWith<V101, V100, V102>();
    for (const auto& c : cases) {
        manager.initialize(c.previous);
        EXPECT_EQ(names(manager), c.steps) << c.previous;
        // Releasing between cases lets one manager be initialized again with a different version.
        manager.release();
    }
}

TEST_F(DBMigrationManagerTest, ReleaseDropsTheStepsAndTheTemplateCopy) {
    auto& manager = managerWith<V101>();
    manager.initialize(100);
    // Exactly one V101 is found although the template carries one as well, so the search sees the
    // copy and not the template.
    ASSERT_EQ(engine::findObjectsOfType<V101>().size(), 1u);

    log.clear();
    manager.release();
    frames(1);
    EXPECT_TRUE(manager.versionMigrationList().empty());
    EXPECT_TRUE(engine::findObjectsOfType<V101>().empty());
    EXPECT_THAT(log.texts(), ElementsAre("[DBMigrationManager::release] Released."));
    // The template itself is untouched and serves the next migration.
    manager.initialize(100);
    EXPECT_THAT(names(manager), ElementsAre("V101"));
}

TEST_F(DBMigrationManagerTest, AFailingStepEndsTheMigrationOfThatText) {
    auto& manager = managerWith<V102, V103, V101>();
    manager.initialize(100);
    log.clear();
    EXPECT_THROW(
        {
            try {
                manager.migrate("{}", "DataSO");
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "V103 cannot read DataSO");
                throw;
            }
        },
        std::runtime_error);
    // V101 and V102 ran; nothing is logged for the failed step.
    EXPECT_EQ(log.lines().size(), 3u);
}

TEST_F(DBMigrationManagerTest, InitializeWithoutTemplateSaysWhatToSet) {
    GameObject& holder = GameObject::create("Migrations");
    auto& manager = holder.addComponent<Tovik::DBMigrationManager>();
    try {
        manager.initialize(100);
        FAIL() << "initialize ran without a template";
    } catch (const std::logic_error& e) {
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test that leaves the rest of the message free.
        EXPECT_EQ(std::string(e.what()).rfind("[DBMigrationManager::initialize] The version template (_versionPrefab) is not set", 0), 0u);
    }
}

TEST_F(DBMigrationManagerTest, BaseMigrationComparesByNumberAndRefusesToMigrate) {
    GameObject& steps = GameObject::create("Steps");
    auto& v101 = steps.addComponent<V101>();
    auto& v102 = steps.addComponent<V102>();
    auto& v104 = steps.addComponent<V104>();
    EXPECT_EQ(v101.compareTo(v102), -1);
    EXPECT_EQ(v102.compareTo(v101), 1);
    EXPECT_EQ(v101.compareTo(v101), 0);
    // The text form is the name of the object that holds the step, not the step's class name.
    EXPECT_EQ(v101.toString(), "Steps");
    try {
        v104.migration("{}", "DataSO");
        FAIL() << "the base migration ran";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(),
                     "[BaseMigration::migration] The migration is not implemented: V104 must override migration(json, fileName).");
    }
}

TEST(BaseMigration, ToDoubleTakesNumbersFromJson) {
    using nlohmann::ordered_json;
    EXPECT_EQ(Tovik::BaseMigration::toDouble(ordered_json(3)), 3.0);
    EXPECT_EQ(Tovik::BaseMigration::toDouble(ordered_json(-2.5)), -2.5);
    // 2 to the power of 40 does not fit in 32 bits, so this shows that large unsigned numbers keep
    // their value. A double holds it exactly.
    EXPECT_EQ(Tovik::BaseMigration::toDouble(ordered_json(std::uint64_t{1} << 40)), 1099511627776.0);
    EXPECT_EQ(Tovik::BaseMigration::toDouble(ordered_json("4.25")), 4.25);
    EXPECT_EQ(Tovik::BaseMigration::toDouble(ordered_json(true)), 1.0);
    // Text is accepted only if it reads as a number, as "4.25" does. Null and arrays are refused
    // instead of becoming 0.
    EXPECT_THROW(Tovik::BaseMigration::toDouble(ordered_json("four")), std::invalid_argument);
    EXPECT_THROW(Tovik::BaseMigration::toDouble(ordered_json(nullptr)), std::invalid_argument);
    EXPECT_THROW(Tovik::BaseMigration::toDouble(ordered_json::array()), std::invalid_argument);
}

}  // namespace
