#pragma once

namespace platform {

// Floating-point division that fails the way the program expects, since C++ doubles do not
// trap: a finite number over zero raises EZeroDivide, zero over zero EInvalidOp.
double FloatDivide(double dividend, double divisor);

// Rounds to the nearest integer, halves to the even neighbour.
int Round(double value);

}  // namespace platform
