#include "engine/core/Random.h"

namespace engine {

std::mt19937& Random::generator() {
    static std::mt19937 g(1);
    return g;
}

void Random::setSeed(std::uint64_t seed) { generator().seed(static_cast<std::mt19937::result_type>(seed ^ (seed >> 32))); }

std::uint32_t Random::nextBits() { return static_cast<std::uint32_t>(generator()()); }

// Own mappings instead of std distributions, whose results differ between standard libraries.
float Random::value() {
    // 24 bits give every float step in [0, 1]; dividing by 2^24 - 1 includes 1.
    return static_cast<float>(nextBits() >> 8) / static_cast<float>((1u << 24) - 1u);
}

float Random::range(float min, float max) { return min + (max - min) * value(); }

int Random::range(int min, int max) {
    if (max <= min) return min;
    auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Rejection sampling keeps the pick uniform for spans that do not divide 2^32.
    std::uint64_t limit = (std::uint64_t{1} << 32) - ((std::uint64_t{1} << 32) % span);
    std::uint64_t bits;
    do {
        bits = nextBits();
    } while (bits >= limit);
    return static_cast<int>(min + static_cast<std::int64_t>(bits % span));
}

glm::vec2 Random::insideUnitCircle() {
    for (;;) {
        glm::vec2 p(range(-1.0f, 1.0f), range(-1.0f, 1.0f));
        if (p.x * p.x + p.y * p.y <= 1.0f) return p;
    }
}

glm::vec3 Random::insideUnitSphere() {
    for (;;) {
        glm::vec3 p(range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f));
        if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.0f) return p;
    }
}

}  // namespace engine
