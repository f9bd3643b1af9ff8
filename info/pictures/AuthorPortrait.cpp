/*
 * Paints a portrait one pixel at a time: Shade takes a position and returns its colour. The
 * picture is a stack of layers, where each Paint function takes the colour so far and returns it
 * with its own shapes on top, so the call order in Shade decides what hides what. Shapes are
 * signed distances, negative inside: max intersects two of them, min joins them, and abs minus a
 * half width turns an outline into a stroke. Coordinates are pixels with y pointing down.
 */
#include <cmath>

#include "Scenes.h"

namespace pictures {
namespace {

constexpr int kWidth = 848;
constexpr int kHeight = 1026;

constexpr Vec2 kHead{424, 440};
constexpr float kHeadRx = 168, kHeadRy = 215;
constexpr Colour kSkin{0.94f, 0.76f, 0.63f};
constexpr Colour kHair{0.24f, 0.15f, 0.09f};
constexpr Colour kHoodie{0.16f, 0.32f, 0.42f};
constexpr Colour kFrame{0.10f, 0.10f, 0.12f};

// The light comes from the upper left, in front of the face.
float Lit(float nx, float ny) {
    // Treats the surface as a unit hemisphere: at nx = -0.6, ny = 0, nz is 0.8 and the result
    // 0.86, while nx = 0.6 gives only 0.32. The max keeps the root real for points outside the
    // outline.
    const float nz = std::sqrt(std::max(0.0f, 1 - nx * nx - ny * ny));
    return std::max(0.0f, -0.45f * nx - 0.5f * ny + 0.74f * nz);
}

// The head, narrowing towards the chin; p relative to its centre.
float HeadDistance(Vec2 p) {
    // Stretching x by up to 1.2 narrows the ellipse by the same factor at the chin. PaintSkin
    // repeats this formula for its shading, so the two must change together.
    const float narrowing = 1 + 0.2f * SmoothStep(0, kHeadRy, p.y);
    return EllipseDistance({p.x * narrowing, p.y}, kHeadRx, kHeadRy);
}

// An arc of the circle (centre, radius) between two angles (radians, y down), as a stroke's core.
float ArcDistance(Vec2 p, Vec2 centre, float radius, float from, float to) {
    const Vec2 d = p - centre;
    const float angle = std::atan2(d.y, d.x);
    // atan2 yields -pi to pi, so from must not exceed to, and the arc cannot cross the negative x
    // axis. Outside the angles the nearer end point counts, which rounds the stroke's ends.
    if (angle >= from && angle <= to) return std::abs(Length(d) - radius);
    const Vec2 a = centre + Vec2{std::cos(from), std::sin(from)} * radius;
    const Vec2 b = centre + Vec2{std::cos(to), std::sin(to)} * radius;
    return std::min(Length(p - a), Length(p - b));
}

Colour Background(Vec2 p) {
    Colour colour = Mix(Colour{0.64f, 0.70f, 0.76f}, Colour{0.32f, 0.36f, 0.44f}, p.y / kHeight);
    // Out-of-focus lights behind the author.
    for (int i = 0; i < 9; ++i) {
        const Vec2 centre{Hash(i, 1) * kWidth, Hash(i, 2) * kHeight * 0.7f};
        const float radius = 35 + 55 * Hash(i, 3);
        // The alpha is the light's greatest strength; it is multiplied into Mix's weight by hand.
        const Colour light{1.0f, 0.86f, 0.62f, 0.22f};
        colour = Mix(colour, light, light.a * SmoothStep(radius, radius - 10, Length(p - centre)));
    }
    return colour * (1 - 0.35f * SmoothStep(300, 750, Length(p - Vec2{424, 480})));
}

Colour PaintBody(Colour colour, Vec2 p) {
    const float shade = 0.7f + 0.4f * SmoothStep(760, 120, p.x) + 0.08f * (Noise(p * 0.02f) - 0.5f);
    // The centre lies below the picture's bottom edge, so only the shoulders show, from y = 750
    // down.
    colour = Paint(colour, kHoodie * shade, EllipseDistance(p - Vec2{424, 1090}, 470, 340));
    colour = Paint(colour, Colour{0.86f, 0.86f, 0.83f} * shade,
                   EllipseDistance(p - Vec2{424, 785}, 100, 52));
    // The hood lies around the neck.
    const float hood = std::abs(EllipseDistance(p - Vec2{424, 775}, 158, 66)) - 20;
    // The ring is 40 pixels thick; the second term cuts it off above y = 735.
    colour = Paint(colour, kHoodie * (shade * 0.85f), std::max(hood, 735 - p.y));
    for (float x : {380.0f, 468.0f}) {
        colour = Paint(colour, Colour{0.9f, 0.9f, 0.88f},
                       SegmentDistance(p, {x, 815}, {x + (x - 424) * 0.1f, 960}) - 4);
    }
    return colour;
}

Colour PaintSkin(Colour colour, Vec2 p) {
    // The neck, in the shadow of the chin.
    const float neck = BoxDistance(p - Vec2{424, 690}, 80, 100, 40);
    colour = Paint(colour, kSkin * (0.55f + 0.3f * SmoothStep(630, 760, p.y)),
                   std::max(neck, 560 - p.y));
    for (float side : {-1.0f, 1.0f}) {
        const Vec2 ear{424 + side * 168, 470};
        colour = Paint(colour, kSkin * (side < 0 ? 0.9f : 0.7f), EllipseDistance(p - ear, 30, 52));
    }
    const Vec2 q = p - kHead;
    const float nx = q.x / kHeadRx * (1 + 0.2f * SmoothStep(0, kHeadRy, q.y)), ny = q.y / kHeadRy;
    Colour face = kSkin * (0.5f + 0.6f * Lit(nx, ny));
    for (float side : {-1.0f, 1.0f}) {
        const Colour blush{0.95f, 0.52f, 0.48f, 0.22f};
        face =
            Mix(face, blush, blush.a * SmoothStep(55, 0, Length(p - Vec2{424 + side * 88, 545})));
    }
    // Painted last, the face covers the top of the neck and the inner halves of the ears.
    return Paint(colour, face, HeadDistance(q));
}

float Hairline(float x) { return 300 + 0.2f * (x - 424) + 14 * std::sin(x * 0.045f); }

Colour PaintHair(Colour colour, Vec2 p) {
    const float cap = EllipseDistance(p - Vec2{424, 400}, 190, 235);
    const float fringe = std::max(cap, p.y - Hairline(p.x));
    // Hair beside the face: inside the cap, outside the head and above y = 470. The min below
    // joins it to the fringe.
    const float sides = std::max({cap, -HeadDistance(p - kHead), p.y - 470});
    // The noise varies about seven times faster across than down, which draws it out into vertical
    // strands.
    const float strands = 0.8f + 0.3f * Noise({p.x * 0.09f, p.y * 0.012f});
    const float sheen = 0.35f * SmoothStep(140, 0, Length(p - Vec2{345, 250}));
    return Paint(colour, kHair * (strands + sheen), std::min(fringe, sides));
}

Colour PaintEye(Colour colour, Vec2 p, Vec2 centre) {
    // Two circles of radius 46, shifted 31 up and down, overlap in an almond 30 pixels high and
    // about 68 wide.
    const float lens = std::max(CircleDistance(p, centre + Vec2{0, 31}, 46),
                                CircleDistance(p, centre - Vec2{0, 31}, 46));
    colour = Paint(
        colour,
        Colour{0.95f, 0.94f, 0.92f} * (0.8f + 0.2f * SmoothStep(centre.y - 15, centre.y + 5, p.y)),
        lens);
    const Vec2 iris = centre + Vec2{4, 1};
    const Colour irisColour =
        Mix(Colour{0.45f, 0.36f, 0.18f}, Colour{0.22f, 0.15f, 0.08f}, Length(p - iris) / 15);
    colour = Paint(colour, irisColour, std::max(CircleDistance(p, iris, 15), lens));
    colour = Paint(colour, Colour{0.04f, 0.03f, 0.03f}, CircleDistance(p, iris, 6.5f));
    colour = Paint(colour, Colour{1, 1, 1}, CircleDistance(p, iris + Vec2{-5, -5}, 3));
    // Follows the almond's upper edge: the same circle as above, between angles that end at the
    // two corners of the eye.
    const float lid = ArcDistance(p, centre + Vec2{0, 31}, 46, -2.4f, -0.74f) - 2.2f;
    return Paint(colour, Colour{0.18f, 0.11f, 0.08f}, lid);
}

Colour PaintFace(Colour colour, Vec2 p) {
    for (float side : {-1.0f, 1.0f}) {
        const Vec2 inner{424 + side * 32, 392}, middle{424 + side * 79, 378},
            outer{424 + side * 124, 394};
        const float brow =
            std::min(SegmentDistance(p, inner, middle), SegmentDistance(p, middle, outer)) -
            (6 - 2 * SmoothStep(30, 125, std::abs(p.x - 424)));
        colour = Paint(colour, kHair * 0.9f, brow);
        colour = PaintEye(colour, p, {424 + side * 74, 450});
    }
    // The nose: a shadow on its far side, nostrils and a lit tip.
    const Colour shadow{0.45f, 0.25f, 0.18f, 0.22f};
    colour = Mix(colour, shadow,
                 shadow.a * SmoothStep(12, 0, SegmentDistance(p, {440, 470}, {450, 548})));
    colour = Mix(colour, shadow,
                 shadow.a * SmoothStep(16, 0, EllipseDistance(p - Vec2{426, 566}, 36, 10)));
    for (float x : {409.0f, 441.0f})
        colour = Paint(colour, Colour{0.42f, 0.22f, 0.18f, 0.7f},
                       EllipseDistance(p - Vec2{x, 566}, 8, 4.5f));
    colour =
        Mix(colour, Colour{1, 0.95f, 0.9f}, 0.2f * SmoothStep(14, 0, Length(p - Vec2{416, 546})));
    // A smile.
    const Colour lip{0.74f, 0.42f, 0.40f, 0.45f};
    colour =
        Mix(colour, lip, lip.a * SmoothStep(8, -4, EllipseDistance(p - Vec2{424, 638}, 26, 6)));
    // The angles lie evenly around pi / 2, the bottom of the circle with y down, so the corners of
    // the mouth turn up.
    return Paint(colour, Colour{0.42f, 0.18f, 0.17f},
                 ArcDistance(p, {424, 560}, 72, 0.95f, 2.19f) - 3);
}

Colour PaintGlasses(Colour colour, Vec2 p) {
    float frame = 1e9f;
    for (float side : {-1.0f, 1.0f}) {
        const Vec2 centre{424 + side * 74, 456};
        const float rim = BoxDistance(p - centre, 60, 43, 18);
        const Colour glare{1, 1, 1, 0.12f};
        // The glare is a diagonal band rising to the right, kept inside the lens by rim < 0.
        if (rim < 0 && std::abs((p.x - centre.x) + (p.y - centre.y) - 10) < 14)
            colour = Mix(colour, glare, glare.a);
        frame =
            std::min({frame, std::abs(rim) - 3.5f,
                      SegmentDistance(p, {424 + side * 134, 440}, {424 + side * 166, 452}) - 3});
    }
    // The bridge joins rims and temples in one distance, so the frame is painted once and
    // overlapping parts do not blend twice.
    frame = std::min(frame, SegmentDistance(p, {412, 444}, {436, 444}) - 3.5f);
    return Paint(colour, kFrame, frame);
}

Colour Shade(Vec2 p) {
    Colour colour = Background(p);
    colour = PaintBody(colour, p);
    colour = PaintSkin(colour, p);
    colour = PaintHair(colour, p);
    colour = PaintFace(colour, p);
    colour = PaintGlasses(colour, p);
    // A photograph's grain.
    const float grain = 0.04f * (Hash(int(p.x), int(p.y)) - 0.5f);
    // The same offset, at most about 0.02, goes to all three channels, so the grain changes
    // brightness and not hue.
    return {colour.r + grain, colour.g + grain, colour.b + grain};
}

}  // namespace

Image AuthorPortrait() {
    Image image(kWidth, kHeight);
    image.Shade(Shade);
    return image;
}

}  // namespace pictures
