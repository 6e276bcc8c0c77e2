#pragma once
// The menu manager: full-screen menus by type, and a stack of presentations over them.
//   push / pop      navigation: the arriving menu slides (or fades) in over the leaving one, which is
//                   deactivated when the transition ends
//   present/dismiss an overlay that slides down from above; the menu below stays active
//   show / hide     one menu on or off, the stack untouched
// Every change tells the menus involved when they will and did appear or disappear. Asking for what is
// there already changes nothing and tells no one: push of the current menu, pop(type) of the current
// menu's type, present of a menu on screen.
// The screen follows the stack: the current menu is on top, and below an overlay the menus down to the
// nearest pushed one stay shown; no other menu of the stack is active once the transitions end. A menu
// that comes back comes back at rest (panel in place, opaque), whatever an earlier transition left.
// Transitions are not serialised: an operation during a running transition starts its own tweens at
// once, and each completion hides what its operation took off screen, unless it is shown again by then.
//
// Sections: types · operations · inspection · implementation (below the class).
#include "framework/core/BaseSingleton.h"
#include "framework/ui/MenuTypeName.h"
#include "framework/ui/UIBaseMenuCanvas.h"

#include "engine/core/Assert.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Tovik::UI {

template <class TMenu>
class BaseUIManager : public BaseSingleton<BaseUIManager<TMenu>> {
public:
    using MenuCanvas = UIBaseMenuCanvas<TMenu>;
    using Callback = std::function<void()>;

    // ---- types ----
    enum class PresentationType { Pushed = 0, Presented = 1 };
    enum class TransitionType { Slide = 0, FadeIn = 1 };
    enum class OperationType { Push = 0, Pop = 1 };

    // One entry of the presentation stack.
    struct CanvasPresentation {
        PresentationType presentationType = PresentationType::Pushed;
        engine::Ref<MenuCanvas> canvas;

        CanvasPresentation(PresentationType type, MenuCanvas* menuCanvas) : presentationType(type), canvas(menuCanvas) {}
        void activate() const {
            if (MenuCanvas* c = canvas.get()) c->gameObject().setActive(true);
        }
        void deactivate() const {
            if (MenuCanvas* c = canvas.get()) c->gameObject().setActive(false);
        }
    };

    static constexpr float kDefaultTransitionTime = 0.35f;
    static constexpr float kDefaultPresentTransitionTime = 0.35f;
    static inline const std::string UITag = "UIParentTag";

    // ---- operations ----
    // Makes the first registered menu the initial one and tells it that it appears.
    void initalize();
    void addUICanvas(MenuCanvas& canvas, bool isActive);
    // The first registered menu becomes the only stack entry, unless a usable current one exists.
    void setInitialMenuElement();
    void show(TMenu type);
    void hide(TMenu type);
    void push(TMenu type, float time = kDefaultTransitionTime, TransitionType transitionType = TransitionType::Slide);
    void pop(float time = kDefaultTransitionTime, TransitionType transitionType = TransitionType::Slide,
             Callback onComplete = {});
    // Back to the entry of `type`; the entries above it go, each told that it disappears. A type that is
    // not stacked goes back to the first menu. With an overlay on top, it dismisses the overlay.
    void pop(TMenu type, float time = kDefaultTransitionTime, TransitionType transitionType = TransitionType::Slide,
             Callback onComplete = {});
    void present(TMenu type, float time = kDefaultPresentTransitionTime);
    void dismiss(float time, Callback onComplete = {});
    void transition(TransitionType transitionType, OperationType opType, engine::RectTransform* menu, float time,
                    MenuCanvas* currentCanvas, MenuCanvas* targetCanvas, const CanvasPresentation& presentation,
                    Callback onComplete);

    // ---- inspection ----
    const std::vector<engine::Ref<MenuCanvas>>& uiList() const { return _uiList; }
    // The canvas registered for `type`, or null.
    MenuCanvas* canvasOf(TMenu type) const {
        auto it = _uiDict.find(type);
        return it == _uiDict.end() ? nullptr : it->second.get();
    }
    // Bottom first; the back is the current presentation.
    const std::vector<CanvasPresentation>& activeMenuStack() const { return _activeMenuStack; }
    const std::optional<CanvasPresentation>& currentPresentation() const { return _currentPresentation; }
    engine::Transform* uiContainer() const { return _uiContainer.get(); }

protected:
    void awake() override;

private:
    using Base = BaseSingleton<BaseUIManager<TMenu>>;

    MenuCanvas& lookup(TMenu type, std::string_view method) const;
    void resolveContainer();
    static engine::Canvas& canvasComponentOf(MenuCanvas& canvas, std::string_view method);
    static engine::RectTransform& panelOf(MenuCanvas& canvas, std::string_view method);
    static engine::CanvasGroup& panelGroupOf(MenuCanvas& canvas, std::string_view method);
    static void didAppearLater(MenuCanvas& canvas);
    static void didDisappearLater(MenuCanvas& canvas);
    static std::string nameOf(const MenuCanvas* canvas) { return canvas ? canvas->gameObject().name() : std::string("null"); }
    // Panel in place and opaque: where the transitions leave a menu they show.
    static void bringToRest(MenuCanvas& canvas);
    // The lowest stack entry on screen: the current one, or below an overlay the nearest pushed one.
    std::size_t firstShown() const;
    bool shown(const MenuCanvas* canvas) const;
    void hideUnlessShown(const CanvasPresentation& presentation) const {
        if (!shown(presentation.canvas.get())) presentation.deactivate();
    }
    // After the top of the stack went: activates what is now on screen (a menu that was off, at rest) and
    // draws it in stack order, which a menu stacked twice would otherwise keep from its upper entry.
    void showStackTop();
    // The current presentation is the top of the stack (and there is none on an empty stack): pop and
    // dismiss take what they leave from the stack, and push what it leaves from the current one.
    void checkStack() const {
        BL_ASSERT(_currentPresentation ? !_activeMenuStack.empty() &&
                                             _activeMenuStack.back().presentationType == _currentPresentation->presentationType &&
                                             _activeMenuStack.back().canvas.id() == _currentPresentation->canvas.id()
                                       : _activeMenuStack.empty(),
                  "the current presentation is not the top of the menu stack");
    }

    // The lists start empty with the component, so a menu that registers before the manager's own
    // creation step ran is kept.
    std::vector<engine::Ref<MenuCanvas>> _uiList;
    std::map<TMenu, engine::Ref<MenuCanvas>> _uiDict;
    std::vector<CanvasPresentation> _activeMenuStack;
    std::optional<CanvasPresentation> _currentPresentation;
    engine::Ref<engine::Transform> _uiContainer;
    bool _containerResolved = false;
};

// ---------------------------------------------------------------------------------------------------
// implementation

template <class TMenu> void BaseUIManager<TMenu>::awake() {
    Base::awake();
    if (this->isDestroyed()) return;  // a duplicate has just removed itself
    resolveContainer();
}

template <class TMenu> void BaseUIManager<TMenu>::resolveContainer() {
    _containerResolved = true;
    engine::GameObject* container = engine::GameObject::findWithTag(UITag);
    _uiContainer = container ? &container->transform() : nullptr;
}

template <class TMenu> void BaseUIManager<TMenu>::initalize() {
    setInitialMenuElement();
    MenuCanvas* current = _currentPresentation ? _currentPresentation->canvas.get() : nullptr;
    if (!current) {
        const std::string name = _uiList.empty() ? std::string("none registered") : std::string("destroyed");
        throw std::logic_error("[UIManager::Start] Canvas '" + name +
                               "' does NOT HAVE UIBaseMenuCanvas component! Add UIBaseMenuCanvas component to the Canvas.");
    }
    current->menuWillAppear();
    didAppearLater(*current);
}

template <class TMenu> void BaseUIManager<TMenu>::addUICanvas(MenuCanvas& canvas, bool isActive) {
    if (!_containerResolved) resolveContainer();  // a menu woke before the manager did
    const int n = static_cast<int>(_uiList.size());
    canvas.transform().setParent(_uiContainer.get(), true);
    canvasComponentOf(canvas, "addUICanvas").setSortingOrder(n);
    _uiDict[canvas.type()] = engine::Ref<MenuCanvas>(canvas);
    _uiList.emplace_back(canvas);
    canvas.gameObject().setActive(isActive);
    if (isActive) show(canvas.type());
}

template <class TMenu> void BaseUIManager<TMenu>::setInitialMenuElement() {
    if (_currentPresentation) {
        MenuCanvas* current = _currentPresentation->canvas.get();
        if (current && current->menu()) return;
    }
    _activeMenuStack.clear();
    MenuCanvas* first = _uiList.empty() ? nullptr : _uiList.front().get();
    if (!first) {
        _currentPresentation.reset();
        return;
    }
    _currentPresentation.emplace(PresentationType::Pushed, first);
    _currentPresentation->activate();
    _activeMenuStack.push_back(*_currentPresentation);
}

template <class TMenu> void BaseUIManager<TMenu>::show(TMenu type) {
    auto it = _uiDict.find(type);
    if (it == _uiDict.end())
        throw std::out_of_range("[UIManager::show] Type: '" + menuTypeName(type) + "' could no be found in dictionary!");
    MenuCanvas* canvas = it->second.get();
    if (!canvas) return;
    canvas->gameObject().setActive(true);
    canvas->menuWillAppear();
    didAppearLater(*canvas);
}

template <class TMenu> void BaseUIManager<TMenu>::hide(TMenu type) {
    auto it = _uiDict.find(type);
    if (it == _uiDict.end())
        throw std::out_of_range("[UIManager::hide] Type: '" + menuTypeName(type) + "' could no be found in dictionary!");
    MenuCanvas* canvas = it->second.get();
    if (!canvas) return;
    canvas->gameObject().setActive(false);
    canvas->menuWillDisappear();
    didDisappearLater(*canvas);
}

template <class TMenu> void BaseUIManager<TMenu>::push(TMenu type, float time, TransitionType transitionType) {
    checkStack();
    MenuCanvas& arriving = lookup(type, "push");
    if (!_currentPresentation)
        throw std::logic_error("[UIManager::push] There is no current menu; call initalize() before push.");
    // Pushed over itself, the menu would be what its own transition hides.
    if (_currentPresentation->canvas.get() == &arriving) return;
    canvasComponentOf(arriving, "push").setSortingOrder(static_cast<int>(_activeMenuStack.size()));
    bringToRest(arriving);
    arriving.gameObject().setActive(true);
    const CanvasPresentation leavingPresentation = *_currentPresentation;
    MenuCanvas* leaving = leavingPresentation.canvas.get();
    // Under an overlay, the menus it left shown are covered as well.
    Callback hideCovered;
    if (const std::size_t first = firstShown(); first + 1 < _activeMenuStack.size()) {
        std::vector<CanvasPresentation> covered(_activeMenuStack.begin() + static_cast<std::ptrdiff_t>(first),
                                                _activeMenuStack.end() - 1);
        hideCovered = [self = engine::Ref<BaseUIManager>(this), covered = std::move(covered)] {
            if (BaseUIManager* manager = self.get())
                for (const CanvasPresentation& presentation : covered) manager->hideUnlessShown(presentation);
        };
    }
    arriving.menuWillAppear();
    if (leaving) leaving->menuWillDisappear();
    transition(transitionType, OperationType::Push, arriving.menu(), time, leaving, &arriving, leavingPresentation,
               std::move(hideCovered));
    _currentPresentation.emplace(PresentationType::Pushed, &arriving);
    _activeMenuStack.push_back(*_currentPresentation);
}

template <class TMenu> void BaseUIManager<TMenu>::pop(float time, TransitionType transitionType, Callback onComplete) {
    checkStack();
    if (_currentPresentation && _currentPresentation->presentationType == PresentationType::Presented) {
        dismiss(time, std::move(onComplete));
        return;
    }
    if (_activeMenuStack.size() <= 1) return;
    const CanvasPresentation leavingPresentation = _activeMenuStack.back();
    _activeMenuStack.pop_back();
    const CanvasPresentation arrivingPresentation = _activeMenuStack.back();
    MenuCanvas* leaving = leavingPresentation.canvas.get();
    MenuCanvas* arriving = arrivingPresentation.canvas.get();
    if (arriving) arriving->menuWillAppear();
    if (leaving) leaving->menuWillDisappear();
    _currentPresentation = arrivingPresentation;
    showStackTop();
    transition(transitionType, OperationType::Pop, arriving ? arriving->menu() : nullptr, time, leaving, arriving,
               leavingPresentation, std::move(onComplete));
}

template <class TMenu>
void BaseUIManager<TMenu>::pop(TMenu type, float time, TransitionType transitionType, Callback onComplete) {
    checkStack();
    if (_currentPresentation && _currentPresentation->presentationType == PresentationType::Presented) {
        dismiss(time, std::move(onComplete));
        return;
    }
    if (!_currentPresentation || _activeMenuStack.empty()) return;
    // Already there, or nothing above the first menu: the menu would be both the one that leaves and the
    // one that arrives, and its transition would hide it.
    const MenuCanvas* current = _currentPresentation->canvas.get();
    if ((current && current->type() == type) || _activeMenuStack.size() < 2) return;
    const CanvasPresentation leavingPresentation = *_currentPresentation;
    while (_activeMenuStack.size() >= 2) {
        MenuCanvas* top = _activeMenuStack.back().canvas.get();
        if (top && top->type() == type) break;
        _activeMenuStack.pop_back();
        if (top) {
            top->menuWillDisappear();
            top->menuDidDisappear();
        }
    }
    const CanvasPresentation arrivingPresentation = _activeMenuStack.back();
    MenuCanvas* leaving = leavingPresentation.canvas.get();
    MenuCanvas* arriving = arrivingPresentation.canvas.get();
    if (arriving) arriving->menuWillAppear();
    if (leaving) leaving->menuWillDisappear();
    _currentPresentation = arrivingPresentation;
    showStackTop();
    transition(transitionType, OperationType::Pop, arriving ? arriving->menu() : nullptr, time, leaving, arriving,
               leavingPresentation, std::move(onComplete));
}

template <class TMenu> void BaseUIManager<TMenu>::present(TMenu type, float time) {
    checkStack();
    MenuCanvas& canvas = lookup(type, "present");
    // A menu on screen cannot also lie over it; its dismissal would slide it away from under itself.
    if (shown(&canvas)) return;
    canvasComponentOf(canvas, "present").setSortingOrder(static_cast<int>(_activeMenuStack.size()));
    engine::RectTransform& panel = panelOf(canvas, "present");
    bringToRest(canvas);
    canvas.gameObject().setActive(true);
    panel.setAnchoredPosition({0.0f, panel.rect().height});  // just above the screen
    engine::RectTransform* p = &panel;
    engine::Tween::to(
        panel, [p] { return p->localPosition().y; },
        [p](float y) {
            glm::vec3 local = p->localPosition();
            local.y = y;
            p->setLocalPosition(local);
        },
        0.0f, time)
        .setEase(engine::Ease::OutBack);
    _currentPresentation.emplace(PresentationType::Presented, &canvas);
    _activeMenuStack.push_back(*_currentPresentation);
}

template <class TMenu> void BaseUIManager<TMenu>::dismiss(float time, Callback onComplete) {
    checkStack();
    // The initial menu is never dismissed: the stack would be left without a current menu.
    if (_activeMenuStack.size() < 2) {
        engine::Log::warning("[UIManager::dismiss] Nothing to dismiss: only the initial menu is on the stack.");
        return;
    }
    const CanvasPresentation removed = _activeMenuStack.back();
    _activeMenuStack.pop_back();
    _currentPresentation = _activeMenuStack.back();
    showStackTop();
    MenuCanvas* canvas = removed.canvas.get();
    if (!canvas) {
        if (onComplete) onComplete();
        return;
    }
    engine::RectTransform& panel = panelOf(*canvas, "dismiss");
    const float h = panel.rect().height;
    if (time <= 0.0f) {
        panel.setAnchoredPosition({0.0f, h});
        hideUnlessShown(removed);
        if (onComplete) onComplete();
        return;
    }
    struct Done {
        engine::Ref<BaseUIManager> manager;
        CanvasPresentation presentation;
        Callback onComplete;
    };
    auto done = std::make_shared<Done>(Done{engine::Ref<BaseUIManager>(this), removed, std::move(onComplete)});
    engine::RectTransform* p = &panel;
    engine::Tween::to(
        panel, [p] { return p->localPosition().y; },
        [p](float y) {
            glm::vec3 local = p->localPosition();
            local.y = y;
            p->setLocalPosition(local);
        },
        h, time)
        .setEase(engine::Ease::InBack)
        .onComplete([done] {
            if (BaseUIManager* manager = done->manager.get()) manager->hideUnlessShown(done->presentation);
            else done->presentation.deactivate();
            if (done->onComplete) done->onComplete();
        });
}

template <class TMenu>
void BaseUIManager<TMenu>::transition(TransitionType transitionType, OperationType opType, engine::RectTransform* menu,
                                      float time, MenuCanvas* currentCanvas, MenuCanvas* targetCanvas,
                                      const CanvasPresentation& presentation, Callback onComplete) {
    const bool slide = transitionType == TransitionType::Slide;
    const bool fade = transitionType == TransitionType::FadeIn;
    const bool push = opType == OperationType::Push;
    const bool pop = opType == OperationType::Pop;
    if (!(slide || fade) || !(push || pop)) return;  // no such transition: it never completes
    if (!menu)
        throw std::logic_error("[UIManager::transition] Canvas '" + nameOf(targetCanvas) +
                               "' has no menu panel; give the canvas a first child with a RectTransform.");

    struct Done {
        engine::Ref<BaseUIManager> manager;
        engine::Ref<MenuCanvas> target;
        engine::Ref<MenuCanvas> current;
        CanvasPresentation presentation;
        Callback onComplete;
    };
    auto done = std::make_shared<Done>(
        Done{engine::Ref<BaseUIManager>(this), targetCanvas, currentCanvas, presentation, std::move(onComplete)});
    auto complete = [done] {
        if (MenuCanvas* target = done->target.get()) target->menuDidAppear();
        if (MenuCanvas* current = done->current.get()) current->menuDidDisappear();
        if (BaseUIManager* manager = done->manager.get()) manager->hideUnlessShown(done->presentation);
        else done->presentation.deactivate();
        if (done->onComplete) done->onComplete();
    };

    if (slide) {
        if (push) menu->setLocalPosition({menu->rect().width, 0.0f, 0.0f});
        engine::Tween::to(
            *menu, [menu] { return menu->localPosition().x; },
            [menu](float x) {
                glm::vec3 local = menu->localPosition();
                local.x = x;
                menu->setLocalPosition(local);
            },
            0.0f, time)
            .setEase(engine::Ease::OutExpo)
            .onComplete(complete);
        return;
    }

    // Fade in and fade out are the same motion: the arriving panel fades in, the leaving one out.
    engine::CanvasGroup* arrivingGroupPtr = menu->gameObject().template getComponent<engine::CanvasGroup>();
    if (!arrivingGroupPtr)
        throw std::logic_error("[UIManager::transition] The menu panel of '" + nameOf(targetCanvas) +
                               "' has no CanvasGroup; add one to fade it.");
    engine::CanvasGroup& arrivingGroup = *arrivingGroupPtr;
    arrivingGroup.setAlpha(0.0f);
    engine::Tween::to(
        arrivingGroup, [g = &arrivingGroup] { return g->alpha(); }, [g = &arrivingGroup](float a) { g->setAlpha(a); },
        1.0f, time)
        .onComplete(complete);
    if (MenuCanvas* leaving = presentation.canvas.get()) {
        engine::CanvasGroup& leavingGroup = panelGroupOf(*leaving, "transition");
        leavingGroup.setAlpha(1.0f);
        engine::Tween::to(
            leavingGroup, [g = &leavingGroup] { return g->alpha(); }, [g = &leavingGroup](float a) { g->setAlpha(a); },
            0.0f, time);
    }
}

template <class TMenu> void BaseUIManager<TMenu>::bringToRest(MenuCanvas& canvas) {
    engine::RectTransform* panel = canvas.menu();
    if (!panel) return;
    glm::vec3 local = panel->localPosition();
    local.x = 0.0f;
    local.y = 0.0f;
    panel->setLocalPosition(local);
    if (auto* group = panel->gameObject().template getComponent<engine::CanvasGroup>()) group->setAlpha(1.0f);
}

template <class TMenu> std::size_t BaseUIManager<TMenu>::firstShown() const {
    std::size_t first = _activeMenuStack.size();
    while (first > 0) {
        --first;
        if (_activeMenuStack[first].presentationType == PresentationType::Pushed) break;
    }
    return first;
}

template <class TMenu> bool BaseUIManager<TMenu>::shown(const MenuCanvas* canvas) const {
    if (!canvas) return false;
    for (std::size_t i = firstShown(); i < _activeMenuStack.size(); ++i)
        if (_activeMenuStack[i].canvas.get() == canvas) return true;
    return false;
}

template <class TMenu> void BaseUIManager<TMenu>::showStackTop() {
    for (std::size_t i = firstShown(); i < _activeMenuStack.size(); ++i) {
        MenuCanvas* canvas = _activeMenuStack[i].canvas.get();
        if (!canvas) continue;
        canvasComponentOf(*canvas, "showStackTop").setSortingOrder(static_cast<int>(i));
        if (canvas->gameObject().activeSelf()) continue;
        bringToRest(*canvas);
        canvas->gameObject().setActive(true);
    }
}

template <class TMenu>
typename BaseUIManager<TMenu>::MenuCanvas& BaseUIManager<TMenu>::lookup(TMenu type, std::string_view method) const {
    MenuCanvas* canvas = nullptr;
    auto it = _uiDict.find(type);
    if (it != _uiDict.end()) canvas = it->second.get();
    if (it == _uiDict.end() || !canvas)
        throw std::out_of_range("[UIManager::" + std::string(method) + "] Type: '" + menuTypeName(type) +
                                "' could no be found in dictionary!");
    return *canvas;
}

template <class TMenu>
engine::Canvas& BaseUIManager<TMenu>::canvasComponentOf(MenuCanvas& canvas, std::string_view method) {
    engine::Canvas* c = canvas.template getComponent<engine::Canvas>();
    if (!c)
        throw std::logic_error("[UIManager::" + std::string(method) + "] '" + canvas.gameObject().name() +
                               "' has no Canvas component; a menu must be a UI canvas.");
    return *c;
}

template <class TMenu>
engine::RectTransform& BaseUIManager<TMenu>::panelOf(MenuCanvas& canvas, std::string_view method) {
    engine::RectTransform* panel = canvas.menu();
    if (!panel)
        throw std::logic_error("[UIManager::" + std::string(method) + "] Canvas '" + canvas.gameObject().name() +
                               "' has no menu panel; give the canvas a first child with a RectTransform.");
    return *panel;
}

template <class TMenu>
engine::CanvasGroup& BaseUIManager<TMenu>::panelGroupOf(MenuCanvas& canvas, std::string_view method) {
    engine::CanvasGroup* group = panelOf(canvas, method).gameObject().template getComponent<engine::CanvasGroup>();
    if (!group)
        throw std::logic_error("[UIManager::" + std::string(method) + "] The menu panel of '" + canvas.gameObject().name() +
                               "' has no CanvasGroup; add one to fade it.");
    return *group;
}

template <class TMenu> void BaseUIManager<TMenu>::didAppearLater(MenuCanvas& canvas) {
    engine::Tween::delayedCall(canvas, 0.0f, [c = engine::Ref<MenuCanvas>(canvas)] {
        if (MenuCanvas* live = c.get()) live->menuDidAppear();
    }).setUnscaled(true);
}

template <class TMenu> void BaseUIManager<TMenu>::didDisappearLater(MenuCanvas& canvas) {
    engine::Tween::delayedCall(canvas, 0.0f, [c = engine::Ref<MenuCanvas>(canvas)] {
        if (MenuCanvas* live = c.get()) live->menuDidDisappear();
    }).setUnscaled(true);
}

}  // namespace Tovik::UI
