/*
 * Draws the sprites of touch hints in code. awake() looks in a cache held by the current run
 * state, has paint() fill the entry on a miss, and gives the sprite to the object's Image. paint()
 * picks two functions by shape name: a signed distance, which settles how much of a pixel is
 * covered, and a shade, which picks the colour from that same distance.
 */
#include "game/input/DrawnSprite.h"

#include "engine/core/GameObject.h"
#include "engine/core/RunState.h"
#include "engine/image/Sprite.h"
#include "engine/image/Texture.h"
#include "engine/ui/Image.h"

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>

namespace {

// Signed distances in sprite units (0..1): negative inside.
float circle(glm::vec2 p, glm::vec2 c, float r) { return glm::length(p - c) - r; }

// h is the nearest point's place along a to b, clamped so that the ends come out round. The two
// points must differ, as their squared distance is the divisor.
float capsule(glm::vec2 p, glm::vec2 a, glm::vec2 b, float r) {
    const glm::vec2 pa = p - a, ba = b - a;
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - r;
}

// Measures to a box smaller by r on each side, then takes r off the distance: the corners turn
// round while the sides stay at half.
float roundedBox(glm::vec2 p, glm::vec2 c, glm::vec2 half, float r) {
    const glm::vec2 q = glm::abs(p - c) - half + glm::vec2(r);
    return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

constexpr float SHADOW_BLUR = 0.04f;

// The minimum joins the parts into one shape. Where one part runs deep inside another, the deeper
// distance wins and no outline shows across the overlap.
float hand(glm::vec2 p) {
    float d = capsule(p, {0.47f, 0.55f}, {0.47f, 0.86f}, 0.085f);                  // the index finger, up
    d = std::min(d, roundedBox(p, {0.55f, 0.37f}, {0.22f, 0.22f}, 0.1f));          // the palm
    d = std::min(d, capsule(p, {0.62f, 0.55f}, {0.62f, 0.62f}, 0.075f));           // folded fingers
    d = std::min(d, capsule(p, {0.76f, 0.5f}, {0.76f, 0.56f}, 0.07f));
    d = std::min(d, capsule(p, {0.36f, 0.36f}, {0.22f, 0.5f}, 0.07f));             // the thumb
    return d;
}

}  // namespace

std::shared_ptr<engine::Sprite> DrawnSprite::paint(const std::string& shape, int size) {
    if (size < 8 || size > 1024) throw std::invalid_argument("[DrawnSprite::paint] size " + std::to_string(size) + " is out of range: give 8 to 1024 pixels.");
    const float pixel = 1.0f / static_cast<float>(size);
    const float edge = 0.06f;  // ring and hand outlines
    std::function<engine::Color(float)> shade;
    std::function<float(glm::vec2)> distance;
    if (shape == "disc") {
        distance = [](glm::vec2 p) { return circle(p, {0.5f, 0.5f}, 0.48f); };
        shade = [](float) { return engine::Color(1, 1, 1, 1); };
    } else if (shape == "ring") {
        distance = [](glm::vec2 p) { return circle(p, {0.5f, 0.5f}, 0.48f); };
        shade = [edge](float d) { return d > -edge ? engine::Color(1, 1, 1, 1) : engine::Color(1, 1, 1, 0.22f); };
    } else if (shape == "hand") {
        distance = hand;
        shade = [](float d) { return d > -0.035f ? engine::Color(0.15f, 0.15f, 0.2f, 1) : engine::Color(1, 1, 1, 1); };
    } else if (shape == "hand shadow") {
        // The hand's outline blurred: solid well inside, fading to clear over SHADOW_BLUR on either side.
        distance = [](glm::vec2 p) { return hand(p) - SHADOW_BLUR; };
        shade = [](float d) {
            // The distance is already shifted by 0.04, so on the hand's own outline d is -0.04, t
            // is 0.5 and alpha is 0.5; 0.04 further in it reaches 1.
            const float t = std::clamp(-d / (2.0f * SHADOW_BLUR), 0.0f, 1.0f);
            return engine::Color(0, 0, 0, t * t * (3.0f - 2.0f * t));
        };
    } else {
        throw std::invalid_argument("[DrawnSprite::paint] Unknown shape '" + shape + "': give disc, ring, hand or hand shadow.");
    }
    auto texture = engine::Texture::create(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const glm::vec2 p((static_cast<float>(x) + 0.5f) * pixel, (static_cast<float>(y) + 0.5f) * pixel);
            const float d = distance(p);
            // At size 100 a pixel is 0.01 wide: a centre on the edge gives 0.5, one 0.005 inside
            // gives 1 and one 0.005 outside gives 0.
            const float coverage = std::clamp(0.5f - d / pixel, 0.0f, 1.0f);  // one pixel of antialiasing
            engine::Color c = shade(d);
            c.a *= coverage;
            texture->setPixel(x, y, c);
        }
    texture->apply();
    return engine::Sprite::fromTexture(texture);
}

void DrawnSprite::awake() {
    engine::Image* image = getComponent<engine::Image>();
    if (!image) throw std::invalid_argument("[DrawnSprite::awake] '" + gameObject().name() + "' has no Image: add one to show the sprite.");
    // Every land's hints wake one; a shape of a size is painted once a run and shared, as a loaded sprite would be.
    struct Painted {
        std::map<std::pair<std::string, int>, std::shared_ptr<engine::Sprite>> sprites;
    };
    // A first look-up adds an empty entry, and the reference lets the painted sprite land in it.
    // If paint() throws, the entry stays empty and a later awake() tries again.
    std::shared_ptr<engine::Sprite>& sprite = engine::RunState::current().get<Painted>().sprites[{_shape, _size}];
    if (!sprite) sprite = paint(_shape, _size);
    image->setSprite(sprite);
}
