// Toggles and drop-downs operated by the pointer and by code: the state they hold, what they show
// and what their listeners hear.
#include "engine/image/Sprite.h"
#include "engine/image/Texture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/ui/UiFixture.h"

#include <gmock/gmock.h>

#include <vector>

using engine::Dropdown;
using engine::GameObject;
using engine::Image;
using engine::RectTransform;
using engine::Text;
using engine::Toggle;
using ::testing::ElementsAre;

namespace {

// Gives each test its own canvas and event system, and puts the control where click() points. A
// test adds its control to controlObject(), hangs graphics below it with addChildGraphic(), wires
// them up itself and then works the control by pointer samples or by setters.
class Controls : public testing_support::UiTest {
protected:
    Controls() : canvas(makeCanvas("Canvas")), system(GameObject::create("EventSystem").addComponent<engine::EventSystem>()) {}

    // A control's object: an image over the screen rectangle (100, 100) to (200, 200).
    GameObject& controlObject(const std::string& name) {
        RectTransform& rt = makePixelRect(name, canvas.transform(), {100, 100}, {100, 100});
        rt.gameObject().addComponent<Image>();
        return rt.gameObject();
    }
    template <class T> T& addChildGraphic(GameObject& parent, const std::string& name) {
        return makeRect(name, parent.transform()).gameObject().addComponent<T>();
    }

    // Sends press and release in two process() calls at one point, (150, 150), the centre of the
    // rectangle controlObject() makes. With no movement between them the pair counts as a click,
    // not a drag.
    void click() {
        const engine::PointerSample down{-1, {150, 150}, true, false, engine::PointerButton::Left};
        const engine::PointerSample up{-1, {150, 150}, false, true, engine::PointerButton::Left};
        system.process(std::span(&down, 1));
        system.process(std::span(&up, 1));
    }

    engine::Canvas& canvas;
    engine::EventSystem& system;
};

// The toggle starts on, so the first click turns it off: heard runs false, true. The check mark's
// enabled flag has to match the state after each step.
TEST_F(Controls, AToggleFlipsOnClickAndShowsItsCheckMark) {
    GameObject& go = controlObject("Toggle");
    Toggle& toggle = go.addComponent<Toggle>();
    Image& check = addChildGraphic<Image>(go, "Checkmark");
    toggle.setGraphic(&check);
    std::vector<bool> heard;
    toggle.onValueChanged().connect([&](bool on) { heard.push_back(on); });
    ASSERT_TRUE(toggle.isOn());

    click();
    EXPECT_FALSE(toggle.isOn());
    EXPECT_FALSE(check.enabled());
    click();
    EXPECT_TRUE(toggle.isOn());
    EXPECT_TRUE(check.enabled());
    EXPECT_THAT(heard, ElementsAre(false, true));

    // Code changes: a real change is heard, setting the same value or a silent set is not.
    toggle.setIsOn(true);
    // Moving to off silently leaves heard at two entries and makes the next setIsOn(true) a real
    // change, which adds the third.
    toggle.setIsOnWithoutNotify(false);
    EXPECT_FALSE(check.enabled()) << "the check mark follows a silent change too";
    toggle.setIsOn(true);
    EXPECT_THAT(heard, ElementsAre(false, true, true));

    // A toggle that does not respond keeps its state.
    go.addComponent<engine::CanvasGroup>().setInteractable(false);
    click();
    EXPECT_TRUE(toggle.isOn());
    EXPECT_EQ(heard.size(), 3u);
}

class Dropdowns : public Controls {
protected:
    // The listener is connected last, so heard holds the changes a test makes, not anything the
    // set-up might announce. Tests start at value 0 with the caption "English".
    Dropdowns() : dropdown(controlObject("Dropdown").addComponent<Dropdown>()) {
        caption = &addChildGraphic<Text>(dropdown.gameObject(), "Label");
        dropdown.setCaptionText(caption);
        dropdown.addOptions({"English", "Türkçe", "Deutsch"});
        dropdown.onValueChanged().connect([this](int v) { heard.push_back(v); });
    }

    Dropdown& dropdown;
    Text* caption = nullptr;
    std::vector<int> heard;
};

// Traced: 2 is heard; 2 again and 9, held to 2, change nothing; 1 is set silently; -4 is held to
// 0, which differs from 1 and is heard. That gives 2, 0.
TEST_F(Dropdowns, TheCaptionShowsTheValueAndListenersHearChanges) {
    EXPECT_EQ(dropdown.value(), 0);
    EXPECT_EQ(caption->text(), "English");
    dropdown.setValue(2);
    EXPECT_EQ(caption->text(), "Deutsch");
    dropdown.setValue(2);
    dropdown.setValue(9);  // clamped to the last option, which is already shown
    dropdown.setValueWithoutNotify(1);
    EXPECT_EQ(caption->text(), "Türkçe");
    dropdown.setValue(-4);
    EXPECT_EQ(dropdown.value(), 0);
    EXPECT_THAT(heard, ElementsAre(2, 0));

    // With no options left the value still reads 0 although no option stands behind it, so the
    // caption has to be empty.
    dropdown.clearOptions();
    EXPECT_EQ(dropdown.value(), 0);
    EXPECT_EQ(caption->text(), "");
}

TEST_F(Dropdowns, TheCaptionImageShowsOnlyForOptionsWithAnImage) {
    Image& icon = addChildGraphic<Image>(dropdown.gameObject(), "Icon");
    dropdown.setCaptionImage(&icon);
    auto flag = engine::Sprite::fromTexture(engine::Texture::create(4, 4));
    dropdown.setOptions({{"Plain", nullptr}, {"Flagged", flag}});
    EXPECT_FALSE(icon.enabled());
    dropdown.setValue(1);
    EXPECT_TRUE(icon.enabled());
    EXPECT_EQ(icon.sprite(), flag);
    EXPECT_EQ(caption->text(), "Flagged");
}

TEST_F(Dropdowns, AClickOpensTheListAndAChoiceClosesIt) {
    dropdown.choose(1);
    EXPECT_EQ(dropdown.value(), 0) << "nothing to choose from while the list is closed";
    click();
    EXPECT_TRUE(dropdown.isExpanded());
    click();
    EXPECT_FALSE(dropdown.isExpanded());
    click();
    // The third click has opened the list again, so this choice counts: it sets the value, is
    // heard once and closes the list.
    dropdown.choose(1);
    EXPECT_FALSE(dropdown.isExpanded());
    EXPECT_EQ(dropdown.value(), 1);
    EXPECT_EQ(caption->text(), "Türkçe");
    EXPECT_THAT(heard, ElementsAre(1));

    // Hiding the drop-down closes its list; one that does not respond never opens.
    click();
    // The click above opened the list, so there is something to close; switching the object back
    // on must not bring the list back.
    dropdown.gameObject().setActive(false);
    dropdown.gameObject().setActive(true);
    EXPECT_FALSE(dropdown.isExpanded());
    dropdown.setInteractable(false);
    click();
    dropdown.show();
    EXPECT_FALSE(dropdown.isExpanded());
}

}  // namespace
