/*
 * Follows a language code from its source to the text on a label. Localization::init reads the
 * code from an override or from the phone, loads the matching table and keeps it for the static
 * lookups, which give back the key itself when there is no translation. Because the code is read
 * during init, each test sets its language first and calls init again after a change. Labels
 * translate themselves when they start and are not touched by a later init. The loaded language
 * belongs to the world, while the platform and the process override outlive it and are put back by
 * the fixture.
 */
#include "framework/localization/Localization.h"
#include "framework/localization/LocalizationInterface.h"
#include "framework/localization/TextLocalization.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/platform/AndroidDevice.h"
#include "engine/platform/AndroidJava.h"
#include "engine/platform/SystemLocale.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/WorldFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using Tovik::Localization;
using Tovik::LocalizationData;
using testing::ElementsAre;

std::shared_ptr<engine::TextAsset> file(std::string name, std::string text) {
    return std::make_shared<engine::TextAsset>(std::move(name), std::move(text));
}

// The gaps are deliberate test data: no file but the German one translates DEFEAT, and "fr-CA" has
// only PLAY. The two French files stand in this order so that a French code of another region ends
// up with "fr-FR".
std::shared_ptr<LocalizationData> tables() {
    auto data = std::make_shared<LocalizationData>();
    data->keys = file("keys", "1,PLAY\n5,VICTORY\n6,DEFEAT");
    data->csvFiles = {file("de", "1,SPIELEN\n5,SIEG\n6,NIEDERLAGE"), file("fr-CA", "1,JOUER (CA)"),
                      file("fr-FR", "1,JOUER\n5,VICTOIRE"), file("ja", "1,プレイ\n5,勝利")};
    return data;
}

class LocalizationTest : public testing_support::WorldTest {
protected:
    // The process override and the platform are global and would leak into the next test. The run
    // override needs no reset here, as it ends with the world.
    ~LocalizationTest() override {
        engine::SystemLocale::clearOverride();
        engine::Application::setPlatform(engine::RuntimePlatform::LinuxPlayer);
    }
    static void useCode(const char* code) { Tovik::LocalizationInterface::setRunOverride(engine::SystemLocale::parse(code)); }
};

TEST_F(LocalizationTest, BeforeInitEveryKeyIsItsOwnText) {
    EXPECT_EQ(Localization::localized("VICTORY"), "VICTORY");
    EXPECT_EQ(Localization::localized(""), "");
    EXPECT_FALSE(Localization::isLocalizationAvailable());
}

TEST_F(LocalizationTest, InitLogsTheCodeAndLooksUpByKeyNotByIdentifier) {
    useCode("fr-FR");
    Localization::init(tables());
    // Language and country are read separately, each with a line before and after, and the joined
    // code comes last. The whole log is compared in order, so any further line from init breaks
    // this test.
    EXPECT_THAT(log.texts(), ElementsAre("Getting Language code: getLanguage", "Language code getLanguage: fr",
                                         "Getting Language code: getCountry", "Language code getCountry: FR",
                                         "[Localization::languageCountryCode] Code: fr-FR"));
    EXPECT_TRUE(Localization::isLocalizationAvailable());
    EXPECT_EQ(Localization::countryCode(), "fr-FR");
    EXPECT_EQ(Localization::localized("VICTORY"), "VICTOIRE");
    // "5" is the identifier that joins the two files, not a lookup key, so it comes back unchanged
    // like any unknown key.
    EXPECT_EQ(Localization::localized("5"), "5");
    EXPECT_EQ(Localization::localized("DEFEAT"), "DEFEAT");  // no translation: the key
}

TEST_F(LocalizationTest, WithoutAFileOfTheLanguageTextsStayKeysAndOnlyTheCodeIsLogged) {
    useCode("ko-KR");
    Localization::init(tables());
    EXPECT_FALSE(Localization::isLocalizationAvailable());
    EXPECT_EQ(Localization::localized("PLAY"), "PLAY");
    EXPECT_EQ(log.lines().back().text, "[Localization::languageCountryCode] Code: ko-KR");
    // These are the same five lines that a successful init writes; the absence of a file for the
    // language adds no message of its own.
    EXPECT_EQ(log.lines().size(), 5u);
}

TEST_F(LocalizationTest, InitAgainReplacesTheLanguageAndAFailedOneLeavesNothingBehind) {
    useCode("de-DE");
    Localization::init(tables());
    EXPECT_EQ(Localization::localized("PLAY"), "SPIELEN");
    useCode("ja-JP");
    Localization::init(tables());
    EXPECT_EQ(Localization::localized("PLAY"), "プレイ");
    useCode("ko-KR");
    Localization::init(tables());
    // The Japanese text from the previous init must be gone, so the key comes back. The country
    // code still moves on to the new value although no file was found for it.
    EXPECT_EQ(Localization::localized("PLAY"), "PLAY");
    EXPECT_EQ(Localization::countryCode(), "ko-KR");
    EXPECT_THROW(Localization::init(nullptr), std::invalid_argument);
}

TEST_F(LocalizationTest, TheProcessOverrideStandsInForTheDesktopAndThePhone) {
    engine::SystemLocale::setOverride(*engine::SystemLocale::parse("de"));
    Localization::init(tables());
    // A locale without a country keeps the dash in its code, and the language part alone finds the
    // "de" file.
    EXPECT_EQ(Localization::countryCode(), "de-");
    EXPECT_EQ(Localization::localized("PLAY"), "SPIELEN");

    engine::Application::setPlatform(engine::RuntimePlatform::Android);
    // The phone is given another language so that a wrong source would show as "ja-JP". The empty
    // call list below shows that it was not even asked.
    engine::android::AndroidDevice::current().setLocale("ja", "JP");
    Localization::init(tables());
    EXPECT_EQ(Localization::countryCode(), "de-");
    EXPECT_TRUE(engine::android::AndroidDevice::current().calls().empty());
}

TEST_F(LocalizationTest, ThePhoneReadsTheDefaultLocaleThroughTheBridgeAndReleasesEachReference) {
    engine::Application::setPlatform(engine::RuntimePlatform::Android);
    auto& device = engine::android::AndroidDevice::current();
    device.setLocale("fr", "BE");
    Localization::init(tables());
    // No Belgian file: the later French one.
    EXPECT_EQ(Localization::countryCode(), "fr-BE");
    EXPECT_EQ(Localization::localized("PLAY"), "JOUER");
    // Language and country are two complete trips over the bridge, each finding the class and
    // fetching the default locale anew. Each trip ends with two releases, one for the class and
    // one for the locale object, before the next begins.
    EXPECT_THAT(device.callTexts(),
                ElementsAre("find java.util.Locale", "java.util.Locale.getDefault()", "java.util.Locale.getLanguage()",
                            "release java.util.Locale", "release java.util.Locale", "find java.util.Locale",
                            "java.util.Locale.getDefault()", "java.util.Locale.getCountry()", "release java.util.Locale",
                            "release java.util.Locale"));
}

TEST_F(LocalizationTest, APhoneLocaleWithoutACountryMatchesByItsLanguage) {
    engine::Application::setPlatform(engine::RuntimePlatform::Android);
    engine::android::AndroidDevice::current().setLocale("ja", "");
    Localization::init(tables());
    EXPECT_EQ(Localization::countryCode(), "ja-");
    EXPECT_EQ(Localization::localized("VICTORY"), "勝利");
}

TEST_F(LocalizationTest, TheRunsLanguageEndsWithTheRun) {
    useCode("de-DE");
    Localization::init(tables());
    // The old world is destroyed before the new one is built; assigning directly would construct
    // the second while the first was still alive.
    world.reset();
    world = std::make_unique<engine::World>();
    EXPECT_FALSE(Tovik::LocalizationInterface::runOverride().has_value());
    EXPECT_EQ(Localization::localized("PLAY"), "PLAY");
}

class TextLocalizationTest : public LocalizationTest {
protected:
    // The component does its work when it starts, in the next frame, so the key set after
    // addComponent still takes effect. An empty key makes the label use its own text as the key.
    engine::Text& label(const std::string& text, const std::string& key = "") {
        auto* go = &engine::GameObject::create("Label");
        auto& t = go->addComponent<engine::Text>();
        t.setText(text);
        go->addComponent<Tovik::TextLocalization>().setLocalizationKey(key);
        return t;
    }
};

TEST_F(TextLocalizationTest, ALabelTranslatesItselfWhenItStartsAndLaterOnlyWhenTold) {
    useCode("de-DE");
    Localization::init(tables());
    engine::Text& own = label("VICTORY");
    engine::Text& keyed = label("placeholder", "DEFEAT");
    frames(1);
    EXPECT_EQ(own.text(), "SIEG");
    EXPECT_EQ(keyed.text(), "NIEDERLAGE");
    auto& localization = *own.gameObject().getComponent<Tovik::TextLocalization>();
    // The key taken from the label's text is stored at the start. Without that it would be lost,
    // since the text itself now reads "SIEG".
    EXPECT_EQ(localization.localizationKey(), "VICTORY");

    useCode("fr-FR");
    Localization::init(tables());
    frames(1);
    // A new init and a frame leave the label in the old language; it changes only through the
    // explicit call below.
    EXPECT_EQ(own.text(), "SIEG");
    localization.updateLocalizationKey(localization.localizationKey());
    EXPECT_EQ(own.text(), "VICTOIRE");
    // The given key is shown but not stored: the text becomes that of PLAY while the label's own
    // key remains VICTORY.
    localization.updateLocalizationKey("PLAY");
    EXPECT_EQ(own.text(), "JOUER");
    EXPECT_EQ(localization.localizationKey(), "VICTORY");
}

TEST_F(TextLocalizationTest, ALabelWithoutTranslationsShowsItsKey) {
    engine::Text& keyed = label("placeholder", "PLAY");
    // No init has run, so the lookup returns the key, and even that replaces the placeholder.
    frames(1);
    EXPECT_EQ(keyed.text(), "PLAY");
}

TEST_F(TextLocalizationTest, WithoutATextOnItsObjectStartingIsAnError) {
    auto* go = &engine::GameObject::create("Bare");
    go->addComponent<Tovik::TextLocalization>();
    // The failure inside start does not come out of the frame as an exception; it is found in the
    // log, where the message names the object.
    frames(1);
    EXPECT_TRUE(log.contains("[TextLocalization::start] The object 'Bare' has no Text to translate; add one beside this component."))
        << testing::PrintToString(log.texts());
}

}  // namespace
