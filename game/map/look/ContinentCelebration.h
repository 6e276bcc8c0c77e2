#pragma once
// Cheers a conquered continent: while the map waits to move on, a banner "<Continent> conquered!" pops in
// and confetti falls in front of the camera. It listens for the continent's completion and draws nothing
// the rest of the time.
#include "framework/core/Event.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Text.h"

#include <boost/describe/class.hpp>

#include <string>
#include <vector>

class ContinentCelebration : public engine::Component {
    BL_COMPONENT(ContinentCelebration)
public:
    static constexpr float SHOW_SECONDS = 2.0f;  // the wait before the map moves to the next continent
    static constexpr float POP_SECONDS = 0.35f;
    static constexpr std::string_view BANNER_KEY = "{0} conquered!";  // {0}: the continent's name

    // The banner's text for a continent, in the player's language.
    static std::string bannerText(const std::string& continent);
    bool celebrating() const;

    void onEnable() override;
    void onDisable() override;
    bool wantsFrameCallbacks() const override { return false; }

    void onContinentCompleted(engine::Object* sender, Tovik::Event<engine::Object*>& eventData);

private:
    engine::Ref<engine::GameObject> _banner;
    engine::Ref<engine::Text> _bannerText;
    std::vector<engine::Ref<engine::ParticleSystem>> _confetti;
    float _distance = 30.0f;  // from the camera to where the confetti starts

    BOOST_DESCRIBE_CLASS(ContinentCelebration, (engine::Component), (), (), (_banner, _bannerText, _confetti, _distance))
};
