// Loading scenes, templates and data assets from the sample content under tests/content/.
#include "engine/content/ContentLoader.h"
#include "engine/core/Objects.h"
#include "engine/core/Transform.h"
#include "tests/engine/content/ContentTestTypes.h"
#include "tests/support/WorldFixture.h"

#include <gmock/gmock.h>

#include <glm/gtc/epsilon.hpp>

#include <string>
#include <vector>

using content_test::Chaser;
using content_test::ContinentProbe;
using content_test::LandProbe;
using content_test::LevelConfigSO;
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

// The tests folder comes in as a macro. Full paths in the expected error messages are built from
// this same string, so both change together.
const std::string kRoot = std::string(BORDERLINE_TESTS_DIR) + "/content";

// Keeps the scene's own order, which the ElementsAre checks rely on.
std::vector<std::string> rootNames(engine::Scene scene) {
    std::vector<std::string> names;
    for (GameObject* go : scene.rootGameObjects()) names.push_back(go->name());
    return names;
}

// The object must have a Marker; there is no null check.
int flagIdOf(GameObject& object) { return object.getComponent<Marker>()->id(); }

// For values that went through a rotation or a chain of parents: every axis must be within 1e-4.
// Fields read straight from a file are compared exactly.
bool near(const glm::vec3& a, const glm::vec3& b) { return glm::all(glm::epsilonEqual(a, b, 1e-4f)); }

// GoogleTest makes a new fixture for each test, so every test starts with its own loader beside
// the world of the base class.
class ContentLoaderTest : public testing_support::WorldTest {
protected:
    // Loads the sample scene the way the game loads its build list.
    engine::Scene loadSample() {
        // The loader's loadScene() only checks the file and returns a build list entry. The
        // objects appear in the active scene when the world loads that entry.
        world->setBuildList({content.loadScene("scenes/Sample.json")});
        world->loadScene(0);
        return world->activeScene();
    }
    // Looks an object up by path: the part before the first slash names a root, the rest goes to
    // that root's Transform::find. "Europe/Land 2/Group 2" searches the root "Europe" for "Land
    // 2/Group 2". Inactive objects are found as well, as the checks on "Player/Arrow" need.
    GameObject& find(const std::string& path) {
        auto slash = path.find('/');
        for (GameObject* root : world->activeScene().rootGameObjects()) {
            // Without a slash the position is npos and substr() gives the whole path. A root of
            // the right name that lacks the child does not end the search; later roots are still
            // tried.
            if (root->name() != path.substr(0, slash)) continue;
            if (slash == std::string::npos) return *root;
            if (auto* t = root->transform().find(path.substr(slash + 1))) return t->gameObject();
        }
        // Throwing lets callers use the returned reference without a check, and the message names
        // the path that failed.
        throw std::runtime_error("no object " + path);
    }

    ContentLoader content{kRoot};
};

}  // namespace

TEST_F(ContentLoaderTest, BuildsTheSceneObjectsTheirPlacementAndComponentFields) {
    engine::Scene scene = loadSample();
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

    // Asserted before the components are indexed; the exact count also shows that nothing was
    // added that the test does not expect.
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
    // The size is asserted first because both entries are read by index.
    ASSERT_EQ(mover->route().size(), 2u);
    EXPECT_EQ(mover->route()[0].label, "ford");
    EXPECT_EQ(mover->route()[0].offset, glm::vec2(1, 2));
    EXPECT_EQ(mover->route()[1].label, "hill");
    EXPECT_EQ(mover->route()[1].wait, 0.0f);

    // Disabled in the file, yet its fields must be filled in like those of an enabled component.
    auto* chaser = player.getComponent<Chaser>();
    EXPECT_FALSE(chaser->enabled());
    EXPECT_EQ(chaser->speed(), 9.0f);  // the base's field, set through the derived type
    EXPECT_EQ(chaser->boost(), 3.0f);
}

// The checks compare addresses, so a reference has to reach the very object in the scene and not
// merely one with equal values.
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
    // The scene has already had this template built, and loading it again gives the same object.
    // That is why the spawner's pointer can be compared with the Mover found here; it points at
    // the template itself, not at a copy.
    GameObject& group = content.loadTemplate("templates/Group.json");
    EXPECT_TRUE(group.isTemplate());
    EXPECT_EQ(spawner->prefab(), group.getComponent<Mover>());
}

// The probe notes what it sees when it wakes. The expected 5 shows that its fields were set by
// then, and the marker that its references were resolved. One call shows that building the scene
// does not wake an object twice.
TEST_F(ContentLoaderTest, ObjectsWakeAfterTheWholeSceneIsBuilt) {
    loadSample();
    auto* probe = find("Goal").getComponent<WakeProbe>();
    EXPECT_EQ(probe->awakeCalls, 1);
    EXPECT_EQ(probe->valueAtAwake, 5);
    EXPECT_EQ(probe->markerAtAwake, find("Goal").getComponent<Marker>());
    EXPECT_TRUE(find("Player").getComponents<Mover>()[0]->isActiveAndEnabled());
    // The arrow is inactive, so its marker must not count as enabled even though the component is
    // there.
    EXPECT_FALSE(find("Player/Arrow").getComponent<Marker>()->isActiveAndEnabled());
}

TEST_F(ContentLoaderTest, InstanceTakesItsOverridesAndPointsIntoItsOwnCopy) {
    loadSample();
    GameObject& instance = find("Group A");
    // Fetched after the scene is built, to show that the instance's overrides did not write
    // through: the flag is 42 in the scene and still 7 in the template.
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
    // Compares addresses: a second load must return the same template, or copies and references
    // would point at different originals.
    EXPECT_EQ(&content.loadTemplate("templates/Group.json"), &original);  // built once per world
    Marker* originalFlag = original.transform().find("Flag")->gameObject().getComponent<Marker>();
    EXPECT_EQ(original.getComponent<Mover>()->marker(), originalFlag);

    GameObject& copy = engine::instantiate(original);
    EXPECT_FALSE(copy.isTemplate());
    auto* copied = copy.getComponent<Mover>();
    Marker* copyFlag = copy.transform().find("Flag")->gameObject().getComponent<Marker>();
    // A reference to something inside the template must follow the copy. Both kinds are checked:
    // the marker is a component, the target below is an object, and each has to land on the copy's
    // own Flag.
    EXPECT_EQ(copied->marker(), copyFlag);
    EXPECT_EQ(copied->target(), &copyFlag->gameObject());
    // Data assets are the opposite case: the copy holds the same shared pointer as the template.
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

    // Equality of shared pointers means one object, reached here from a scene object, a template
    // instance and another asset.
    EXPECT_EQ(find("Player").getComponents<Mover>()[0]->data(), data);
    EXPECT_EQ(find("Group A").getComponent<Mover>()->data(), data);
    auto palette = find("Goal").getComponent<Spawner>()->palette();
    // The path is put in its plain form before the lookup, so this roundabout spelling finds
    // data/Palette.json and gives the palette the spawner already holds.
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

// The map's shape: a continent template holding land instances, each land holding group instances,
// overridden at every level (land template, continent template, scene).
TEST_F(ContentLoaderTest, NestedTemplatesTakeTheirOverridesLayerByLayer) {
    world->setBuildList({content.loadScene("scenes/Map.json")});
    world->loadScene(0);
    EXPECT_THAT(rootNames(world->activeScene()), ElementsAre("Europe", "Asia"));
    EXPECT_TRUE(near(find("Asia").transform().position(), {200, 0, 0}));
    // An instance's own children come after the template's.
    engine::Transform& asia = find("Asia").transform();
    // Two lands from the template and the Sea added by the instance. Asserted, since child(2) is
    // read next.
    ASSERT_EQ(asia.childCount(), 3u);
    EXPECT_EQ(asia.child(2)->gameObject().name(), "Sea");
    EXPECT_EQ(flagIdOf(find("Asia/Sea")), 99);
    // Europe adds no child, so the Sea given to Asia must not have reached the template or the
    // other instance.
    EXPECT_EQ(find("Europe").transform().childCount(), 2u);
    // The instance's position replaces the group template's (0, 0.5, 0) whole; the land sits at z 20.
    EXPECT_TRUE(near(find("Europe/Land 2/Group 2").transform().position(), {3, 0, 20}));

    auto flagId = [&](const std::string& path) { return flagIdOf(find(path)); };
    // Group template 7, Land template gives its second group 8, the continent gives Land 2's first group 21.
    for (const std::string continent : {"Europe", "Asia"}) {
        EXPECT_EQ(flagId(continent + "/Land 1/Group 1/Flag"), 7) << continent;
        EXPECT_EQ(flagId(continent + "/Land 1/Group 2/Flag"), 8) << continent;
        // The outer layer wins: the group template says 7, and the continent's 21, set from two
        // levels further out, replaces it in both copies.
        EXPECT_EQ(flagId(continent + "/Land 2/Group 1/Flag"), 21) << continent;
        EXPECT_EQ(flagId(continent + "/Land 2/Group 2/Flag"), 8) << continent;
        // The lands come from one template whose own order is 0, as checked further down, so 1 and
        // 2 are values of the instances.
        EXPECT_EQ(find(continent + "/Land 1").getComponent<LandProbe>()->order(), 1);
        EXPECT_EQ(find(continent + "/Land 2").getComponent<LandProbe>()->order(), 2);
    }
    // The scene's overrides reach into Europe only.
    EXPECT_FALSE(find("Europe/Land 1/Group 2/Flag").activeSelf());
    EXPECT_TRUE(find("Asia/Land 1/Group 2/Flag").activeSelf());
    EXPECT_EQ(find("Europe/Land 1/Group 1").getComponent<Mover>()->speed(), 7.0f);
    // The target is in another root, and one that comes after Europe, so it can be resolved only
    // once both exist.
    EXPECT_EQ(find("Europe/Land 1/Group 1").getComponent<Mover>()->target(), &find("Asia/Land 1"));
    EXPECT_EQ(find("Asia/Land 1/Group 1").getComponent<Mover>()->speed(), 4.5f);

    auto easy = content.loadAsset<LevelConfigSO>("data/levels/Easy.json");
    auto hard = content.loadAsset<LevelConfigSO>("data/levels/Hard.json");
    // The same field set at three depths. Land 1 in Asia keeps the land template's easy; the
    // continent makes Land 2 hard; the scene turns Europe's Land 2 back to easy.
    EXPECT_EQ(find("Europe/Land 2").getComponent<LandProbe>()->config(), easy);  // the scene's override
    EXPECT_EQ(find("Asia/Land 2").getComponent<LandProbe>()->config(), hard);    // the continent's
    EXPECT_EQ(find("Asia/Land 1").getComponent<LandProbe>()->config(), easy);    // the land's own
    EXPECT_EQ(hard->aiFactor, 4);

    // The templates themselves keep their own values.
    GameObject& land = content.loadTemplate("templates/map/Land.json");
    EXPECT_EQ(land.getComponent<LandProbe>()->order(), 0);
    EXPECT_EQ(land.transform().find("Group 2/Flag")->gameObject().getComponent<Marker>()->id(), 8);
    GameObject& continentTemplate = content.loadTemplate("templates/map/Continent.json");
    EXPECT_EQ(continentTemplate.transform().find("Land 2/Group 1/Flag")->gameObject().getComponent<Marker>()->id(), 21);
    // Europe switched this flag off for its own copy only.
    EXPECT_TRUE(continentTemplate.transform().find("Land 1/Group 2/Flag")->gameObject().activeSelf());
}

// References inside nested templates are followed at each level: continent to lands, land to
// groups, group to flag. A wrong remap would point to the template or to the other continent, so
// addresses are compared.
TEST_F(ContentLoaderTest, EveryCopyOfANestedTemplatePointsIntoItself) {
    world->setBuildList({content.loadScene("scenes/Map.json")});
    world->loadScene(0);
    for (const std::string continent : {"Europe", "Asia"}) {
        const auto& lands = find(continent).getComponent<ContinentProbe>()->lands();
        // Asserted before indexing. The list must also be in child order, because entry 0 is
        // compared with "Land 1".
        ASSERT_EQ(lands.size(), 2u);
        for (int l = 0; l < 2; ++l) {
            std::string landPath = continent + "/Land " + std::to_string(l + 1);
            LandProbe* land = find(landPath).getComponent<LandProbe>();
            EXPECT_EQ(lands[l].get(), land) << landPath;
            ASSERT_EQ(land->groups().size(), 2u);
            for (int g = 0; g < 2; ++g) {
                // Names count from 1 and indices from 0: l = 0 and g = 1 give "Europe/Land 1/Group
                // 2".
                std::string groupPath = landPath + "/Group " + std::to_string(g + 1);
                Mover* group = find(groupPath).getComponent<Mover>();
                EXPECT_EQ(land->groups()[g].get(), group) << groupPath;
                EXPECT_EQ(group->marker(), find(groupPath + "/Flag").getComponent<Marker>()) << groupPath;
            }
        }
    }
    // One data asset, however many copies hold it.
    auto data = content.loadAsset<SampleDataSO>("data/DataSO.json");
    std::vector<Mover*> groups = world->findObjectsOfType<Mover>(true);
    // Two continents of two lands of two groups make 8. The exact number also shows that Movers in
    // the template store are not returned.
    EXPECT_EQ(groups.size(), 8u);
    for (Mover* m : groups) EXPECT_EQ(m->data(), data);
    // Each land of each copy woke once, after the whole scene was built.
    for (LandProbe* land : world->findObjectsOfType<LandProbe>()) EXPECT_TRUE(land->isActiveAndEnabled());
}

// Only the loader is called here, never the world, so the active scene must stay empty. The
// template the scene uses is kept, ready for the real load.
TEST_F(ContentLoaderTest, CheckingASceneLeavesNothingBehind) {
    content.loadScene("scenes/Sample.json");
    EXPECT_EQ(world->activeScene().rootCount(), 0);
    EXPECT_THAT(rootNames(world->templateStore()), ElementsAre("Group"));
}

// A plain TEST, because it has to create and end the worlds itself. One loader outlives the first
// world, so it must notice the change and build the template anew while handing out the same
// asset.
TEST(ContentLoaderWorlds, EachWorldGetsItsOwnTemplatesWhileAssetsStayShared) {
    ContentLoader content(kRoot);
    std::shared_ptr<SampleDataSO> first;
    engine::ObjectId firstTemplate;
    {
        engine::World world;
        GameObject& group = content.loadTemplate("templates/Group.json");
        // The id is kept and not the address: the object is gone by the time of the comparison,
        // and its memory could be used again.
        firstTemplate = group.instanceId();
        // The shared pointer keeps the asset alive after the world that first used it is gone.
        first = group.getComponent<Mover>()->data();
    }
    engine::World world;
    GameObject& group = content.loadTemplate("templates/Group.json");
    EXPECT_NE(group.instanceId(), firstTemplate);
    EXPECT_TRUE(group.isTemplate());
    EXPECT_EQ(group.getComponent<Mover>()->data(), first);
}

TEST_F(ContentLoaderTest, LoadErrorsNameTheFileAndThePlace) {
    // One faulty file and the whole message it must give.
    struct Case {
        std::string file;
        std::string message;  // after "[ContentLoader::loadScene] <root>/"
    };
    // The place where an error arose is written relative in the table, but each "used by" part
    // carries the full path, so it is added there by hand.
    const std::string r = kRoot + "/";
    // Messages name the file at fault first, then the object, component and field. When the fault
    // lies in a template or asset that another file uses, the users follow from the inside out.
    // The cycle shows the longest chain: A holds B and B holds A, so the list names B, then A,
    // then the scene that began it.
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
        {"scenes/bad/OverrideMissingComponent.json",
         "scenes/bad/OverrideMissingComponent.json: object 'Land/Group 1', component 'Marker': the instance has no such component "
         "to override"},
        {"scenes/bad/OverrideUnknownField.json",
         "scenes/bad/OverrideUnknownField.json: object 'Continent/Land 2/Group 1/Flag', component 'Marker', field '_di': unknown "
         "field (did you mean '_id'?)"},
        {"scenes/bad/TemplateCycle.json",
         "templates/bad/CycleA.json: templates contain each other in a cycle: templates/bad/CycleA.json -> "
         "templates/bad/CycleB.json -> templates/bad/CycleA.json (used by " + r + "templates/bad/CycleB.json: object 'B/CycleA') "
         "(used by " + r + "templates/bad/CycleA.json: object 'A/CycleB') (used by " + r +
             "scenes/bad/TemplateCycle.json: object 'CycleA')"},
        {"scenes/bad/InvalidJson.json",
         "scenes/bad/InvalidJson.json: line 1, column 53, in 'objects[0]': invalid JSON: syntax error while parsing object key "
         "- unexpected '}'; expected string literal"},
        {"scenes/bad/NumberOverflow.json",
         "data/bad/Overflow.json: line 1, column 69, in 'fields.aiFactor': the number 1e999 is too large to read; write a "
         "smaller one (referred to by " + r + "scenes/bad/NumberOverflow.json: object 'Land', component 'LandProbe')"},
        {"scenes/bad/FloatOutOfRange.json",
         "scenes/bad/FloatOutOfRange.json: object 'Player', component 'Mover', field '_direction[1]': 3.5e+38 is out of range "
         "for this field"},
        {"scenes/bad/DuplicateKey.json",
         "scenes/bad/DuplicateKey.json: line 6, column 78, in 'objects[0].components[0].fields': the key '_speed' appears "
         "twice in this object (first at line 6, column 53); keep one"},
        {"templates/Group.json", "templates/Group.json: is a 'template' file where a 'scene' file was expected"},
        {"scenes/Missing.json", "scenes/Missing.json: cannot open the file"},
    };
    for (const Case& c : cases) {
        try {
            // Every bad file must fail at this check, before any world loads it.
            content.loadScene(c.file);
            // Records the failure and goes on, so one run reports every file that loaded when it
            // should not.
            ADD_FAILURE() << c.file << " loaded";
        } catch (const ContentError& e) {
            // The right side is a std::string, so the text is compared and not the pointers. The
            // match is exact: any change of wording in the loader has to be made here too.
            EXPECT_EQ(e.what(), "[ContentLoader::loadScene] " + r + c.message) << c.file;
        }
    }
    // Nothing of the failed trial builds is left over: only the templates that loaded are kept.
    EXPECT_EQ(world->activeScene().rootCount(), 0);
    // These three are sound and were used by some of the faulty scenes. Templates that failed,
    // such as Broken and the two of the cycle, must not remain. The order depends on the sequence
    // of the cases, so it is not checked.
    EXPECT_THAT(rootNames(world->templateStore()), ::testing::UnorderedElementsAre("Group", "Land", "Continent"));
}

TEST_F(ContentLoaderTest, PathErrorsAreContentErrorsToo) {
    // ThrowsMessage calls the lambda itself, so the call has to be wrapped. Only part of the text
    // is matched here.
    EXPECT_THAT([&] { content.loadAsset("../outside.json"); },
                ::testing::ThrowsMessage<ContentError>(HasSubstr("[ContentLoader::loadAsset] '../outside.json' leaves the content root")));
    // The file is good but the type asked for is not the type it holds; the loader must refuse
    // rather than return null or a wrong cast.
    EXPECT_THAT([&] { content.loadAsset<PaletteSO>("data/DataSO.json"); },
                ::testing::ThrowsMessage<ContentError>(HasSubstr("data/DataSO.json is a SampleDataSO, not a PaletteSO")));
    // The extension decides which loader reads an asset, and in this test none is registered for
    // .png.
    EXPECT_THAT([&] { content.loadAsset("images/Flag.png"); },
                ::testing::ThrowsMessage<ContentError>(HasSubstr("images/Flag.png: no asset loader is registered for '.png' files")));
}
