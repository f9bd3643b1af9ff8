/*
 * Paints a still from a racing game seen from above: a closed track with cars and trees, and the
 * game's display on top. RaceScene sets everything up once in its constructor, and its const Shade
 * then computes the colour of one pixel from that fixed scene. Track is the shared geometry:
 * distance from its centre line shapes road and kerb and keeps trees away, while distance along it
 * places the cars, the start line and the kerb stripes. The track is larger than the picture,
 * which shows its upper left part; the small map shows it whole.
 */
#include <array>
#include <cmath>
#include <string_view>
#include <vector>

#include "Racing.h"
#include "Scenes.h"

namespace pictures {
namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr float kHalfWidth = 21;  // of the road
constexpr float kKerbWidth = 4;

// The closed centre line of the track, sampled finely, with the distance along it.
class Track {
public:
    explicit Track(const std::vector<Vec2>& through) {
        // A Catmull-Rom curve through the given points.
        const size_t n = through.size();
        // The indices wrap around, so the curve closes on itself. Thirteen given points with 24
        // samples each make 312 points.
        for (size_t i = 0; i < n; ++i) {
            const Vec2 p0 = through[(i + n - 1) % n], p1 = through[i], p2 = through[(i + 1) % n],
                       p3 = through[(i + 2) % n];
            for (int step = 0; step < 24; ++step) {
                const float t = step / 24.0f, t2 = t * t, t3 = t2 * t;
                // At t = 0 this is exactly p1, so the curve passes through the given points. t = 1
                // is left out because the next round starts there.
                points_.push_back((p1 * 2 + (p2 - p0) * t + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * t2 +
                                   (p1 * 3 - p0 - p2 * 3 + p3) * t3) *
                                  0.5f);
            }
        }
        // Repeating the first point lets later loops treat i and i + 1 as a segment without
        // wrapping.
        points_.push_back(points_.front());
        // Runs parallel to points_: each entry is the length travelled up to that point, and the
        // last is the length of the whole lap.
        along_.push_back(0);
        for (size_t i = 1; i < points_.size(); ++i)
            along_.push_back(along_.back() + Length(points_[i] - points_[i - 1]));
    }

    struct Nearest {
        // Has no sign, so it does not tell the two sides of the road apart; what Ground derives
        // from it alone is mirrored about the centre line.
        float distance;  // from the centre line
        float along;     // of the nearest centre-line point
    };

    Nearest NearestTo(Vec2 p) const {
        Nearest best{1e9f, 0};
        for (size_t i = 0; i + 1 < points_.size(); ++i) {
            const Vec2 a = points_[i], ab = points_[i + 1] - a;
            // Projects p onto the segment, held between its ends. For a segment from (0, 0) to
            // (10, 0) and p = (4, 3), t is 0.4 and the distance 3. The division needs neighbouring
            // points to differ.
            const float t = std::clamp(Dot(p - a, ab) / Dot(ab, ab), 0.0f, 1.0f);
            const float distance = Length(p - (a + ab * t));
            if (distance < best.distance)
                best = {distance, along_[i] + t * (along_[i + 1] - along_[i])};
        }
        return best;
    }

    float Length_() const { return along_.back(); }

    // The centre-line point at a distance along the track, and the direction there.
    std::pair<Vec2, Vec2> At(float along) const {
        // Distances beyond one lap wrap around, which also ensures that the search below stops
        // inside the vector. The argument should not be negative, since fmod keeps the sign.
        along = std::fmod(along, along_.back());
        size_t i = 0;
        while (along_[i + 1] < along) ++i;
        const Vec2 ab = points_[i + 1] - points_[i];
        const float t = (along - along_[i]) / (along_[i + 1] - along_[i]);
        return {points_[i] + ab * t, ab * (1 / Length(ab))};
    }

    const std::vector<Vec2>& Points() const { return points_; }

private:
    std::vector<Vec2> points_;
    std::vector<float> along_;
};

struct Tree {
    Vec2 centre;
    float radius;
};

// A 3 x 5 pixel font for the game's display: each row three bits, the leftmost highest.
int GlyphRow(char c, int row) {
    // The order must match kRows. These are just the characters the display uses; others, such as
    // the space, come out blank.
    static constexpr std::string_view kChars = "LAPOS1234/";
    // clang-format off
    static constexpr std::array<std::array<int, 5>, 10> kRows = {{
        {4, 4, 4, 4, 7}, {2, 5, 7, 5, 5}, {6, 5, 6, 4, 4}, {7, 5, 5, 5, 7}, {3, 4, 2, 1, 6},
        {2, 6, 2, 2, 7}, {6, 1, 2, 4, 7}, {6, 1, 2, 1, 6}, {5, 5, 7, 1, 1}, {1, 1, 2, 4, 4},
    }};
    // clang-format on
    const size_t index = kChars.find(c);
    return index == std::string_view::npos ? 0 : kRows[index][size_t(row)];
}

// Whether text drawn from origin with pixels of size scale covers p.
bool TextCovers(std::string_view text, Vec2 origin, int scale, Vec2 p) {
    // floor, not truncation, so that points just left of or above the origin become -1 and are
    // rejected.
    const int x = int(std::floor((p.x - origin.x) / scale)),
              y = int(std::floor((p.y - origin.y) / scale));
    if (x < 0 || y < 0 || y >= 5 || x >= int(text.size()) * 4) return false;
    // Each character takes four columns, three for the glyph and one as a gap. For x = 9 this is
    // the third character, column 1, its middle bit.
    const int column = x % 4;
    return column < 3 && (GlyphRow(text[size_t(x / 4)], y) >> (2 - column) & 1);
}

class RaceScene {
public:
    RaceScene()
        : track_({{40, 178},
                  {50, 72},
                  {118, 28},
                  {205, 50},
                  {238, 118},
                  {300, 172},
                  {430, 196},
                  {560, 130},
                  {700, 190},
                  {720, 380},
                  {540, 470},
                  {300, 430},
                  {110, 330}}) {
        const Colour colours[] = {{0.85f, 0.10f, 0.08f},
                                  {0.10f, 0.30f, 0.85f},
                                  {0.95f, 0.80f, 0.10f},
                                  {0.92f, 0.92f, 0.92f}};
        const float places[][2] = {{300, 7}, {285, -8}, {262, 6}, {236, -6}};  // along, across
        for (int i = 0; i < 4; ++i) {
            const auto [centre, direction] = track_.At(places[i][0]);
            // The direction turned by a quarter: with y down, positive values lie to the driver's
            // right.
            const Vec2 across{-direction.y, direction.x};
            cars_.push_back(
                {centre + across * places[i][1], std::atan2(direction.y, direction.x), colours[i]});
        }
        // One candidate tree for each cell of 36 pixels. The grid reaches past the picture's
        // edges, so crowns cut off by the border appear too.
        for (int cellY = -1; cellY < 8; ++cellY)
            for (int cellX = -1; cellX < 10; ++cellX) {
                const Vec2 centre{(cellX + Hash(cellX, cellY)) * 36,
                                  (cellY + Hash(cellY, cellX + 7)) * 36};
                const float radius = 8 + 6 * Hash(cellX + 3, cellY - 5);
                // The whole crown must clear road and kerb by 6 pixels: a radius of 10 needs a
                // distance above 41.
                if (track_.NearestTo(centre).distance > kHalfWidth + kKerbWidth + radius + 6)
                    trees_.push_back({centre, radius});
            }
        startLine_ = 40;
    }

    Colour Shade(Vec2 p) const {
        Colour colour = Ground(p);
        for (const Car& car : cars_) colour = PaintCar(colour, p, car);
        // Trees come after the cars, so crowns and their shadows fall over a car beneath them.
        for (const Tree& tree : trees_) colour = PaintTree(colour, p, tree);
        return Display(colour, p);
    }

private:
    Colour Ground(Vec2 p) const {
        const Track::Nearest nearest = track_.NearestTo(p);
        // Mown stripes and patches in the grass.
        const float stripe = int(std::floor((p.x + p.y) / 24)) % 2 == 0 ? 1.0f : 0.92f;
        Colour colour = kGrass * (stripe * (0.85f + 0.3f * Noise(p * 0.05f)) +
                                  0.05f * Hash(int(p.x), int(p.y)));
        // Painted across the full width of 25 on either side; the road drawn later covers all but
        // the outer 4 pixels.
        colour = Paint(colour, Kerb(nearest.along), nearest.distance - kHalfWidth - kKerbWidth);
        Colour road = Asphalt(p);
        // Dark rubber on the racing line and skid marks in the corners.
        road = road * (1 - 0.12f * SmoothStep(12, 0, std::abs(nearest.distance - 4)));
        // The noise changes thirty times more slowly along the track than across it, which gives
        // long streaks. Values below 0.7 leave the road as it is.
        road = road *
               (1 - 0.25f * SmoothStep(0.7f, 0.9f,
                                       Noise({nearest.along * 0.02f, nearest.distance * 0.6f})));
        // The start and finish line: a chequered band across the road.
        const float intoLine = nearest.along - startLine_;
        if (intoLine >= 0 && intoLine < 8) {
            const bool white =
                (int(std::floor(intoLine / 4)) + int(std::floor((p.x + p.y) / 4))) % 2 == 0;
            road = white ? kKerbWhite : Colour{0.05f, 0.05f, 0.05f};
        }
        colour = Paint(colour, road, nearest.distance - kHalfWidth);
        // White edge lines.
        return Paint(colour, kKerbWhite * 0.95f,
                     std::abs(nearest.distance - kHalfWidth + 2.5f) - 0.8f);
    }

    static Colour PaintTree(Colour colour, Vec2 p, const Tree& tree) {
        const Colour shadow{0, 0, 0, 0.35f};
        colour = Mix(colour, shadow,
                     shadow.a * Coverage(CircleDistance(p, tree.centre + Vec2{4, 4}, tree.radius)));
        // The brightest spot sits up and to the left of the centre, opposite the shadow.
        const float light =
            SmoothStep(tree.radius * 1.4f, 0,
                       Length(p - tree.centre + Vec2{tree.radius, tree.radius} * 0.35f));
        const Colour leaves = Mix(Colour{0.08f, 0.28f, 0.10f}, Colour{0.25f, 0.55f, 0.20f}, light);
        return Paint(colour, leaves * (0.85f + 0.3f * Noise(p * 0.35f)),
                     CircleDistance(p, tree.centre, tree.radius));
    }

    // The game's display: lap and position at the top left, the track map at the top right.
    Colour Display(Colour colour, Vec2 p) const {
        const Colour panel{0, 0, 0, 0.5f};
        const Colour white{1, 1, 1};
        colour = Mix(colour, panel, panel.a * Coverage(BoxDistance(p - Vec2{44, 28}, 38, 22, 3)));
        if (TextCovers("LAP 2/3", {12, 12}, 2, p) || TextCovers("POS 1/4", {12, 32}, 2, p))
            colour = white;

        const Vec2 mapCentre{276, 38};
        colour = Mix(colour, panel, panel.a * Coverage(BoxDistance(p - mapCentre, 38, 30, 3)));
        const float scale = 0.085f;
        // Puts track point (380, 250), about the middle of the track, at the centre of the map.
        const Vec2 mapOrigin = mapCentre - Vec2{380, 250} * scale;
        const std::vector<Vec2>& line = track_.Points();
        float distance = 1e9f;
        // Every second point is enough at this size; the min keeps the last index in range.
        for (size_t i = 0; i + 1 < line.size(); i += 2)
            distance = std::min(
                distance,
                SegmentDistance(p, mapOrigin + line[i] * scale,
                                mapOrigin + line[std::min(i + 2, line.size() - 1)] * scale));
        colour = Paint(colour, Colour{0.9f, 0.9f, 0.9f}, distance - 0.9f);
        for (const Car& car : cars_)
            colour =
                Paint(colour, car.body, CircleDistance(p, mapOrigin + car.position * scale, 2));
        return colour;
    }

    Track track_;
    std::vector<Car> cars_;
    std::vector<Tree> trees_;
    float startLine_;
};

}  // namespace

Image RaceScreenshot() {
    const RaceScene scene;
    Image image(kWidth, kHeight);
    image.Shade([&](Vec2 p) { return scene.Shade(p); });
    return image;
}

}  // namespace pictures
