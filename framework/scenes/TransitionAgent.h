#pragma once
// Owns the loading screen: a full-screen transition image, a filled loading bar with its background,
// and a label. A scene change runs in two halves around the load:
//   transitionIn   image on, the transition covers the screen, the bar shows (if the transition wants
//                  it) at 0, an optional wait, then the caller's callback
//   (loading)      the bar creeps up by random steps each frame and jumps to the real progress reported
//                  by "SceneLoadingProgress"; a report of 0.5 or more counts as done
//   transitionOut  bar off, the transition uncovers the screen, image off, then the caller's callback
// It keeps no singleton slot: the scene manager reaches it through its own setting. Keep it under the
// scene manager's object so that it survives the scene change it covers.
#include "framework/core/Event.h"
#include "framework/core/SingletonDontDestroy.h"
#include "framework/scenes/FakeLoading.h"
#include "framework/scenes/ISceneTransition.h"

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <boost/describe/class.hpp>

#include <functional>
#include <memory>

namespace Tovik {

class TransitionAgent : public SingletonDontDestroy<TransitionAgent> {
    BL_COMPONENT(TransitionAgent)
public:
    using Callback = std::function<void()>;

    void transitionIn(std::shared_ptr<ISceneTransition> transition, Callback onTransitionComplete);
    void transitionOut(std::shared_ptr<ISceneTransition> transition, Callback onTransitionComplete);
    void onSceneLoadingProgress(engine::Object* sender, Event<float>& e);

    void showLoadingWidgets();
    void hideLoadingWidgets();
    void setLoadingBarState();
    // Moves the bar up to the ratio (never down, never past 1) while it is shown.
    void updateFakeProgress(float fakeRatio);
    // Waits `delay` seconds of scaled time, then calls back.
    engine::Routine waitForSec(float delay, Callback callback);

    // ---- settings (content sets them; code-built scenes too, before the object wakes) ----
    void setWidgets(engine::Image* transitionImage, engine::Image* loadingBar, engine::Image* loadingBarBG,
                    engine::Text* progressText);
    engine::Image* transitionImage() const { return _transitionImage.get(); }
    engine::Image* loadingBar() const { return _loadingBar.get(); }
    engine::Image* loadingBarBG() const { return _loadingBarBG.get(); }
    engine::Text* progressText() const { return _progressText.get(); }

    // ---- inspection ----
    bool showingLoadingBar() const { return _showLoadingBar; }
    const FakeLoading& fakeLoading() const { return _fakeLoading; }

protected:
    // Replaces the singleton's creation step: the agent takes no slot and is not kept by itself.
    void awake() override;
    void onEnable() override;
    void update() override;
    // Takes the place of the singleton's quit step.
    void onApplicationQuit() override;

private:
    // Both halves check before they touch the screen, so a refused call leaves it as it was.
    static void requireTransition(const char* where, const ISceneTransition* transition);
    engine::Image& requiredTransitionImage(const char* where) const;

    engine::Ref<engine::Image> _transitionImage;
    engine::Ref<engine::Image> _loadingBar;
    engine::Ref<engine::Image> _loadingBarBG;
    engine::Ref<engine::Text> _progressText;

    bool _showLoadingBar = false;
    FakeLoading _fakeLoading;

    BOOST_DESCRIBE_CLASS(TransitionAgent, (), (), (), (_transitionImage, _loadingBar, _loadingBarBG, _progressText))
};

}  // namespace Tovik
