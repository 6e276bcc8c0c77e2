// Loading scenes, templates and data assets from the sample content under tests/content/.
#include "engine/content/ContentLoader.h"
#include "engine/core/Objects.h"
#include "engine/core/Transform.h"
#include "tests/engine/content/ContentTestTypes.h"
#include "tests/support/WorldFixture.h"

#include <gmock/gmock.h>

#include <glm/gtc/epsilon.hpp>

#include <iostream>
#include <string>
#include <vector>

using content_test::Chaser;
using content_test::Marker;
using content_test::Mover;
using content_test::PaletteSO;
using content_test::SampleDataSO;
using content_test::Spawner;
using content_test::WakeProbe;
using engine::GameObject;
using engine::content::ContentError;
using engine::content::ContentLoader;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

const std::string kRoot = std::string(BORDERLINE_TESTS_DIR) + "/content";

std::vector<std::string> rootNames(engine::Scene scene) {
    std::vector<std::string> names;
    for (GameObject* go : scene.rootGameObjects()) names.push_back(go->name());
    return names;
}

bool near(const glm::vec3& a, const glm::vec3& b) { return glm::all(glm::epsilonEqual(a, b, 1e-4f)); }

class ContentLoaderTest : public testing_support::WorldTest {
protected:
    // Loads the sample scene the way the game loads its build list.
    engine::Scene loadSample() {
        world->setBuildList({content.loadScene("scenes/Sample.json")});
        world->loadScene(0);
        return world->activeScene();
    }
    GameObject& find(const std::string& path) {
        auto slash = path.find('/');
        for (GameObject* root : world->activeScene().rootGameObjects()) {
            if (root->name() != path.substr(0, slash)) continue;
            if (slash == std::string::npos) return *root;
            if (auto* t = root->transform().find(path.substr(slash + 1))) return t->gameObject();
        }
        throw std::runtime_error("no object " + path);
    }

    ContentLoader content{kRoot};
};

}  // namespace

TEST_F(ContentLoaderTest, BuildsTheSceneObjectsTheirPlacementAndComponentFields) {
    engine::Scene scene = loadSample();
    for (auto& l : log.texts()) std::cerr << "LOG " << l << "\n";
    EXPECT_EQ(scene.name(), "Sample");
    EXPECT_THAT(rootNames(scene), ElementsAre("Player", "Goal", "Group A"));

    GameObject& player = find("Player");
    EXPECT_EQ(player.tag(), "Player");
    EXPECT_EQ(player.layer(), 3);
    EXPECT_TRUE(near(player.transform().localPosition(), {1, 2, 3}));
    EXPECT_TRUE(near(player.transform().forward(), {1, 0, 0}));  // 90 degrees about y
    GameObject& arrow = find("Player/Arrow");
    EXPECT_FALSE(arrow.activeSelf());
    EXPECT_EQ(arrow.getComponent<Marker>()->id(), 1);

    ASSERT_EQ(player.componentCount(), 3u);  // transform, mover, chaser
    auto* mover = player.getComponents<Mover>()[0];
    EXPECT_EQ(mover->typeName(), "Mover");
    EXPECT_EQ(mover->speed(), 2.5f);
    EXPECT_EQ(mover->laps(), 3);
    EXPECT_TRUE(mover->loop());
    EXPECT_EQ(mover->label(), "hero");
    EXPECT_EQ(mover->mode(), content_test::Mode::Chase);
    EXPECT_EQ(mover->direction(), glm::vec3(1, 0, 0));
    EXPECT_EQ(mover->tint(), engine::Color(1, 0.5f, 1, 1));  // only green was named
    EXPECT_THAT(mover->checkpoints(), ElementsAre(4, 5, 6));
    ASSERT_EQ(mover->route().size(), 2u);
    EXPECT_EQ(mover->route()[0].label, "ford");
    EXPECT_EQ(mover->route()[0].offset, glm::vec2(1, 2));
    EXPECT_EQ(mover->route()[1].label, "hill");
    EXPECT_EQ(mover->route()[1].wait, 0.0f);

    auto* chaser = player.getComponent<Chaser>();
    EXPECT_FALSE(chaser->enabled());
    EXPECT_EQ(chaser->speed(), 9.0f);  // the base's field, set through the derived type
    EXPECT_EQ(chaser->boost(), 3.0f);
}

TEST_F(ContentLoaderTest, ReferencesResolveByPathAnywhereInTheFile) {
    loadSample();
    auto* mover = find("Player").getComponents<Mover>()[0];
    EXPECT_EQ(mover->target(), &find("Goal"));  // an object further down the file
    EXPECT_EQ(mover->marker(), find("Player/Arrow").getComponent<Marker>());
    ASSERT_EQ(mover->markers().size(), 2u);
    EXPECT_EQ(mover->markers()[0].get(), find("Player/Arrow").getComponent<Marker>());
    EXPECT_EQ(mover->markers()[1].get(), find("Goal").getComponent<Marker>());

    // A template named by its content path is the template's root in the template store.
    auto* spawner = find("Goal").getComponent<Spawner>();
    GameObject& group = content.loadTemplate("templates/Group.json");
    EXPECT_TRUE(group.isTemplate());
    EXPECT_EQ(spawner->prefab(), group.getComponent<Mover>());
}

TEST_F(ContentLoaderTest, ObjectsWakeAfterTheWholeSceneIsBuilt) {
    loadSample();
    auto* probe = find("Goal").getComponent<WakeProbe>();
    EXPECT_EQ(probe->awakeCalls, 1);
    EXPECT_EQ(probe->valueAtAwake, 5);
    EXPECT_EQ(probe->markerAtAwake, find("Goal").getComponent<Marker>());
    EXPECT_TRUE(find("Player").getComponents<Mover>()[0]->isActiveAndEnabled());
    EXPECT_FALSE(find("Player/Arrow").getComponent<Marker>()->isActiveAndEnabled());
}

TEST_F(ContentLoaderTest, InstanceTakesItsOverridesAndPointsIntoItsOwnCopy) {
    loadSample();
    GameObject& instance = find("Group A");
    GameObject& original = content.loadTemplate("templates/Group.json");
    EXPECT_EQ(instance.tag(), "Group");
    EXPECT_EQ(instance.layer(), 8);
    EXPECT_TRUE(near(instance.transform().localPosition(), {10, 0, 0}));  // overridden
    EXPECT_TRUE(near(instance.transform().localScale(), {2, 2, 2}));     // kept from the template
    EXPECT_EQ(find("Group A/Flag").getComponent<Marker>()->id(), 42);
    EXPECT_EQ(original.transform().find("Flag")->gameObject().getComponent<Marker>()->id(), 7);

    auto* mover = instance.getComponent<Mover>();
    EXPECT_EQ(mover->target(), &find("Goal"));                              // override into the scene
    EXPECT_EQ(mover->marker(), find("Group A/Flag").getComponent<Marker>());  // remapped into the copy
    EXPECT_EQ(mover->speed(), 4.5f);
}

TEST_F(ContentLoaderTest, TemplateCopiesPointAtTheirOwnChildrenAndShareAssets) {
    GameObject& original = content.loadTemplate("templates/Group.json");
    EXPECT_EQ(&content.loadTemplate("templates/Group.json"), &original);  // built once per world
    Marker* originalFlag = original.transform().find("Flag")->gameObject().getComponent<Marker>();
    EXPECT_EQ(original.getComponent<Mover>()->marker(), originalFlag);

    GameObject& copy = engine::instantiate(original);
    EXPECT_FALSE(copy.isTemplate());
    auto* copied = copy.getComponent<Mover>();
    Marker* copyFlag = copy.transform().find("Flag")->gameObject().getComponent<Marker>();
    EXPECT_EQ(copied->marker(), copyFlag);
    EXPECT_EQ(copied->target(), &copyFlag->gameObject());
    EXPECT_EQ(copied->data(), original.getComponent<Mover>()->data());
    EXPECT_EQ(copied->data()->landId, 2);
}

TEST_F(ContentLoaderTest, EveryHolderOfADataAssetSharesTheSameObject) {
    loadSample();
    std::shared_ptr<SampleDataSO> data = content.loadAsset<SampleDataSO>("data/DataSO.json");
    EXPECT_EQ(data->name(), "DataSO");
    EXPECT_EQ(data->path(), "data/DataSO.json");
    EXPECT_EQ(data->version, 3);
    EXPECT_TRUE(data->sound);

    EXPECT_EQ(find("Player").getComponents<Mover>()[0]->data(), data);
    EXPECT_EQ(find("Group A").getComponent<Mover>()->data(), data);
    auto palette = find("Goal").getComponent<Spawner>()->palette();
    EXPECT_EQ(palette, content.loadAsset("./data/../data/Palette.json"));
    EXPECT_EQ(palette->name(), "Team colours");
    EXPECT_EQ(palette->data, data);
    EXPECT_EQ(palette->swatches[1], engine::Color(1, 1, 0, 1));
    EXPECT_EQ(find("Goal").getComponent<Spawner>()->notes()->text, "Hold the line.\n");

    // A change through one holder is seen by all, and a scene reload keeps the same asset.
    data->landId = 11;
    world->loadScene(0);
    EXPECT_EQ(find("Player").getComponents<Mover>()[0]->data()->landId, 11);
}

TEST_F(ContentLoaderTest, CheckingASceneLeavesNothingBehind) {
    content.loadScene("scenes/Sample.json");
    EXPECT_EQ(world->activeScene().rootCount(), 0);
    EXPECT_THAT(rootNames(world->templateStore()), ElementsAre("Group"));
}

TEST(ContentLoaderWorlds, EachWorldGetsItsOwnTemplatesWhileAssetsStayShared) {
    ContentLoader content(kRoot);
    std::shared_ptr<SampleDataSO> first;
    engine::ObjectId firstTemplate;
    {
        engine::World world;
        GameObject& group = content.loadTemplate("templates/Group.json");
        firstTemplate = group.instanceId();
        first = group.getComponent<Mover>()->data();
    }
    engine::World world;
    GameObject& group = content.loadTemplate("templates/Group.json");
    EXPECT_NE(group.instanceId(), firstTemplate);
    EXPECT_TRUE(group.isTemplate());
    EXPECT_EQ(group.getComponent<Mover>()->data(), first);
}

TEST_F(ContentLoaderTest, LoadErrorsNameTheFileAndThePlace) {
    struct Case {
        std::string file;
        std::string message;  // after "[ContentLoader::loadScene] <root>/"
    };
    const std::string r = kRoot + "/";
    const std::vector<Case> cases{
        {"scenes/bad/UnknownType.json",
         "scenes/bad/UnknownType.json: object 'Player/Arrow', component 'Markr': unknown component type (did you mean 'Marker'?)"},
        {"scenes/bad/UnknownField.json",
         "scenes/bad/UnknownField.json: object 'Player/Arrow', component 'Marker', field '_idd': unknown field (did you mean '_id'?)"},
        {"scenes/bad/UnresolvedReference.json",
         "scenes/bad/UnresolvedReference.json: object 'Player', component 'Mover', field '_target': no object 'Player/Bow' in this file"},
        {"scenes/bad/MissingComponent.json",
         "scenes/bad/MissingComponent.json: object 'Player', component 'Mover', field '_marker': object 'Goal' has no Marker"},
        {"scenes/bad/WrongValue.json",
         "scenes/bad/WrongValue.json: object 'Player', component 'Mover', field '_route[1].label': expects a string, got 3"},
        {"scenes/bad/UnknownKey.json",
         "scenes/bad/UnknownKey.json: object 'Player': unknown key 'compnents' in an object (did you mean 'components'?); known: "
         "name, tag, layer, active, transform, components, children"},
        {"scenes/bad/BrokenTemplate.json",
         "templates/bad/Broken.json: object 'Broken/Flag', component 'Marker', field '_id': expects an integer, got \"seven\" "
         "(used by " + r + "scenes/bad/BrokenTemplate.json: object 'Squad')"},
        {"scenes/bad/BrokenAsset.json",
         "data/bad/Broken.json: field 'mian': unknown field (did you mean 'main'?) (referred to by " + r +
             "scenes/bad/BrokenAsset.json: object 'Goal', component 'Spawner')"},
        {"scenes/bad/WrongAssetType.json",
         "scenes/bad/WrongAssetType.json: object 'Goal', component 'Spawner', field '_palette': asset 'data/DataSO.json' is a "
         "SampleDataSO, not a PaletteSO"},
        {"scenes/bad/BadOverridePath.json",
         "scenes/bad/BadOverridePath.json: object 'Group': override path 'Flg' names no object inside the instance"},
        {"templates/Group.json", "templates/Group.json: is a 'template' file where a 'scene' file was expected"},
        {"scenes/Missing.json", "scenes/Missing.json: cannot open the file"},
    };
    for (const Case& c : cases) {
        try {
            content.loadScene(c.file);
            ADD_FAILURE() << c.file << " loaded";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.what(), "[ContentLoader::loadScene] " + r + c.message) << c.file;
        }
    }
    // Nothing of the failed trial builds is left over.
    EXPECT_EQ(world->activeScene().rootCount(), 0);
    EXPECT_THAT(rootNames(world->templateStore()), ElementsAre("Group"));
}

TEST_F(ContentLoaderTest, SyntaxAndPathErrorsAreContentErrorsToo) {
    EXPECT_THAT([&] { content.loadScene("scenes/bad/InvalidJson.json"); },
                ::testing::ThrowsMessage<ContentError>(HasSubstr("scenes/bad/InvalidJson.json: invalid JSON: ")));
    EXPECT_THAT([&] { content.loadAsset("../outside.json"); },
                ::testing::ThrowsMessage<ContentError>(HasSubstr("[ContentLoader::loadAsset] '../outside.json' leaves the content root")));
    EXPECT_THAT([&] { content.loadAsset<PaletteSO>("data/DataSO.json"); },
                ::testing::ThrowsMessage<ContentError>(HasSubstr("data/DataSO.json is a SampleDataSO, not a PaletteSO")));
    EXPECT_THAT([&] { content.loadAsset("images/Flag.png"); },
                ::testing::ThrowsMessage<ContentError>(HasSubstr("images/Flag.png: no asset loader is registered for '.png' files")));
}
TEST_F(ContentLoaderTest, DebugTmp) {
    GameObject& g = content.loadTemplate("templates/Group.json");
    std::cerr << "tpl " << g.name() << " isTemplate " << g.isTemplate() << " roots " << rootNames(world->templateStore()).size() << "\n";
    auto def = content.loadScene("scenes/Sample.json");
    std::cerr << "def " << def.name << " roots " << rootNames(world->templateStore()).size() << "\n";
    world->setBuildList({def});
    world->loadScene(0);
    std::cerr << "active " << world->activeScene().name() << " n " << world->activeScene().rootCount() << "\n";
    for (auto& l : log.texts()) std::cerr << "LOG " << l << "\n";
}
