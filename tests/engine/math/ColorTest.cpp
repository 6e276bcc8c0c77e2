/*
 * Checks blending, the named colours and the vector form by comparison; at t = 0.25 red climbs
 * from 0 to 0.25 while blue drops from 1 to 0.75.
 */
#include "engine/math/Color.h"

#include <gmock/gmock.h>

using engine::Color;

namespace {

TEST(Color, LerpBlendsEveryChannelAndClampsT) {
    Color from(0, 0.5f, 1, 0), to(1, 0.5f, 0, 1);
    EXPECT_EQ(Color::lerp(from, to, 0.25f), Color(0.25f, 0.5f, 0.75f, 0.25f));
    EXPECT_EQ(Color::lerp(from, to, -1), from);
    EXPECT_EQ(Color::lerp(from, to, 2), to);
}

TEST(Color, NamedColoursAndVectorForm) {
    EXPECT_EQ(Color(), Color::black());
    EXPECT_EQ(Color::clear().a, 0.0f);
    EXPECT_EQ(Color::white().toVec4(), glm::vec4(1, 1, 1, 1));
    EXPECT_EQ(Color::red().toVec4(), glm::vec4(1, 0, 0, 1));
    EXPECT_NE(Color::yellow(), Color::red());
}

}  // namespace
