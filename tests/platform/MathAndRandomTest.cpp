#include <gtest/gtest.h>

#include <set>

#include "platform/engine/Engine.h"

namespace sky::test {

TEST(Math, EulerTurnsZThenXThenY) {
    struct Case {
        Vec3 euler;
        Vec3 in;
        Vec3 out;
    };
    const Case cases[] = {
        {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},    // yaw turns +z toward +x
        {{90, 0, 0}, {0, 1, 0}, {0, 0, 1}},    // pitch turns +y toward +z
        {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},    // roll turns +x toward +y
        {{90, 90, 0}, {0, 1, 0}, {1, 0, 0}},   // x before y: up -> forward -> right
        {{90, 0, 90}, {1, 0, 0}, {0, 0, 1}},   // z before x: right -> up -> forward
    };
    for (const Case& c : cases) {
        Vec3 got = EulerToQuat(c.euler) * c.in;
        EXPECT_NEAR(glm::distance(got, c.out), 0.0f, 1e-5f)
            << "euler " << c.euler.x << "," << c.euler.y << "," << c.euler.z;
    }
}

TEST(Math, EulerRoundTrips) {
    const Vec3 angles[] = {{10, 20, 30}, {-45, 300, 5}, {80, 0, 180}, {0, 0, 0}};
    for (Vec3 a : angles) {
        Quat q = EulerToQuat(a);
        Quat back = EulerToQuat(QuatToEuler(q));
        EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.0f, 1e-5f);
    }
    EXPECT_NEAR(QuatToEuler(EulerToQuat({-30, 0, 0})).x, -30.0f, 1e-3f);
}

TEST(Random, RangesHonourTheirEnds) {
    Random r(42);
    struct IntCase {
        int lo, hi;
        std::set<int> expect;
    };
    const IntCase ints[] = {
        {0, 1, {0}}, {0, 3, {0, 1, 2}}, {-2, 1, {-2, -1, 0}}, {5, 5, {5}}, {5, 3, {5}},
    };
    for (const IntCase& c : ints) {
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) seen.insert(r.Range(c.lo, c.hi));
        EXPECT_EQ(seen, c.expect) << c.lo << ".." << c.hi;
    }
    // Floats include both ends: over many draws from a tiny range we meet each end exactly.
    float lo = 1.0f, hi = 1.0f + 3.0f * std::numeric_limits<float>::epsilon();
    bool sawLo = false, sawHi = false;
    for (int i = 0; i < 200000 && !(sawLo && sawHi); ++i) {
        float v = r.Range(lo, hi);
        ASSERT_GE(v, lo);
        ASSERT_LE(v, hi);
        sawLo |= v == lo;
        sawHi |= v == hi;
    }
    EXPECT_TRUE(sawLo);
    EXPECT_TRUE(sawHi);
    EXPECT_EQ(r.Range(2.5f, 2.5f), 2.5f);
}

TEST(Random, SameSeedSameSequence) {
    Random a(7), b(7), c(8);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        uint32_t x = a.NextU32();
        EXPECT_EQ(x, b.NextU32());
        differs |= x != c.NextU32();
    }
    EXPECT_TRUE(differs);
}

}  // namespace sky::test
