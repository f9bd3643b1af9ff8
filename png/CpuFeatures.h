#pragma once

// Which instruction sets the reader may use beyond the build's own. SSE2 is part of x86-64
// itself, so code for it is chosen when compiling (__SSE2__) and runs without a check. SSSE3,
// SSE4.1 and PCLMUL came later: code for them is compiled where PNG_X86_FEATURES is defined, each
// function with its own target attribute, and runs only after the processor said it has them.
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
