/*
 * Steps an image through sprites, either by a timed routine started on enable or by manual calls.
 * Both paths draw through show, which ignores a bad index or a missing image.
 */
#include "framework/ui/UIAnimator.h"

#include <stdexcept>
#include <string>

namespace Tovik::UI {

void UIAnimator::onEnable() {
    _frameIndex = 0;
    if (!_controlManually && _image && !_sprites.empty()) startRoutine(animate());
    else if (!_sprites.empty()) show(0);
}

void UIAnimator::onDisable() { stopAllRoutines(); }

engine::Routine UIAnimator::animate() {
    // Taken once: replacing the sprites later changes neither the count nor the delay until the
    // next enable.
    const int count = static_cast<int>(_sprites.size());
    int i = 0;
    while (_animate) {
        i %= count;
        show(i);
        // Four frames over 1 second wait 0.25 each.
        co_await engine::seconds(_animationCompleteTime / static_cast<float>(count));
        ++i;
        // Tested after the wait, so the last frame gets its full share.
        if (!_loop && i == count) _animate = false;
    }
}

void UIAnimator::nextFrame() {
    // Without frames there is nothing to step to (and no modulus to take).
    if (_sprites.empty()) return;
    // setFrame leaves _frameIndex alone, so stepping ignores it.
    _frameIndex = (_frameIndex + 1) % static_cast<int>(_sprites.size());
    show(_frameIndex);
}

void UIAnimator::setFrame(int index) {
    if (index < 0 || index >= static_cast<int>(_sprites.size()))
        throw std::out_of_range("[UIAnimator::setFrame(int _)] index:" + std::to_string(index) + " is out of bounds.");
    show(index);
}

void UIAnimator::show(int index) {
    // The list may have been replaced while the routine waited.
    if (index < 0 || index >= static_cast<int>(_sprites.size())) return;
    if (engine::Image* image = _image.get()) image->setSprite(_sprites[static_cast<std::size_t>(index)]);
}

}  // namespace Tovik::UI
