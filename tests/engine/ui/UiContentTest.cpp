// UI components and fonts named in content files: every setting arrives, references between the
// widgets resolve, the rectangles are laid out by their loaded values, and callbacks are not fields.
#include "engine/content/ContentLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/types/RegisterUiTypes.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/ui/UiFixture.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using engine::GameObject;
using engine::Image;
using engine::RectTransform;
using engine::content::ContentError;
using engine::content::ContentLoader;
using testing_support::nearVec;

namespace {

// A HUD as content authors write it: a scaled canvas, a faded header bar with a score label in a
// row, a toggle with its check mark, a drop-down with its caption, a button, and the event system.
constexpr const char* kHudScene = R"({
  "kind": "scene",
  "objects": [
    {
      "name": "Canvas",
      "transform": { "type": "RectTransform" },
      "components": [
        { "type": "Canvas", "fields": { "_sortingOrder": 3 } },
        { "type": "CanvasScaler", "fields": { "_uiScaleMode": 1, "_referenceResolution": [1080, 1920], "_matchWidthOrHeight": 1 } }
      ],
      "children": [
        {
          "name": "Header",
          "transform": { "type": "RectTransform",
                         "fields": { "_anchorMin": [0, 1], "_anchorMax": [1, 1], "_pivot": [0.5, 1],
                                     "_anchoredPosition": [0, -40], "_sizeDelta": [-80, 160] } },
          "components": [
            { "type": "CanvasGroup", "fields": { "_alpha": 0.5, "_blocksRaycasts": false } },
            { "type": "Image", "fields": { "_color": [1, 0, 0, 1], "_type": 3, "_fillMethod": 0, "_fillAmount": 0.25,
                                           "_raycastTarget": false } },
            { "type": "HorizontalLayoutGroup", "fields": { "_padding": { "left": 8 }, "_spacing": 4, "_childAlignment": 4 } }
          ],
          "children": [
            {
              "name": "Score",
              "transform": { "type": "RectTransform", "fields": { "_sizeDelta": [200, 60] } },
              "components": [
                { "type": "Text", "fields": { "_text": "12", "_font": "fonts/DejaVuSans.ttf", "_fontSize": 30, "_bestFit": true,
                                              "_minSize": 12, "_maxSize": 48, "_alignment": 4 } }
              ]
            }
          ]
        },
        {
          "name": "SkipAds",
          "transform": { "type": "RectTransform" },
          "components": [
            { "type": "Image" },
            { "type": "Toggle", "fields": { "_isOn": false, "_graphic": "Canvas/SkipAds/Check" } }
          ],
          "children": [ { "name": "Check", "transform": { "type": "RectTransform" }, "components": [ { "type": "Image" } ] } ]
        },
        {
          "name": "Language",
          "transform": { "type": "RectTransform" },
          "components": [
            { "type": "Image" },
            { "type": "Dropdown", "fields": { "_options": [ { "text": "en" }, { "text": "tr" } ], "_value": 7,
                                              "_captionText": "Canvas/Language/Label" } }
          ],
          "children": [ { "name": "Label", "transform": { "type": "RectTransform" }, "components": [ { "type": "Text" } ] } ]
        },
        {
          "name": "Replay",
          "transform": { "type": "RectTransform" },
          "components": [
            { "type": "Image" },
            { "type": "Button", "fields": { "_interactable": false, "_targetGraphic": "Canvas/Header" } },
            { "type": "EventTrigger" }
          ]
        }
      ]
    },
    { "name": "EventSystem", "components": [ { "type": "EventSystem", "fields": { "_pixelDragThreshold": 25 } } ] }
  ]
})";

// The list is empty on purpose: what gets refused is the field's name, whatever value it holds.
constexpr const char* kButtonWithCallback = R"({
  "kind": "scene",
  "objects": [ { "name": "Go", "transform": { "type": "RectTransform" },
                 "components": [ { "type": "Button", "fields": { "_onClick": [] } } ] } ]
})";

// Gives each test a content folder of its own on disk, with a font and two scenes, so that the
// loader runs on real files. component() then looks up the loaded widgets by path.
class UiContent : public testing_support::UiTest {
protected:
    UiContent() {
        // The content names components by type, such as "Button", so the types are registered
        // before a test loads a scene.
        engine::registerUiTypes();
        // mkdtemp overwrites the X characters in place, so this has to be a writable array and not
        // a pointer to a literal. The returned pointer leads into the array; assigning it to root
        // copies the text.
        char pattern[] = "/tmp/borderline-ui-content-XXXXXX";
        root = mkdtemp(pattern);
        std::filesystem::create_directories(root / "fonts");
        std::filesystem::create_directories(root / "scenes");
        // Must come after the folder is created, and must match the name that the scene gives in
        // the label's `_font`.
        std::filesystem::copy_file(engine::Font::DEFAULT_FONT_PATH, root / "fonts/DejaVuSans.ttf");
        write("scenes/Hud.json", kHudScene);
        write("scenes/ButtonWithCallback.json", kButtonWithCallback);
    }
    // The body of this destructor runs before the base fixture is torn down, so the files are gone
    // while the inherited members still exist.
    ~UiContent() override { std::filesystem::remove_all(root); }

    // The stream is a temporary: it is flushed and closed at the end of the statement, so the file
    // is complete when a loader opens it.
    void write(const std::string& path, const char* text) { std::ofstream(root / path) << text; }

    // Finds a component by object path. "Canvas/Header/Score" is split at the first slash:
    // "Canvas" is looked up by name, then "Header/Score" from its transform. Without a slash the
    // whole path is the name. A missing object, child or component ends in the same exception,
    // which names type and path, so callers can use the reference without a check.
    template <class T> T& component(const std::string& path) {
        auto slash = path.find('/');
        GameObject* go = GameObject::find(path.substr(0, slash));
        if (go && slash != std::string::npos) {
            engine::Transform* t = go->transform().find(path.substr(slash + 1));
            // A child that is not found clears the pointer; otherwise the search would go on with
            // the root object and could return its component instead.
            go = t ? &t->gameObject() : nullptr;
        }
        T* c = go ? go->getComponent<T>() : nullptr;
        if (!c) throw std::logic_error("no " + std::string(T::staticTypeName()) + " on " + path);
        return *c;
    }

    std::filesystem::path root;
};

TEST_F(UiContent, EverySettingArrivesAndTheWidgetsFindEachOther) {
    ContentLoader content(root);
    // Loading takes two steps: the loader turns the file into a scene for the build list, and only
    // loadScene(0), by index in that list, puts its objects into the world.
    world->setBuildList({content.loadScene("scenes/Hud.json")});
    world->loadScene(0);

    auto& canvas = component<engine::Canvas>("Canvas");
    EXPECT_EQ(canvas.sortingOrder(), 3);
    auto& scaler = component<engine::CanvasScaler>("Canvas");
    // Enumerations are stored as numbers in the content: 1 is this scale mode, and further down 3
    // is Filled, 0 Horizontal and 4 MiddleCenter.
    EXPECT_EQ(scaler.uiScaleMode(), engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    EXPECT_TRUE(nearVec(scaler.referenceResolution(), {1080, 1920}));
    // 1280 x 720 matched by height: 0.375 pixels per unit.
    EXPECT_FLOAT_EQ(canvas.scaleFactor(), 0.375f);

    // The header bar: 40 units below the top, 40 in from each side, 160 tall.
    auto& header = component<RectTransform>("Canvas/Header");
    // 40 units are 15 pixels, so the upper-right corner is at (1265, 705).
    EXPECT_TRUE(nearVec(header.getWorldCorners()[2], {1280 - 40 * 0.375f, 720 - 40 * 0.375f, 0}));
    // The lower edge is 40 + 160 = 200 units, or 75 pixels, below the top: the corner is (15,
    // 645).
    EXPECT_TRUE(nearVec(header.getWorldCorners()[0], {40 * 0.375f, 720 - 200 * 0.375f, 0}));
    auto& group = component<engine::CanvasGroup>("Canvas/Header");
    EXPECT_FLOAT_EQ(group.alpha(), 0.5f);
    EXPECT_FALSE(group.blocksRaycasts());
    // The scene does not mention this field, so it shows that a setting left out keeps its
    // default.
    EXPECT_TRUE(group.interactable());
    auto& bar = component<Image>("Canvas/Header");
    EXPECT_EQ(bar.color(), engine::Color(1, 0, 0, 1));
    EXPECT_EQ(bar.type(), Image::Type::Filled);
    EXPECT_EQ(bar.fillMethod(), Image::FillMethod::Horizontal);
    EXPECT_FLOAT_EQ(bar.fillAmount(), 0.25f);
    EXPECT_FALSE(bar.raycastTarget());
    auto& row = component<engine::HorizontalLayoutGroup>("Canvas/Header");
    // The content gives only the left side of the padding, so a partly written structure has to
    // load as well.
    EXPECT_FLOAT_EQ(row.padding().left, 8);
    EXPECT_FLOAT_EQ(row.spacing(), 4);
    EXPECT_EQ(row.childAlignment(), engine::TextAnchor::MiddleCenter);

    // The label measures with the font file it names.
    auto& score = component<engine::Text>("Canvas/Header/Score");
    ASSERT_NE(score.font(), nullptr);
    // The path is kept as the content wrote it, relative to the content folder.
    EXPECT_EQ(score.font()->path(), "fonts/DejaVuSans.ttf");
    // The preferred width goes by the font size of 30, although best fit draws the label at 48.
    // The default font serves as the measure because the file in the content folder is a copy of
    // it.
    EXPECT_FLOAT_EQ(score.preferredWidth(), engine::Font::defaultFont()->measure("12", 30));
    EXPECT_TRUE(score.bestFit());
    EXPECT_EQ(score.minSize(), 12);
    EXPECT_EQ(score.maxSize(), 48);
    EXPECT_EQ(score.alignment(), engine::TextAnchor::MiddleCenter);
    EXPECT_EQ(score.resolvedFontSize(), 48) << "two digits fit a 200 x 60 label at the largest size";

    auto& toggle = component<engine::Toggle>("Canvas/SkipAds");
    EXPECT_FALSE(toggle.isOn());
    // The reference is written as a path from the scene's root object and names a child that
    // appears later in the file than the toggle. Comparing addresses shows that it leads to the
    // loaded component itself.
    EXPECT_EQ(toggle.graphic(), &component<Image>("Canvas/SkipAds/Check"));
    EXPECT_FALSE(toggle.graphic()->enabled()) << "the check mark shows the loaded state";

    auto& dropdown = component<engine::Dropdown>("Canvas/Language");
    ASSERT_EQ(dropdown.options().size(), 2u);
    // The file stores 7, but there are two options, so the last valid index is 1.
    EXPECT_EQ(dropdown.value(), 1) << "a stored value beyond the options is brought back to the last one";
    // The caption must show the corrected value: option 1 is "tr".
    EXPECT_EQ(component<engine::Text>("Canvas/Language/Label").text(), "tr");

    auto& button = component<engine::Button>("Canvas/Replay");
    EXPECT_FALSE(button.interactable());
    // A reference may lead outside the widget's own branch: the button tints the header's image,
    // not the one beside it.
    EXPECT_EQ(button.targetGraphic(), &bar);
    // The scene lists this component without any fields, which is allowed and leaves it with no
    // triggers.
    EXPECT_TRUE(component<engine::EventTrigger>("Canvas/Replay").triggers().empty());

    auto& system = component<engine::EventSystem>("EventSystem");
    EXPECT_EQ(system.pixelDragThreshold(), 25);
    // The loaded object has to register itself as the current event system, with no call from the
    // test.
    EXPECT_EQ(engine::EventSystem::current(), &system);
}

TEST_F(UiContent, CallbacksAreWiredInCodeNotInContent) {
    ContentLoader content(root);
    // The error comes from loadScene on the loader, before the scene reaches the world. The
    // message must name both the component and the field, so that an author can find the spot in
    // the file.
    EXPECT_THAT([&] { content.loadScene("scenes/ButtonWithCallback.json"); },
                ::testing::ThrowsMessage<ContentError>(::testing::AllOf(::testing::HasSubstr("component 'Button'"),
                                                                         ::testing::HasSubstr("field '_onClick': unknown field"))));
}

}  // namespace
