/*
 * The corners are derived on demand and never stored: growing the box goes through them and back
 * by fromMinMax, and the tests compare them axis by axis.
 */
#pragma once
// An axis-aligned box: centre and half-size. Meshes, renderers and cameras' culling use it.
#include <glm/common.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace engine {

struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f};  // half the size

    Bounds() = default;
    // Takes the full size: (2, 4, 6) is kept as extents (1, 2, 3).
    Bounds(const glm::vec3& c, const glm::vec3& size) : center(c), extents(size * 0.5f) {}
    static Bounds fromMinMax(const glm::vec3& lo, const glm::vec3& hi) { return Bounds((lo + hi) * 0.5f, hi - lo); }

    glm::vec3 size() const { return extents * 2.0f; }
    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }
    // A default box is a point at the origin, not an empty box, so adding (4, 0, 0) to it spans 0
    // to 4. To enclose points alone, start from the first of them.
    void encapsulate(const glm::vec3& p) { *this = fromMinMax(glm::min(min(), p), glm::max(max(), p)); }
    void encapsulate(const Bounds& b) { *this = fromMinMax(glm::min(min(), b.min()), glm::max(max(), b.max())); }
    bool contains(const glm::vec3& p) const {
        const glm::vec3 lo = min(), hi = max();
        return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
    }
    // Boxes that merely touch count as intersecting.
    bool intersects(const Bounds& b) const {
        const glm::vec3 lo = min(), hi = max(), blo = b.min(), bhi = b.max();
        return lo.x <= bhi.x && hi.x >= blo.x && lo.y <= bhi.y && hi.y >= blo.y && lo.z <= bhi.z && hi.z >= blo.z;
    }
    // The box around this box after an affine transform (its eight corners moved).
    Bounds transformed(const glm::mat4& m) const {
        const glm::vec3 c = glm::vec3(m * glm::vec4(center, 1.0f));
        glm::vec3 e(0.0f);
        // Summing absolute values finds the farthest corner per axis without visiting all eight: a
        // quarter turn about z makes extents (1, 2, 3) into (2, 1, 3).
        for (int col = 0; col < 3; ++col)
            for (int row = 0; row < 3; ++row) e[row] += glm::abs(m[col][row]) * extents[col];
        Bounds out;
        out.center = c;
        out.extents = e;
        return out;
    }
    bool operator==(const Bounds&) const = default;
};

}  // namespace engine
