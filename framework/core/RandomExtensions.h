#pragma once
// Random picks over the engine's seedable generator: a value between a pair's ends, an element of a list.
#include "engine/core/Random.h"

#include <glm/vec2.hpp>

#include <iterator>
#include <stdexcept>

namespace Tovik {

class RandomExtensions {
public:
    // Uniform in [v.x, v.y], both ends included.
    static float randomBetweenXY(const glm::vec2& v);
    // Uniform over the whole numbers from v.x to v.y, both included, after truncating each toward zero.
    static int randomBetweenXYInt(const glm::vec2& v);

    // The element at a uniform index of any indexed list (vector, array, span, deque).
    template <class List> static decltype(auto) getRandomElement(List& list) {
        const auto count = static_cast<int>(std::size(list));
        if (count == 0) throw std::out_of_range("[RandomExtensions::getRandomElement] The list is empty; there is nothing to pick.");
        return list[static_cast<std::size_t>(engine::Random::range(0, count))];
    }
};

}  // namespace Tovik
