#pragma once
// A class-wide variable whose value belongs to one run: it reads and writes like the plain static it
// stands for, keeps its value across scene loads, and every new World starts it from `initial`.
//
//   class LevelManager { static inline engine::RunValue<LevelType> levelType{LevelType::NORMAL}; };
//   LevelManager::levelType = LevelType::TUTORIAL;
//   if (LevelManager::levelType == LevelType::TUTORIAL) ...
//
// Outside a world there is no run: reading gives `initial`, writing throws.
#include "engine/core/RunState.h"

#include <stdexcept>

namespace engine {

template <class T>
class RunValue {
public:
    explicit RunValue(T initial) : _initial(std::move(initial)), _key(RunState::newKey()) {}
    RunValue(const RunValue&) = delete;
    RunValue& operator=(const RunValue&) = delete;

    T get() const {
        RunState* run = RunState::find();
        return run ? slot(*run) : _initial;
    }
    void set(T value) {
        RunState* run = RunState::find();
        if (!run) throw std::logic_error("[RunValue::set] No world exists; a run value is written inside a run.");
        slot(*run) = std::move(value);
    }
    operator T() const { return get(); }
    RunValue& operator=(T value) {
        set(std::move(value));
        return *this;
    }
    friend bool operator==(const RunValue& a, const T& b) { return a.get() == b; }

private:
    T& slot(RunState& run) const {
        return run.valueAt<T>(_key, [this] { return new T(_initial); });
    }

    T _initial;
    std::size_t _key;
};

}  // namespace engine
