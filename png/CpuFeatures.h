#pragma once

// Which instruction sets the reader may use beyond plain C++. This header alone decides it: the
// filters, the conversion, the CRC and the data check test only the macros below.
//
// PNG_SSE2: SSE2 is part of x86-64 itself, so every x86-64 processor has it; code for it is
// chosen when compiling (the compiler's __SSE2__) and runs without a run-time check.
//
// PNG_X86_FEATURES: SSSE3, SSE4.1 and PCLMUL came later. Code for them is compiled where this is
// defined, each function with its own target attribute, and runs only after the processor said
// it has them (HasSsse3, HasClmul).
#if defined(__SSE2__)
#include <emmintrin.h>
#define PNG_SSE2 1
#endif

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define PNG_X86_FEATURES 1

namespace png {

inline bool HasSsse3() {
    static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("ssse3"));
    return has;
}

// Carry-less multiplication, with the SSE4.1 extracts that go with it.
inline bool HasClmul() {
    static const bool has = (__builtin_cpu_init(),
                             __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1"));
    return has;
}

}  // namespace png
#endif
