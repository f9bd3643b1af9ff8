#include "platform/gui/ImageViewRows.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

constexpr size_t kLongestLiteral = 128;
constexpr size_t kLongestRun = 129;
// A run's control byte less its length.
constexpr size_t kRunBias = 126;

// Sizes known at compile time, so that comparing and copying a unit costs a load and a store.
template <size_t Unit>
void PackUnits(const uint8_t* row, size_t units, std::vector<uint8_t>& packed) {
    const auto same = [row](size_t a, size_t b) {
        return std::memcmp(row + a * Unit, row + b * Unit, Unit) == 0;
    };
    size_t i = 0;
    while (i < units) {
        // Flat patterns are mostly runs of the longest kind: one comparison finds each.
        const size_t longest = std::min(kLongestRun, units - i);
        size_t run = 1;
        if (std::memcmp(row + i * Unit, row + (i + 1) * Unit, (longest - 1) * Unit) == 0)
            run = longest;
        while (i + run < units && run < kLongestRun && same(i, i + run)) ++run;
        size_t end = i + run;
        if (run == 1)  // a literal ends where a run of two begins
            while (end < units && end - i < kLongestLiteral &&
                   !(end + 1 < units && same(end, end + 1)))
                ++end;
        const bool repeats = run > 1;
        packed.push_back(static_cast<uint8_t>(repeats ? kRunBias + run : end - i - 1));
        packed.insert(packed.end(), row + i * Unit, row + (repeats ? i + 1 : end) * Unit);
        i = end;
    }
}

template <size_t Unit>
const uint8_t* UnpackUnits(const uint8_t* packed, uint8_t* row, size_t units) {
    size_t i = 0;
    while (i < units) {
        const size_t control = *packed++;
        if (control < kLongestLiteral) {
            const size_t count = control + 1;
            if (row != nullptr) std::memcpy(row + i * Unit, packed, count * Unit);
            packed += count * Unit;
            i += count;
        } else {
            const size_t count = control - kRunBias;
            if (row != nullptr) {
                // The unit once, then what is filled so far again, doubling.
                uint8_t* run = row + i * Unit;
                std::memcpy(run, packed, Unit);
                for (size_t filled = 1; filled < count; filled *= 2)
                    std::memcpy(run + filled * Unit, run, std::min(filled, count - filled) * Unit);
            }
            packed += Unit;
            i += count;
        }
    }
    return packed;
}

}  // namespace

void PackRow(const uint8_t* row, size_t units, size_t unit, std::vector<uint8_t>& packed) {
    if (unit == 3)
        PackUnits<3>(row, units, packed);
    else
        PackUnits<1>(row, units, packed);
}

const uint8_t* UnpackRow(const uint8_t* packed, uint8_t* row, size_t units, size_t unit) {
    return unit == 3 ? UnpackUnits<3>(packed, row, units) : UnpackUnits<1>(packed, row, units);
}

}  // namespace platform
