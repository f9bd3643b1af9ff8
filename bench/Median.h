#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

// The median of timed runs: what a typical run took, untouched by a few disturbed ones.
inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}
