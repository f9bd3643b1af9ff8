/*
 * Checks that division by zero throws instead of giving infinity or NaN, and that rounding sends
 * exact halves to the even neighbour.
 */
#include <gtest/gtest.h>

#include "platform/core/Exception.h"
#include "platform/core/FloatMath.h"

using namespace platform;

TEST(FloatDivide, FailsLikeTheFloatingPointUnit) {
    EXPECT_DOUBLE_EQ(FloatDivide(640, 400), 1.6);
    EXPECT_EQ(FloatDivide(0, 5), 0.0);
    try {
        FloatDivide(5, 0);
        // Without this line the test would pass even if nothing were thrown.
        FAIL();
    } catch (const EZeroDivide& error) {
        EXPECT_EQ(error.Message(), "Gleitkommadivision durch Null");
    }
    EXPECT_THROW(FloatDivide(0, 0), EInvalidOp);
}

TEST(Round, HalvesGoToTheEvenNeighbour) {
    // 62.5 gives 62 but 37.5 gives 38; 122.50000000000001 is just above a half and goes up.
    const struct {
        double value;
        int rounded;
    } cases[] = {{62.5, 62},
                 {37.5, 38},
                 {0.5, 0},
                 {1.5, 2},
                 {-2.5, -2},
                 {122.50000000000001, 123},
                 {101.49999999999999, 101},
                 {2.4, 2},
                 {2.6, 3}};
    for (const auto& c : cases) EXPECT_EQ(Round(c.value), c.rounded) << c.value;
}
