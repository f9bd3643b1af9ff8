/*
 * Tests the divisor before dividing, so that a zero raises an exception instead of giving infinity
 * or NaN.
 */
#include "platform/core/FloatMath.h"

#include <cmath>

#include "platform/core/Exception.h"

namespace platform {

double FloatDivide(double dividend, double divisor) {
    if (divisor == 0.0) {
        // NaN over zero counts as invalid too, not as a division by zero.
        if (dividend == 0.0 || std::isnan(dividend))
            throw EInvalidOp("Ungültige Gleitkommaoperation");
        throw EZeroDivide("Gleitkommadivision durch Null");
    }
    return dividend / divisor;
}

int Round(double value) { return static_cast<int>(std::nearbyint(value)); }

}  // namespace platform
