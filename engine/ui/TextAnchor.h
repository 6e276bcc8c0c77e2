#pragma once
// Where content sits in a rectangle: three rows by three columns.
namespace engine {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

// 0 at the left edge, 0.5 in the middle, 1 at the right edge.
inline float horizontalFactor(TextAnchor a) { return static_cast<float>(static_cast<int>(a) % 3) * 0.5f; }
// 0 at the top edge, 0.5 in the middle, 1 at the bottom edge.
inline float verticalFactorFromTop(TextAnchor a) { return static_cast<float>(static_cast<int>(a) / 3) * 0.5f; }

}  // namespace engine
