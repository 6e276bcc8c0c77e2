/*
 * Shows a yes/no panel and sends both buttons through answer(). The panel's own active flag is the
 * only record of whether the question is open.
 */
#include "game/map/hud/UIQuitQuestion.h"

#include "game/audio/AudioPlayer.h"
#include "game/map/hud/HudRequire.h"

#include "engine/core/World.h"

void UIQuitQuestion::awake() {
    const engine::Ref<UIQuitQuestion> self(this);
    for (auto [ref, quit] : {std::pair{_yesButton, true}, std::pair{_noButton, false}})
        if (engine::Button* button = ref.get())
            button->onClick().connect([self, quit = quit] {
                AudioPlayer::PlaySFX(AudioFX::ButtonPress);
                if (UIQuitQuestion* q = self.get()) q->answer(quit);
            });
}

void UIQuitQuestion::ask() { hud_detail::required(_panel, "UIQuitQuestion::ask", "_panel").setActive(true); }

void UIQuitQuestion::answer(bool quit) {
    // A press that arrives once the panel is shut is ignored. Passing this check also means _panel
    // is set, which the dereference below relies on.
    if (!isOpen()) return;
    if (quit) engine::World::current().requestQuit();
    else _panel.get()->setActive(false);
}

bool UIQuitQuestion::isOpen() const {
    const engine::GameObject* panel = _panel.get();
    return panel && panel->activeSelf();
}
