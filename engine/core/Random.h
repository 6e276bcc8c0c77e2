#pragma once
// The one seedable random generator of a run: same seed, same sequence, on every machine.
#include <cstdint>
#include <random>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

class Random {
public:
    static void setSeed(std::uint64_t seed);
    static float value();                       // uniform in [0, 1], both ends included
    static float range(float min, float max);   // uniform in [min, max], both ends included
    static int range(int min, int max);         // uniform in [min, max), max excluded; min when max <= min
    static glm::vec2 insideUnitCircle();
    static glm::vec3 insideUnitSphere();
    static std::uint32_t nextBits();            // raw 32 random bits

private:
    static std::mt19937& generator();
};

}  // namespace engine
