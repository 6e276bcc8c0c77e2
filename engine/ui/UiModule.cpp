/*
 * Registers canvases and event systems in arrival order, through Ref handles that read as null
 * once their object is gone. Adding or removing an entry also purges the dead ones, and readers
 * skip those still listed. The sorted root canvases are derived from the canvas list and rebuilt
 * only when an epoch has moved.
 */
#include "engine/ui/UiModule.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

#include <algorithm>

namespace engine {

UiModule& UiModule::ofCurrentWorld() { return World::current().moduleOrAdd<UiModule>(); }

UiModule* UiModule::findInCurrentWorld() { return World::exists() ? World::current().module<UiModule>() : nullptr; }

namespace {

// An item already listed keeps its place, so adding it twice changes neither the draw order of
// equal canvases nor which event system is current.
template <class T> void addOnce(std::vector<Ref<T>>& list, T& item) {
    std::erase_if(list, [](const Ref<T>& r) { return r.empty(); });
    if (std::none_of(list.begin(), list.end(), [&](const Ref<T>& r) { return r.get() == &item; })) list.emplace_back(item);
}

template <class T> void removeItem(std::vector<Ref<T>>& list, T& item) {
    std::erase_if(list, [&](const Ref<T>& r) { return r.empty() || r.get() == &item; });
}

}  // namespace

void UiModule::addCanvas(Canvas& canvas) { addOnce(_canvases, canvas); }
void UiModule::removeCanvas(Canvas& canvas) { removeItem(_canvases, canvas); }

std::vector<Canvas*> UiModule::canvases() const {
    std::vector<Canvas*> out;
    for (const auto& r : _canvases)
        if (Canvas* c = r.get()) out.push_back(c);
    return out;
}

const std::vector<Canvas*>& UiModule::rootCanvasesInDrawOrder() {
    // Both epochs have to match, or the list is rebuilt. Callers get a reference to the member
    // itself, so a later call may change what they hold.
    if (_rootsHierarchyEpoch == GameObject::hierarchyEpoch() && _rootsDrawListEpoch == Canvas::drawListEpoch()) return _roots;
    _roots.clear();
    for (const auto& r : _canvases)
        if (Canvas* c = r.get(); c && c->isActiveAndEnabled() && c->isRootCanvas()) _roots.push_back(c);
    // Stable: canvases with the same order keep the order they were enabled in.
    std::stable_sort(_roots.begin(), _roots.end(), [](const Canvas* a, const Canvas* b) { return a->sortingOrder() < b->sortingOrder(); });
    _rootsHierarchyEpoch = GameObject::hierarchyEpoch();
    _rootsDrawListEpoch = Canvas::drawListEpoch();
    return _roots;
}

void UiModule::addEventSystem(EventSystem& system) { addOnce(_eventSystems, system); }
void UiModule::removeEventSystem(EventSystem& system) { removeItem(_eventSystems, system); }

// With A registered before B, A is current; once A is removed or destroyed, B takes over.
EventSystem* UiModule::currentEventSystem() const {
    for (const auto& r : _eventSystems)
        if (EventSystem* e = r.get()) return e;
    return nullptr;
}

void UiModule::readInput() { Canvas::forceUpdateCanvases(); }

}  // namespace engine
