#pragma once

#include <vector>

#include <Qt>

namespace platform {

// The source pixel that Qt's painter takes, without smoothing, for each device pixel along one
// axis when it paints count pixels of an image into length logical pixels at the device pixel
// ratio. Qt rounds differently for indexed and true-colour images, so this is read off a probe
// painted the same way, whose pixels hold their own positions.
std::vector<int> SampledPositions(int count, int length, double ratio, bool indexed,
                                  Qt::Orientation axis);

}  // namespace platform
