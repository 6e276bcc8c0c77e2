#pragma once
// A subsystem that takes part in every frame (input, physics, tweens, drawing). The world owns it.
#include "engine/core/Scene.h"

namespace engine {

class EngineModule {
public:
    virtual ~EngineModule() = default;
    virtual void readInput() {}
    virtual void fixedStep(float /*step*/) {}  // one physics step and its contact callbacks
    virtual void afterRoutines() {}            // tweens and delayed calls
    virtual void draw() {}
    virtual void onSceneUnloaded(Scene /*scene*/) {}
};

}  // namespace engine
