#pragma once
// The world's UI bookkeeping: the enabled canvases in the order they were enabled, the enabled event
// systems, and a layout pass at the start of each frame.
#include "engine/core/Assert.h"
#include "engine/core/EngineModule.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <vector>

namespace engine {

class Canvas;
class EventSystem;

class UiModule : public EngineModule {
public:
    // The current world's module, made on first use.
    static UiModule& ofCurrentWorld();
    // The current world's module if it has one; never makes one (safe while the world shuts down).
    static UiModule* findInCurrentWorld();

    void addCanvas(Canvas& canvas);
    void removeCanvas(Canvas& canvas);
    // Enabled canvases, in the order they were enabled.
    std::vector<Canvas*> canvases() const;
    // The enabled, active root canvases, back to front (see Canvas); kept between changes.
    const std::vector<Canvas*>& rootCanvasesInDrawOrder();

    void addEventSystem(EventSystem& system);
    void removeEventSystem(EventSystem& system);
    // The first enabled event system still enabled, or null.
    EventSystem* currentEventSystem() const;

    // Layout groups enabled now: while there are none, a frame's layout pass skips looking for them.
    void layoutGroupEnabled() { ++_enabledLayoutGroups; }
    void layoutGroupDisabled() {
        // Below zero, hasLayoutGroups() would skip the layout pass while groups are still enabled.
        BL_ASSERT(_enabledLayoutGroups > 0, "a layout group left that was never counted in: enable and disable are out of step");
        --_enabledLayoutGroups;
    }
    bool hasLayoutGroups() const { return _enabledLayoutGroups > 0; }

    // The pass before drawing is the UI renderer's own, so a world that draws nothing pays for one pass only.
    void readInput() override;

private:
    std::vector<Ref<Canvas>> _canvases;
    std::vector<Ref<EventSystem>> _eventSystems;
    int _enabledLayoutGroups = 0;
    std::vector<Canvas*> _roots;  // rootCanvasesInDrawOrder's answer as of the epochs below
    std::uint64_t _rootsHierarchyEpoch = 0;
    std::uint64_t _rootsDrawListEpoch = 0;
};

}  // namespace engine
