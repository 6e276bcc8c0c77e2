#pragma once
// An asynchronous scene load or unload: progress 0..1, optional held activation, completion.
#include "engine/core/Log.h"

#include <exception>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

class AsyncOperation {
public:
    // Loads stop at 0.9 while activation is held; 1 means done.
    float progress() const { return _progress; }
    bool isDone() const { return _done; }
    bool allowSceneActivation() const { return _allowActivation; }
    void setAllowSceneActivation(bool allow) { _allowActivation = allow; }
    // Runs at completion; at once when already done.
    void onCompleted(std::function<void(AsyncOperation&)> callback) {
        if (_done) callback(*this);
        else _completed.push_back(std::move(callback));
    }

private:
    friend class World;
    void complete() {
        _progress = 1.0f;
        _done = true;
        auto callbacks = std::move(_completed);
        _completed.clear();
        // Each callback is the caller's own code: one that throws must not keep the others from hearing.
        for (auto& cb : callbacks) {
            try {
                cb(*this);
            } catch (const std::exception& e) {
                Log::error(e.what());
            } catch (...) {
                Log::error("[AsyncOperation::complete] A completion callback threw something that is not a std::exception.");
            }
        }
    }
    float _progress = 0.0f;
    bool _done = false;
    bool _allowActivation = true;
    std::vector<std::function<void(AsyncOperation&)>> _completed;
};

}  // namespace engine
