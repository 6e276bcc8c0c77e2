/*
 * Generates procedural meshes from a few measurements. A generator appends corners and triangles
 * to a local Builder, which turns each triangle to face a given direction and finally passes its
 * lists to a Mesh in the order the setters need. Spheres and capsules share one ring generator,
 * and the two extruded shapes share their walls. For settings held in a MeshShape, shared()
 * returns a mesh that is still alive for equal settings, or else calls build(), which picks the
 * generator by name. Bad measurements end in std::invalid_argument.
 */
#include "engine/render/MeshShapes.h"

#include "engine/core/Assert.h"
#include "engine/math/Mathf.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <stdexcept>
#include <string>

namespace engine::MeshShapes {

namespace {

// Collects vertices and triangles; each triangle is wound to face the given outward hint, so the
// shapes below only say which way a face looks, not in which order its corners come.
struct Builder {
    // The first three lists run in parallel: entry i of each describes corner i. Adding corners
    // through vertex() keeps them equally long, as Mesh demands.
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    std::vector<std::uint32_t> indices;

    std::uint32_t vertex(const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv) {
        positions.push_back(p);
        normals.push_back(n);
        uvs.push_back(uv);
        return static_cast<std::uint32_t>(positions.size() - 1);
    }
    void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, const glm::vec3& outward) {
        // The shapes count their own corners; a wrong count reads past the lists before the mesh could refuse it.
        BL_ASSERT(a < positions.size() && b < positions.size() && c < positions.size(), "a shape's triangle names a corner it has not made");
        const glm::vec3 face = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        // A negative dot product means the face looks away from the hint, and exchanging two
        // corners turns it round. For corners (0,0,0), (1,0,0), (0,0,1) the cross product is
        // (0,-1,0), so an upward hint stores them as a, c, b. A face without area gives 0 and
        // keeps its order.
        if (glm::dot(face, outward) < 0.0f) std::swap(b, c);
        indices.insert(indices.end(), {a, b, c});
    }
    void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        // Only the sign of the dot product counts, so the summed normals need no normalizing.
        triangle(a, b, c, normals[a] + normals[b] + normals[c]);
    }
    void quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {  // a b c d around the quad
        // Both triangles share the diagonal from a to c. Corners given out of order around the rim
        // would make the two overlap instead of filling the quad.
        triangle(a, b, c);
        triangle(a, c, d);
    }
    std::shared_ptr<Mesh> build(const char* name) {
        auto mesh = Mesh::create(name);
        // Positions must go first, because the other setters compare their lists with the vertex
        // count already in the mesh. The lists are moved out, so a Builder is good for one build.
        mesh->setVertices(std::move(positions));
        mesh->setNormals(std::move(normals));
        mesh->setUv(std::move(uvs));
        mesh->setTriangles(std::move(indices));
        return mesh;
    }
};

void requireSegments(int segments, int minimum, const char* method) {
    if (segments < minimum)
        throw std::invalid_argument(std::string("[MeshShapes::") + method + "] Needs at least " + std::to_string(minimum) +
                                    " segments, got " + std::to_string(segments) + ".");
}

void requirePositive(float value, const char* what, const char* method) {
    // Written as a negation so that NaN, which compares false with everything, is refused too.
    if (!(value > 0.0f))
        throw std::invalid_argument(std::string("[MeshShapes::") + method + "] The " + what + " must be above 0, got " +
                                    std::to_string(value) + ".");
}

glm::vec3 anyPerpendicular(const glm::vec3& n) {
    // The result must not be parallel to n, or the cross product in box() would be zero. It is
    // exactly perpendicular for the axis-aligned normals used there: the y faces get the x axis,
    // the others the y axis.
    return std::fabs(n.y) > 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
}

// Positive when b lies counter-clockwise from a: (1,0) and (0,1) give 1, and swapped they give -1.
float cross2(const glm::vec2& a, const glm::vec2& b) { return a.x * b.y - a.y * b.x; }

float signedArea(const std::vector<glm::vec2>& p) {
    float twice = 0.0f;
    // The modulo closes the outline by joining the last point to the first. A counter-clockwise
    // unit square (0,0), (1,0), (1,1), (0,1) sums 0 + 1 + 1 + 0 = 2, hence area 1; walked
    // clockwise it gives -1.
    for (std::size_t i = 0; i < p.size(); ++i) twice += cross2(p[i], p[(i + 1) % p.size()]);
    return twice * 0.5f;
}

bool insideTriangle(const glm::vec2& p, const glm::vec2& a, const glm::vec2& b, const glm::vec2& c) {
    // Counter-clockwise a, b, c: inside or on an edge when left of (or on) every edge.
    return cross2(b - a, p - a) >= 0.0f && cross2(c - b, p - b) >= 0.0f && cross2(a - c, p - c) >= 0.0f;
}

// Whether segments ab and cd share a point (touching counts).
bool segmentsMeet(const glm::vec2& a, const glm::vec2& b, const glm::vec2& c, const glm::vec2& d) {
    // Signs tell the side: d1 and d2 place c and d against the line ab, d3 and d4 place a and b
    // against the line cd.
    const float d1 = cross2(b - a, c - a), d2 = cross2(b - a, d - a), d3 = cross2(d - c, a - c), d4 = cross2(d - c, b - c);
    // A true crossing has the ends of each segment on opposite sides of the other. Segments
    // (0,0)-(2,2) and (0,2)-(2,0) give 4, -4, -4, 4.
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
    auto onSegment = [](const glm::vec2& p, const glm::vec2& q, const glm::vec2& r) {  // r on pq, given collinear
        return std::min(p.x, q.x) <= r.x && r.x <= std::max(p.x, q.x) && std::min(p.y, q.y) <= r.y && r.y <= std::max(p.y, q.y);
    };
    // A zero only puts the point on the other segment's endless line, so it must also lie between
    // that segment's ends to count as touching.
    return (d1 == 0 && onSegment(a, b, c)) || (d2 == 0 && onSegment(a, b, d)) || (d3 == 0 && onSegment(c, d, a)) ||
           (d4 == 0 && onSegment(c, d, b));
}

bool crossesItself(const std::vector<glm::vec2>& p) {
    const std::size_t n = p.size();
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j) {
            // Adjacent edges share a corner and would be reported as meeting. The second case is
            // the last edge, which ends where edge 0 starts. In a triangle all pairs are adjacent,
            // so it is never reported.
            const bool neighbours = j == i + 1 || (i == 0 && j == n - 1);
            if (!neighbours && segmentsMeet(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n])) return true;
        }
    return false;
}

// Rings of a sphere-like surface around y: each ring is (y offset of the ring's centre, polar angle).
// Rings at the poles collapse to a point; their degenerate triangles are left out.
std::shared_ptr<Mesh> latheRings(const char* name, float radius, int segments, const std::vector<std::pair<float, float>>& rings,
                                 float totalHeight) {
    Builder b;
    std::vector<std::uint32_t> firstOfRing;
    for (std::size_t r = 0; r < rings.size(); ++r) {
        const auto [offset, polar] = rings[r];  // polar 0 at the bottom pole, pi at the top
        firstOfRing.push_back(static_cast<std::uint32_t>(b.positions.size()));
        // The last column repeats the first position with u = 1 instead of 0. Without it the final
        // segment would run the texture backwards from near 1 to 0. Each ring therefore holds
        // segments + 1 vertices.
        for (int s = 0; s <= segments; ++s) {
            const float azimuth = 2.0f * Mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
            const float ringRadius = std::sin(polar);
            // A unit vector from the ring's sphere centre, used as the normal and, scaled by the
            // radius, as the position. Polar 0 points down, pi / 2 lies on the equator and pi
            // points up.
            const glm::vec3 n(ringRadius * std::cos(azimuth), -std::cos(polar), ringRadius * std::sin(azimuth));
            const glm::vec3 p = n * radius + glm::vec3(0.0f, offset, 0.0f);
            // Follows height, not angle: with a total height of 2, y = 0.5 gives (0.5 + 1) / 2 =
            // 0.75.
            const float v = totalHeight > 0.0f ? (p.y + totalHeight * 0.5f) / totalHeight : 0.0f;
            b.vertex(p, n, {static_cast<float>(s) / static_cast<float>(segments), v});
        }
    }
    for (std::size_t r = 0; r + 1 < rings.size(); ++r) {
        // The sine of a float pi is not exactly 0, so a pole is recognised with a small tolerance.
        const bool bottomPole = std::sin(rings[r].second) < 1e-6f;
        const bool topPole = std::sin(rings[r + 1].second) < 1e-6f;
        for (int s = 0; s < segments; ++s) {
            const std::uint32_t a = firstOfRing[r] + static_cast<std::uint32_t>(s), a2 = a + 1;
            const std::uint32_t c = firstOfRing[r + 1] + static_cast<std::uint32_t>(s), c2 = c + 1;
            const glm::vec3 outward = b.normals[a] + b.normals[a2] + b.normals[c] + b.normals[c2];
            // Each cell is the quad a, a2, c2, c. At the bottom pole a and a2 coincide, at the top
            // c and c2, which leaves one triangle there. With 24 segments and 16 rings a sphere
            // has 24 * (2 * 16 - 2) = 720 triangles.
            if (!bottomPole) b.triangle(a, a2, c2, outward);
            if (!topPole) b.triangle(a, c2, c, outward);
        }
    }
    return b.build(name);
}

}  // namespace

std::shared_ptr<Mesh> box(const glm::vec3& size) {
    const glm::vec3 half = size * 0.5f;
    const glm::vec3 faceNormals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    Builder b;
    // Each face gets four vertices of its own, 24 in all, because a corner shared by three faces
    // could hold only one normal and the edges would look rounded.
    for (const glm::vec3& n : faceNormals) {
        const glm::vec3 u = anyPerpendicular(n);
        const glm::vec3 v = glm::cross(n, u);
        std::uint32_t corner[4];
        const float st[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (int k = 0; k < 4; ++k) {
            // The bracket is a corner of the cube from -1 to 1, which half then stretches per
            // axis. For size (2, 4, 6) the corner (1, -1, -1) becomes (1, -2, -3).
            const glm::vec3 p = (n + u * st[k][0] + v * st[k][1]) * half;
            corner[k] = b.vertex(p, n, {(st[k][0] + 1) * 0.5f, (st[k][1] + 1) * 0.5f});
        }
        b.quad(corner[0], corner[1], corner[2], corner[3]);
    }
    return b.build("Box");
}

std::shared_ptr<Mesh> plane(float width, float depth, int segments) {
    requirePositive(width, "width", "plane");
    requirePositive(depth, "depth", "plane");
    requireSegments(segments, 1, "plane");
    Builder b;
    // Vertices are stored row by row, the order that at() relies on. Ten segments give 11 * 11 =
    // 121 vertices and 10 * 10 * 2 = 200 triangles.
    for (int row = 0; row <= segments; ++row)
        for (int col = 0; col <= segments; ++col) {
            const float u = static_cast<float>(col) / static_cast<float>(segments);
            const float v = static_cast<float>(row) / static_cast<float>(segments);
            b.vertex({(u - 0.5f) * width, 0.0f, (v - 0.5f) * depth}, {0, 1, 0}, {u, v});
        }
    // A row is one vertex longer than it has cells: with 10 segments, column 3 of row 2 is 2 * 11
    // + 3 = 25.
    const auto at = [&](int col, int row) { return static_cast<std::uint32_t>(row * (segments + 1) + col); };
    for (int row = 0; row < segments; ++row)
        for (int col = 0; col < segments; ++col) b.quad(at(col, row), at(col + 1, row), at(col + 1, row + 1), at(col, row + 1));
    return b.build("Plane");
}

std::shared_ptr<Mesh> quad(const glm::vec2& size) {
    Builder b;
    // The quad lies in the xy plane and faces -z, with u growing along x and v along y.
    const glm::vec3 n(0, 0, -1);
    const float hx = size.x * 0.5f, hy = size.y * 0.5f;
    const std::uint32_t a = b.vertex({-hx, -hy, 0}, n, {0, 0});
    const std::uint32_t c = b.vertex({hx, -hy, 0}, n, {1, 0});
    const std::uint32_t d = b.vertex({hx, hy, 0}, n, {1, 1});
    const std::uint32_t e = b.vertex({-hx, hy, 0}, n, {0, 1});
    b.quad(a, c, d, e);
    return b.build("Quad");
}

std::shared_ptr<Mesh> sphere(float radius, int segments, int rings) {
    requirePositive(radius, "radius", "sphere");
    requireSegments(segments, 3, "sphere");
    // Two rings are the least that enclose a volume: bottom pole, equator, top pole.
    requireSegments(rings, 2, "sphere");
    std::vector<std::pair<float, float>> lathe;
    // Both poles count, so 16 rings need 17 entries, with the equator at entry 8. No ring is
    // offset, since all share one centre.
    for (int r = 0; r <= rings; ++r) lathe.emplace_back(0.0f, Mathf::PI * static_cast<float>(r) / static_cast<float>(rings));
    return latheRings("Sphere", radius, segments, lathe, radius * 2.0f);
}

std::shared_ptr<Mesh> capsule(float radius, float height, int segments, int ringsPerCap) {
    requirePositive(radius, "radius", "capsule");
    requireSegments(segments, 3, "capsule");
    requireSegments(ringsPerCap, 1, "capsule");
    // The height is measured from end to end, caps included. Radius 0.5 and height 2 give 0.5, so
    // the cap centres sit at y = -0.5 and 0.5. A height below the diameter is clamped to 0 and
    // gives a sphere rather than an error.
    const float shaft = std::max(0.0f, height * 0.5f - radius);  // half the straight part
    std::vector<std::pair<float, float>> lathe;
    // The lower cap runs from its pole up to the equator. With a shaft, the upper cap repeats the
    // equator at the other offset, and the band between those two rings is the straight side.
    for (int r = 0; r <= ringsPerCap; ++r)
        lathe.emplace_back(-shaft, 0.5f * Mathf::PI * static_cast<float>(r) / static_cast<float>(ringsPerCap));
    // Without a straight part the upper cap starts on the lower cap's equator ring.
    for (int r = shaft > 0.0f ? 0 : 1; r <= ringsPerCap; ++r)
        lathe.emplace_back(shaft, 0.5f * Mathf::PI * (1.0f + static_cast<float>(r) / static_cast<float>(ringsPerCap)));
    // Uses the clamped height, not the argument, so that v still runs from 0 to 1 on a capsule
    // shorter than its diameter.
    return latheRings("Capsule", radius, segments, lathe, 2.0f * (shaft + radius));
}

std::shared_ptr<Mesh> cylinder(float radius, float height, int segments) {
    requirePositive(radius, "radius", "cylinder");
    requirePositive(height, "height", "cylinder");
    requireSegments(segments, 3, "cylinder");
    Builder b;
    const float h = height * 0.5f;
    // The side: two rings with radial normals, the seam vertex doubled for the texture.
    const auto sideStart = static_cast<std::uint32_t>(b.positions.size());
    for (int s = 0; s <= segments; ++s) {
        const float u = static_cast<float>(s) / static_cast<float>(segments);
        const float a = 2.0f * Mathf::PI * u;
        const glm::vec3 n(std::cos(a), 0.0f, std::sin(a));
        // Bottom and top vertices alternate, so column s owns 2s and 2s + 1.
        b.vertex(n * radius + glm::vec3(0, -h, 0), n, {u, 0.0f});
        b.vertex(n * radius + glm::vec3(0, h, 0), n, {u, 1.0f});
    }
    for (int s = 0; s < segments; ++s) {
        const std::uint32_t lo = sideStart + static_cast<std::uint32_t>(2 * s);
        // Goes round the cell as bottom, next bottom, next top, top: column 1 gives 2, 4, 5, 3.
        b.quad(lo, lo + 2, lo + 3, lo + 1);
    }
    // The caps: a fan around a centre, flat normals.
    for (const float sign : {-1.0f, 1.0f}) {
        const glm::vec3 n(0.0f, sign, 0.0f);
        // The caps add their own rim vertices, because those of the side carry radial normals that
        // would shade the flat ends as if they were round.
        const std::uint32_t centre = b.vertex({0.0f, sign * h, 0.0f}, n, {0.5f, 0.5f});
        const auto rimStart = static_cast<std::uint32_t>(b.positions.size());
        for (int s = 0; s < segments; ++s) {
            const float a = 2.0f * Mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
            b.vertex({radius * std::cos(a), sign * h, radius * std::sin(a)}, n, {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
        }
        // The texture is laid flat over the cap, so the rim needs no doubled seam and the modulo
        // returns to its first vertex: with 24 segments, the last triangle joins rim vertices 23
        // and 0.
        for (int s = 0; s < segments; ++s)
            b.triangle(centre, rimStart + static_cast<std::uint32_t>(s), rimStart + static_cast<std::uint32_t>((s + 1) % segments));
    }
    return b.build("Cylinder");
}

std::shared_ptr<Mesh> ring(float innerRadius, float outerRadius, int segments) {
    requirePositive(outerRadius, "outer radius", "ring");
    // An inner radius of 0 is accepted and gives a disc. Its inner vertices then all lie at the
    // centre, and one triangle of each quad has no area but stays in the list.
    if (innerRadius < 0.0f || innerRadius >= outerRadius)
        throw std::invalid_argument("[MeshShapes::ring] The inner radius must lie in [0, outer radius), got " +
                                    std::to_string(innerRadius) + " for " + std::to_string(outerRadius) + ".");
    requireSegments(segments, 3, "ring");
    Builder b;
    const glm::vec3 n(0, 1, 0);
    for (int s = 0; s <= segments; ++s) {
        const float u = static_cast<float>(s) / static_cast<float>(segments);
        const float a = 2.0f * Mathf::PI * u;
        const glm::vec3 dir(std::cos(a), 0.0f, std::sin(a));
        // Inner and outer vertices alternate, with u running around the ring and v from the inner
        // edge to the outer. The doubled last column lets u reach 1.
        b.vertex(dir * innerRadius, n, {u, 0.0f});
        b.vertex(dir * outerRadius, n, {u, 1.0f});
    }
    for (int s = 0; s < segments; ++s) {
        const auto lo = static_cast<std::uint32_t>(2 * s);
        b.quad(lo, lo + 2, lo + 3, lo + 1);
    }
    return b.build("Ring");
}

// Cuts ears: it takes off a corner whose triangle holds no other point, and repeats until three
// points are left. The result indexes the outline and has n - 2 triangles, counter-clockwise in
// the outline's plane, so 6 points give 12 indices.
std::vector<std::uint32_t> triangulate(const std::vector<glm::vec2>& outline) {
    const std::size_t n = outline.size();
    if (n < 3) throw std::invalid_argument("[MeshShapes::triangulate] An outline needs at least 3 points, got " + std::to_string(n) + ".");
    const float area = signedArea(outline);
    if (std::fabs(area) < 1e-9f) throw std::invalid_argument("[MeshShapes::triangulate] The outline encloses no area.");
    if (crossesItself(outline)) throw std::invalid_argument("[MeshShapes::triangulate] The outline crosses itself; give a simple polygon.");

    std::vector<std::uint32_t> remaining(n);
    // A clockwise outline is walked backwards, so that the corner and inside tests below can
    // assume one direction. Four clockwise points start as 3, 2, 1, 0.
    for (std::size_t i = 0; i < n; ++i) remaining[i] = static_cast<std::uint32_t>(area > 0.0f ? i : n - 1 - i);  // counter-clockwise

    std::vector<std::uint32_t> out;
    out.reserve((n - 2) * 3);
    std::size_t guard = 0;
    std::size_t i = 0;
    while (remaining.size() > 3) {
        const std::size_t m = remaining.size();
        // Adding m before subtracting 1 keeps the unsigned index from wrapping: at i = 0 with m =
        // 5, the previous corner is entry 4.
        const std::uint32_t ia = remaining[(i + m - 1) % m], ib = remaining[i % m], ic = remaining[(i + 1) % m];
        const glm::vec2 a = outline[ia], b = outline[ib], c = outline[ic];
        // A straight corner gives 0 and is passed over, since cutting it would add a triangle
        // without area.
        bool ear = cross2(b - a, c - b) > 0.0f;  // convex corner
        for (std::size_t k = 0; ear && k < m; ++k) {
            const std::uint32_t ip = remaining[k];
            if (ip == ia || ip == ib || ip == ic) continue;
            // Another point at the same place as a corner is ignored. The inside test counts edges
            // as inside, so such a point would otherwise block this ear.
            if (outline[ip] == a || outline[ip] == b || outline[ip] == c) continue;
            if (insideTriangle(outline[ip], a, b, c)) ear = false;
        }
        if (ear) {
            out.insert(out.end(), {ia, ib, ic});
            // Removing the tip leaves i on the corner after it, so i does not advance here. The
            // count starts again because the smaller polygon deserves a full lap.
            remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(i % m));
            guard = 0;
        } else {
            ++i;
            // A full lap without an ear; a simple polygon always has one, so only rounding gets here.
            if (++guard > m) throw std::invalid_argument("[MeshShapes::triangulate] The outline has no corner left to cut; check for repeated points.");
        }
        // If the last entry was just removed, i equals the new size and goes back to 0.
        i %= remaining.size();
    }
    out.insert(out.end(), {remaining[0], remaining[1], remaining[2]});
    return out;
}

namespace {

// Walls from y = 0 to height along a closed outline: one quad per edge, its own vertices so that the
// edges stay sharp, facing out of the outline.
void addWalls(Builder& b, const std::vector<glm::vec2>& outline, float height) {
    const bool counterClockwise = signedArea(outline) > 0.0f;
    const std::size_t n = outline.size();
    float perimeter = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec2 p0 = outline[i], p1 = outline[(i + 1) % n];
        const glm::vec2 d = p1 - p0;
        const float len = glm::length(d);
        // A repeated point makes an edge without direction, and dividing by its length would put
        // NaN into the normals.
        if (len <= 0.0f) continue;
        // Outward is to the right of a counter-clockwise walk (x, z seen from +y), else to the left.
        const glm::vec2 right2 = glm::vec2(d.y, -d.x) / len;
        // For the edge (0,0) to (2,0) of a counter-clockwise outline, right2 is (0,-2) / 2 =
        // (0,-1), so the wall faces -z. A clockwise outline has its inside on that side, hence the
        // sign change.
        const glm::vec3 nrm = counterClockwise ? glm::vec3(right2.x, 0.0f, right2.y) : -glm::vec3(right2.x, 0.0f, right2.y);
        // Texture coordinates are world distances, u along the outline and v upwards, so the
        // texture runs on around corners. On a 2 by 1 rectangle walked from a long edge, the walls
        // start at u = 0, 2, 3 and 5.
        const float u0 = perimeter, u1 = perimeter + len;
        perimeter = u1;
        const std::uint32_t a = b.vertex({p0.x, 0.0f, p0.y}, nrm, {u0, 0.0f});
        const std::uint32_t c = b.vertex({p1.x, 0.0f, p1.y}, nrm, {u1, 0.0f});
        const std::uint32_t d2 = b.vertex({p1.x, height, p1.y}, nrm, {u1, height});
        const std::uint32_t e = b.vertex({p0.x, height, p0.y}, nrm, {u0, height});
        b.quad(a, c, d2, e);
    }
}

}  // namespace

std::shared_ptr<Mesh> extrudedPolygon(const std::vector<glm::vec2>& outline, float height) {
    requirePositive(height, "height", "extrudedPolygon");
    // Done before the walls, so a bad outline throws before any geometry is made. One
    // triangulation serves both caps, since nrm turns its triangles down for the bottom and up for
    // the top.
    const std::vector<std::uint32_t> cap = triangulate(outline);
    Builder b;
    addWalls(b, outline, height);
    // Caps: the outline's triangulation at both heights, texture coordinates in world units.
    for (const float y : {0.0f, height}) {
        const glm::vec3 nrm(0.0f, y > 0.0f ? 1.0f : -1.0f, 0.0f);
        // The cap indices count from the outline's first point, so each cap adds its own start.
        // Four distinct points make 16 wall vertices, and the caps then start at 16 and 20.
        const auto first = static_cast<std::uint32_t>(b.positions.size());
        for (const glm::vec2& p : outline) b.vertex({p.x, y, p.y}, nrm, p);
        for (std::size_t t = 0; t < cap.size(); t += 3) b.triangle(first + cap[t], first + cap[t + 1], first + cap[t + 2], nrm);
    }
    return b.build("ExtrudedPolygon");
}

// Makes the outer walls and the top strip; it adds no bottom and no walls along the inner outline.
// Points are paired by index, which is why both lists must be equally long.
std::shared_ptr<Mesh> extrudedBand(const std::vector<glm::vec2>& outline, const std::vector<glm::vec2>& inner, float height) {
    requirePositive(height, "height", "extrudedBand");
    if (outline.size() < 3 || inner.size() != outline.size())
        throw std::invalid_argument("[MeshShapes::extrudedBand] The outline needs at least 3 points and the inner outline as many, got " +
                                    std::to_string(outline.size()) + " and " + std::to_string(inner.size()) + ".");
    if (std::fabs(signedArea(outline)) < 1e-9f) throw std::invalid_argument("[MeshShapes::extrudedBand] The outline encloses no area.");
    Builder b;
    addWalls(b, outline, height);
    // The top: a strip of quads between each point and its inner partner. Where the two are the same
    // point the strip has no width, and its empty triangles are left out.
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    const std::size_t n = outline.size();
    const auto first = static_cast<std::uint32_t>(b.positions.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Outline and inner points alternate, so pair i sits at first + 2i and first + 2i + 1.
        b.vertex({outline[i].x, height, outline[i].y}, up, outline[i]);
        b.vertex({inner[i].x, height, inner[i].y}, up, inner[i]);
    }
    auto face = [&](std::uint32_t p, std::uint32_t q, std::uint32_t r) {
        const glm::vec3 across = glm::cross(b.positions[q] - b.positions[p], b.positions[r] - b.positions[p]);
        // All strip points share one height, so the cross product has only a y part, which is
        // twice the triangle's area. Its sign does not matter here, because triangle() settles the
        // winding.
        if (std::fabs(across.y) > 1e-9f) b.triangle(p, q, r, up);
    };
    for (std::size_t i = 0; i < n; ++i) {
        const auto o0 = first + static_cast<std::uint32_t>(2 * i), i0 = o0 + 1;
        // The modulo closes the strip: with 4 points, the last quad joins pair 3 to pair 0.
        const auto o1 = first + static_cast<std::uint32_t>(2 * ((i + 1) % n)), i1 = o1 + 1;
        face(o0, o1, i1);
        face(o0, i1, i0);
    }
    return b.build("ExtrudedBand");
}

// Starts at the origin and extends towards +x and +z, unlike plane(), which is centred. The height
// function is asked once per vertex, with column and row from 0 up to and including the counts.
std::shared_ptr<Mesh> grid(int columns, int rows, float cellSize, const std::function<float(int, int)>& height) {
    requireSegments(columns, 1, "grid");
    requireSegments(rows, 1, "grid");
    requirePositive(cellSize, "cell size", "grid");
    Builder b;
    for (int row = 0; row <= rows; ++row)
        for (int col = 0; col <= columns; ++col) {
            // Calling an empty std::function throws, so a missing one is tested for and means flat
            // ground.
            const float y = height ? height(col, row) : 0.0f;
            b.vertex({static_cast<float>(col) * cellSize, y, static_cast<float>(row) * cellSize}, {0, 1, 0},
                     {static_cast<float>(col) / static_cast<float>(columns), static_cast<float>(row) / static_cast<float>(rows)});
        }
    const auto at = [&](int col, int row) { return static_cast<std::uint32_t>(row * (columns + 1) + col); };
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < columns; ++col) {
            // Cells are cut along the same diagonal, from (col, row) to (col + 1, row + 1). A
            // height function that bends a cell therefore folds it along that line.
            b.triangle(at(col, row), at(col + 1, row), at(col + 1, row + 1), {0, 1, 0});
            b.triangle(at(col, row), at(col + 1, row + 1), at(col, row + 1), {0, 1, 0});
        }
    auto mesh = b.build("Grid");
    // The upward normals given above fit only flat ground; with heights they are replaced by
    // normals taken from the slopes.
    if (height) mesh->recalculateNormals();
    return mesh;
}

std::shared_ptr<Mesh> build(const MeshShape& s) {
    // Zero or less counts as not given and takes the shape's default. A sphere with 0 segments
    // gets 24, while 2 is passed on and refused by sphere().
    auto pick = [](int given, int fallback) { return given > 0 ? given : fallback; };
    if (s.shape == "box") return box(s.size);
    if (s.shape == "plane") return plane(s.size.x, s.size.z, pick(s.segments, 10));
    if (s.shape == "quad") return quad({s.size.x, s.size.y});
    if (s.shape == "sphere") return sphere(s.radius, pick(s.segments, 24), pick(s.rings, 16));
    if (s.shape == "cylinder") return cylinder(s.radius, s.height, pick(s.segments, 24));
    if (s.shape == "capsule") return capsule(s.radius, s.height, pick(s.segments, 24), pick(s.rings, 8));
    if (s.shape == "ring") return ring(s.innerRadius, s.radius, pick(s.segments, 48));
    if (s.shape == "extrudedPolygon") return extrudedPolygon(s.outline, s.height);
    if (s.shape == "extrudedBand") return extrudedBand(s.outline, s.inner, s.height);
    // No height function is passed, so a grid made from settings is flat.
    if (s.shape == "grid") return grid(s.columns, s.rows, s.cellSize);
    throw std::invalid_argument("[MeshShapes::build] Unknown shape \"" + s.shape +
                                "\"; use box, plane, quad, sphere, cylinder, capsule, ring, extrudedPolygon, extrudedBand or grid.");
}

std::shared_ptr<Mesh> shared(const MeshShape& shape) {
    struct Entry {
        MeshShape shape;
        // Held weakly, so the cache does not keep a mesh alive once its last user lets go.
        std::weak_ptr<Mesh> mesh;
    };
    static std::vector<Entry> cache;
    for (auto it = cache.begin(); it != cache.end();) {
        if (it->mesh.expired()) {
            // Dead entries are dropped during the search, which ends at a match, so those behind
            // it wait for a later call. erase() already returns the next entry, so the iterator
            // must not advance as well.
            it = cache.erase(it);
        } else if (it->shape == shape) {
            // Callers with equal settings get the same object, so changing it through one of them
            // changes it for all.
            return it->mesh.lock();
        } else {
            ++it;
        }
    }
    // A throw from build() leaves nothing in the cache, so the same bad settings throw again on
    // the next call.
    std::shared_ptr<Mesh> mesh = build(shape);
    cache.push_back({shape, mesh});
    return mesh;
}

}  // namespace engine::MeshShapes
