#pragma once
// What a victory or defeat band says and offers, on the panel beside its EndGamePanel. Each time the
// panel shows it writes the land's outcome from the land just fought:
//   victory  "<Country> taken!" with the taken country's flag, and confetti;
//   defeat   why the player goes back: the land before must be won again ("Back one land: win <Country>
//            again", with that country's flag), or, on a continent's first land, that the continent
//            starts again (no flag; the game-over panel follows).
// Its button (Next, Try again) only hurries the automatic flow: it runs the waits after the battle at
// once, so the game reaches the state the waits would have reached, and the band goes. A press after
// the waits, or a second one, does nothing.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <boost/describe/class.hpp>

class UIConfetti;

class UIBattleResult : public engine::Component {
    BL_COMPONENT(UIBattleResult)
public:
    static constexpr const char* TAKEN_TEXT = "{0} TAKEN!";
    static constexpr const char* BACK_ONE_LAND_TEXT = "Back one land: win {0} again";
    static constexpr const char* CONTINENT_AGAIN_TEXT = "First land lost: the continent starts again";

    // The button's work; true when it hurried the flow.
    bool skipWait();
    // Writes the outcome of the land in play (called each time the panel shows).
    void showOutcome();

    void awake() override;
    void onEnable() override;
    bool wantsFrameCallbacks() const override { return false; }

private:
    bool _victory = true;
    engine::Ref<engine::Text> _detailText;
    engine::Ref<engine::Image> _flag;          // optional
    engine::Ref<engine::Button> _actionButton;
    engine::Ref<UIConfetti> _confetti;         // optional

    BOOST_DESCRIBE_CLASS(UIBattleResult, (engine::Component), (), (), (_victory, _detailText, _flag, _actionButton, _confetti))
};
