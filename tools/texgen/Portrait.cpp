// The portrait painter: a list of shapes, each a distance function with a colour, painted back to front.
#include "tools/texgen/Portrait.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "tools/texgen/Palette.h"
#include "tools/texgen/PlacedText.h"
#include "tools/texgen/WideFrame.h"

namespace texgen {
namespace {

using namespace palette;
using namespace sdf;

using Shape = std::function<float(Vec2)>;

// One shape's signed distance and the colour it is laid over the layers before it with; low and
// high bound the region where the shape can be non-empty, and the default ±10 box is so wide that
// a layer left at it is always measured by distance alone.
struct Layer {
    Shape shape;
    Color color;
    Vec2 low{-10, -10}, high{10, 10};  // outside this box the shape is empty, so it is not measured
};

constexpr float kPi = 3.14159265f;
const Vec2 kHead{0.0f, 0.1f};  // the middle of every face: same framing in every portrait

// The face's half-width, equal to the x radius each faceShape case draws with (the upper circle
// for Heart), so that hair, ears, glasses arms, hoops and headphones sit on the outline; a value
// outside the enumerators gets the Round width.
float halfWidth(FaceShape face) {
    switch (face) {
        case FaceShape::Round:
            return 0.37f;
        case FaceShape::Square:
            return 0.35f;
        case FaceShape::Oval:
            return 0.32f;
        case FaceShape::Wide:
            return 0.41f;
        case FaceShape::Heart:
            return 0.38f;
    }
    return 0.37f;
}

// Round falls out of the switch to the ellipse after it, which is also what any other value gets;
// Heart smoothly joins a round upper part with a narrower chin ellipse 0.24 lower, the seam
// rounded over 0.16.
Shape faceShape(FaceShape face) {
    switch (face) {
        case FaceShape::Square:
            return [](Vec2 p) { return roundedBox(p, kHead + Vec2{0, -0.01f}, {0.35f, 0.46f}, 0.17f); };
        case FaceShape::Oval:
            return [](Vec2 p) { return ellipse(p, kHead, {0.32f, 0.48f}); };
        case FaceShape::Wide:
            return [](Vec2 p) { return ellipse(p, kHead, {0.41f, 0.43f}); };
        case FaceShape::Heart:
            return [](Vec2 p) {
                return smoothUnite(ellipse(p, kHead + Vec2{0, 0.06f}, {0.38f, 0.38f}),
                                   ellipse(p, kHead + Vec2{0, -0.18f}, {0.23f, 0.3f}), 0.16f);
            };
        case FaceShape::Round:
            break;
    }
    return [](Vec2 p) { return ellipse(p, kHead, {0.37f, 0.45f}); };
}

// Negative above the line y = h (relative to the head's middle).
float above(Vec2 p, float h) {
    // With kHead.y = 0.1 and h = 0.25, a point at y = 0.4 gives -0.05 (kept) and one at y = 0.3
    // gives 0.05 (cut); intersecting a hair mass with this keeps only its part above the line.
    return kHead.y + h - p.y;
}

// Hair behind the face and hair over it.
void addHair(Hair hair, float w, const Shape& face, const Color& shadow, std::vector<Layer>* back,
             std::vector<Layer>* front) {
    // Every style but Mohawk pushes one mass behind the face and the same mass cut by a line into
    // front, so the cut part covers the forehead; Mohawk adds only front layers.
    switch (hair) {
        case Hair::Spikes: {
            // Seven triangles fan over the skull: a runs from -1.08 to 1.08 radians, i = 3 points
            // straight up, and odd spikes reach 0.05 further.
            Shape mass = [w](Vec2 p) {
                float d = ellipse(p, kHead + Vec2{0, 0.16f}, {w + 0.05f, 0.42f});
                for (int i = 0; i < 7; ++i) {
                    const float a = (i - 3) * 0.36f;  // from the top, turning right
                    const Vec2 dir{std::sin(a), std::cos(a)}, across{dir.y, -dir.x};
                    const Vec2 base = kHead + Vec2{0, 0.12f} + dir * 0.3f;
                    d = unite(d, triangle(p, base - across * 0.11f, base + across * 0.11f,
                                          base + dir * (0.4f + 0.05f * (i % 2))));
                }
                return d;
            };
            back->push_back({mass, kNight});
            // The fringe's lower edge is scalloped: at x = 0 the line lies at kHead.y + 0.25 and
            // it dips by up to 0.06 where |sin(14x)| peaks.
            front->push_back({[mass](Vec2 p) {
                                  return intersect(
                                      mass(p), above(p, 0.25f - 0.06f * std::fabs(std::sin(p.x * 14.0f))));
                              },
                              kNight});
            break;
        }
        case Hair::FlatTop: {
            Shape mass = [w](Vec2 p) {
                return roundedBox(p, kHead + Vec2{0, 0.36f}, {w + 0.02f, 0.2f}, 0.07f);
            };
            back->push_back({mass, kNight});
            front->push_back({[mass](Vec2 p) { return intersect(mass(p), above(p, 0.3f)); }, kNight});
            break;
        }
        case Hair::Bob: {
            // Unlike the others the bob ignores w, so its size does not follow the face shape.
            Shape mass = [](Vec2 p) { return roundedBox(p, kHead + Vec2{0, -0.06f}, {0.47f, 0.56f}, 0.34f); };
            back->push_back({mass, kNight});
            // Straight bangs across the forehead, and locks over the sides of the face.
            front->push_back({[mass](Vec2 p) {
                                  const float bangs = above(p, 0.22f);
                                  // 0.25 - |x| is negative only for |x| beyond 0.25, so the locks
                                  // fall over the outer sides of the face down to 0.32 below its
                                  // middle.
                                  const float sides = intersect(0.25f - std::fabs(p.x), above(p, -0.32f));
                                  return intersect(mass(p), unite(bangs, sides));
                              },
                              kNight});
            break;
        }
        case Hair::Mohawk: {
            // Shaved sides in the shadow tone, a tall crest in ink.
            front->push_back({[face](Vec2 p) { return intersect(face(p), above(p, 0.24f)); }, shadow});
            front->push_back({[](Vec2 p) {
                                  return roundedBox(p, kHead + Vec2{0, 0.48f}, {0.09f, 0.24f}, 0.09f);
                              },
                              kNight});
            break;
        }
        case Hair::Curls: {
            Shape mass = [w](Vec2 p) {
                // 1e9 is a start no real distance beats, so the first circle sets the minimum.
                float d = 1e9f;
                for (int i = 0; i < 11; ++i) {
                    // Eleven curls follow an oval of radii w + 0.02 and 0.4 about 0.1 above the
                    // head's middle, a running from -1.65 to 1.65 radians with i = 5 on top.
                    const float a = (i - 5) * 0.33f;
                    d = unite(d, circle(p, kHead + Vec2{std::sin(a) * (w + 0.02f), 0.1f + std::cos(a) * 0.4f},
                                        0.12f));
                }
                return d;
            };
            back->push_back({mass, kNight});
            front->push_back({[](Vec2 p) {
                                  float d = 1e9f;
                                  for (int i = 0; i < 4; ++i)
                                      d = unite(d, circle(p, kHead + Vec2{-0.24f + 0.16f * i, 0.34f}, 0.09f));
                                  return d;
                              },
                              kNight});
            break;
        }
    }
}

// Appends to the main list after the front hair, so each feature covers everything else; the eye
// centres repeat those layersOf draws the eyes at.
void addFeature(Feature feature, float w, const PortraitStyle& style, std::vector<Layer>* layers) {
    const Vec2 leftEye = kHead + Vec2{-0.14f, 0.02f}, rightEye = kHead + Vec2{0.14f, 0.02f};
    switch (feature) {
        case Feature::Glasses: {
            // Tinted lenses in the light tone at 45% alpha, laid before the frame so the rims
            // cover their edges.
            for (Vec2 e : {leftEye, rightEye})
                layers->push_back(
                    {[e](Vec2 p) { return circle(p, e, 0.105f); }, withAlpha(style.light, 0.45f)});
            layers->push_back(
                {[=](Vec2 p) {
                     float d = unite(ring(p, leftEye, 0.105f, 0.03f), ring(p, rightEye, 0.105f, 0.03f));
                     // The bridge: an arc of radius 0.06 pointing up, 0.9 radians either side, and
                     // the arms run from each rim's outer side to the face's edge at ±w.
                     d = unite(d, arc(p, kHead + Vec2{0, -0.02f}, 0.06f, kPi / 2, 0.9f, 0.025f));
                     d = unite(d, segment(p, leftEye + Vec2{-0.1f, 0.02f}, kHead + Vec2{-w, 0.05f}, 0.014f));
                     return unite(d,
                                  segment(p, rightEye + Vec2{0.1f, 0.02f}, kHead + Vec2{w, 0.05f}, 0.014f));
                 },
                 kNight});
            break;
        }
        case Feature::Beard: {
            layers->push_back({[w](Vec2 p) {
                                   float d = ellipse(p, kHead + Vec2{0, -0.2f}, {w + 0.03f, 0.4f});
                                   // Keeps the part below a V that rises 0.2 per unit of |x|: at x
                                   // = 0 the edge lies 0.07 below the head's middle, at x = 0.3 it
                                   // lies 0.01 below.
                                   d = intersect(d, p.y - (kHead.y - 0.07f) - 0.05f * std::fabs(p.x) * 4.0f);
                                   return subtract(d, ellipse(p, kHead + Vec2{0, -0.17f}, {0.11f, 0.045f}));
                               },
                               kNight});
            // The moustache, a curl either side of the middle.
            layers->push_back({[](Vec2 p) {
                                   return smoothUnite(ellipse(p, kHead + Vec2{-0.07f, -0.1f}, {0.1f, 0.035f}),
                                                      ellipse(p, kHead + Vec2{0.07f, -0.1f}, {0.1f, 0.035f}),
                                                      0.02f);
                               },
                               kNight});
            break;
        }
        case Feature::Hoops: {
            for (float side : {-1.0f, 1.0f}) {
                // Each hoop hangs at the face's edge below the ear; a wide night ring and a
                // thinner gold ring on the same circle give a gold hoop with a dark outline.
                const Vec2 c = kHead + Vec2{side * (w + 0.01f), -0.14f};
                layers->push_back({[c](Vec2 p) { return ring(p, c, 0.07f, 0.034f); }, kNight});
                layers->push_back({[c](Vec2 p) { return ring(p, c, 0.07f, 0.018f); }, kGold});
            }
            break;
        }
        case Feature::Headphones: {
            layers->push_back({[w](Vec2 p) {
                                   // The band reaches 1.45 radians either side of straight up,
                                   // just short of horizontal at π/2, and the cups sit at ±(w +
                                   // 0.04).
                                   return arc(p, kHead + Vec2{0, 0.02f}, w + 0.1f, kPi / 2, 1.45f, 0.065f);
                               },
                               kNight});
            for (float side : {-1.0f, 1.0f}) {
                const Vec2 c = kHead + Vec2{side * (w + 0.04f), 0.0f};
                layers->push_back({[c](Vec2 p) { return roundedBox(p, c, {0.085f, 0.15f}, 0.06f); }, kNight});
                layers->push_back({[c](Vec2 p) {
                                       return roundedBox(p, c, {0.03f, 0.09f}, 0.03f);
                                   },
                                   style.mid});
            }
            break;
        }
        case Feature::Cap: {
            layers->push_back(
                {[w](Vec2 p) {
                     // The crown is the top of an ellipse cut at 0.2, joined with a flat brim
                     // shifted 0.25 to the right.
                     const float crown =
                         intersect(ellipse(p, kHead + Vec2{0, 0.22f}, {w + 0.05f, 0.38f}), above(p, 0.2f));
                     return unite(crown, ellipse(p, kHead + Vec2{0.25f, 0.21f}, {0.38f, 0.055f}));
                 },
                 kNight});
            layers->push_back({[](Vec2 p) {
                                   return circle(p, kHead + Vec2{-0.06f, 0.42f}, 0.07f);
                               },
                               style.mid});
            layers->push_back({[](Vec2 p) {
                                   return arc(p, kHead + Vec2{0, 0.2f}, 0.4f, kPi / 2, 0.5f, 0.02f);
                               },
                               style.mid});
            break;
        }
    }
}

// Layers run back to front, because paintPortrait lays each over the ones before: halo, back hair,
// body, ears, face and its shading, eyes, brows, nose, mouth, front hair, feature.
std::vector<Layer> layersOf(const PortraitStyle& style) {
    const float w = halfWidth(style.face);
    const Shape face = faceShape(style.face);
    std::vector<Layer> layers, front;

    layers.push_back({[](Vec2 p) {
                          // The halo is the light tone taken 55% of the way to paper.
                          return circle(p, {0.0f, 0.05f}, 0.84f);
                      },
                      mix(style.light, kPaper, 0.55f)});
    std::vector<Layer> hairBack;
    addHair(style.hair, w, face, style.shadow, &hairBack, &front);
    layers.insert(layers.end(), hairBack.begin(), hairBack.end());

    // Shoulders, a stripe across the chest, the neck and the ears.
    const Shape shoulders = [](Vec2 p) { return ellipse(p, {0.0f, -1.1f}, {0.9f, 0.52f}); };
    layers.push_back({shoulders, kNight});
    layers.push_back(
        {[shoulders](Vec2 p) { return intersect(shoulders(p), std::fabs(p.y + 0.8f) - 0.045f); }, style.mid});
    layers.push_back({[](Vec2 p) {
                          return roundedBox(p, {0.0f, -0.46f}, {0.15f, 0.17f}, 0.06f);
                      },
                      style.shadow});
    // Light comes from the left: the left ear takes the mid tone and the right one the shadow
    // tone.
    layers.push_back({[w](Vec2 p) { return ellipse(p, kHead + Vec2{-w, 0.02f}, {0.07f, 0.1f}); }, style.mid});
    layers.push_back({[w](Vec2 p) {
                          return ellipse(p, kHead + Vec2{w, 0.02f}, {0.07f, 0.1f});
                      },
                      style.shadow});

    // The face in its mid tone, the side away from the light in shadow, a highlight on the lit cheek.
    layers.push_back({face, style.mid});
    layers.push_back({[face](Vec2 p) {
                          // edge - p.x is negative right of edge, so the face right of about x =
                          // 0.07 is shaded; the sine moves the boundary between 0.03 and 0.11 with
                          // height.
                          const float edge = 0.07f + 0.04f * std::sin((p.y - kHead.y) * 7.0f);
                          return intersect(face(p), edge - p.x);
                      },
                      style.shadow});
    layers.push_back({[](Vec2 p) {
                          return ellipse(p, kHead + Vec2{-0.2f, -0.08f}, {0.075f, 0.045f});
                      },
                      style.light});

    // Eyes (whites, pupils glancing left, catch lights), brows, nose and a smile.
    for (float side : {-1.0f, 1.0f}) {
        const Vec2 e = kHead + Vec2{side * 0.14f, 0.02f};
        // Only the eye whites get a tight box, e ± 0.1, so tiles away from the eyes reject them
        // without measuring.
        layers.push_back({[e](Vec2 p) {
                              return ellipse(p, e, {0.075f, 0.054f});
                          },
                          kPaper, e + Vec2{-0.1f, -0.1f}, e + Vec2{0.1f, 0.1f}});
        layers.push_back({[e](Vec2 p) { return circle(p, e + Vec2{-0.018f, -0.004f}, 0.036f); }, kNight});
        layers.push_back({[e](Vec2 p) { return circle(p, e + Vec2{-0.03f, 0.012f}, 0.011f); }, kPaper});
        layers.push_back(
            {[e, side](Vec2 p) {
                 // For either eye the brow's inner end sits 0.02 higher than its outer end.
                 return segment(p, e + Vec2{-side * 0.06f, 0.105f}, e + Vec2{side * 0.075f, 0.085f}, 0.018f);
             },
             kNight});
    }
    layers.push_back({[](Vec2 p) {
                          return segment(p, kHead + Vec2{0.0f, 0.0f}, kHead + Vec2{0.035f, -0.1f}, 0.02f);
                      },
                      style.shadow});
    layers.push_back({[](Vec2 p) {
                          // The mouth: an arc of radius 0.15 pointing down, 0.75 radians either
                          // side.
                          return arc(p, kHead + Vec2{0, -0.04f}, 0.15f, -kPi / 2, 0.75f, 0.03f);
                      },
                      kNight});

    layers.insert(layers.end(), front.begin(), front.end());
    addFeature(style.feature, w, style, &layers);
    return layers;
}

}  // namespace

// The portrait's shapes are in WideFrame units, while the name and bar are placed in canvas pixels
// over them.
Canvas paintPortrait(const PortraitStyle& style, const Font& font) {
    const std::vector<Layer> layers = layersOf(style);
    // The name at the top left over a bar of the person's colour; type measured in picture pixels.
    const DistanceField nameField = font.text(style.name, 64.0f, 12.0f, 3.0f);
    // The name's x scale is multiplied by the ratio of WideFrame's x and y pixels per unit, so its
    // letters keep their proportions however the frame is scaled across and down.
    const float aspect = WideFrame::kPixelsPerUnitX / WideFrame::kPixelsPerUnitY;
    const PlacedText name{&nameField, 0, 62.0f, 0.7f * aspect, 0.7f};
    const float nameLeft = 70.0f;
    // name exists only to measure the ink width; placed puts the ink's middle half that width
    // right of nameLeft, so the ink starts at x = 70 and ends at barRight.
    const PlacedText placed{&nameField, nameLeft + name.inkWidth() / 2, 62.0f, name.scaleX, name.scaleY};
    const float barRight = nameLeft + name.inkWidth();

    // Shapes are measured tile by tile: a shape whose distance from a tile's middle is well beyond the
    // tile's reach cannot touch any of its pixels and is left out there.
    const int tile = 16;
    // Half a tile's diagonal in frame units (8 pixels × √2), with 1.5 times room for the
    // approximate ellipse distances, plus a pixel for the soft edge, which reaches only half a
    // pixel outside.
    const float tileReach = 1.5f * 0.5f * tile * WideFrame::kPixel * 1.4143f + WideFrame::kPixel;
    std::vector<const Layer*> near;
    Canvas canvas(WideFrame::kWidth, WideFrame::kHeight, kPaper);
    for (int ty = 0; ty < canvas.height(); ty += tile) {
        for (int tx = 0; tx < canvas.width(); tx += tile) {
            const Vec2 middle =
                WideFrame::point((tx + tile * 0.5f) / canvas.width(), (ty + tile * 0.5f) / canvas.height());
            near.clear();
            for (const Layer& layer : layers) {
                // The box test is a cheap rejection, widened by tileReach, done before the shape
                // is measured.
                if (middle.x < layer.low.x - tileReach || middle.y < layer.low.y - tileReach ||
                    middle.x > layer.high.x + tileReach || middle.y > layer.high.y + tileReach)
                    continue;
                // near keeps the layers' order, so each pixel still paints back to front.
                if (layer.shape(middle) <= tileReach) near.push_back(&layer);
            }
            for (int y = ty; y < std::min(ty + tile, canvas.height()); ++y) {
                for (int x = tx; x < std::min(tx + tile, canvas.width()); ++x) {
                    const Vec2 p =
                        WideFrame::point((x + 0.5f) / canvas.width(), (y + 0.5f) / canvas.height());
                    Color c = kPaper;
                    for (const Layer* layer : near)
                        c = over(c, layer->color, coverage(layer->shape(p), WideFrame::kPixel));
                    const float px = x + 0.5f, py = y + 0.5f;
                    // A bar 10 pixels high centred at y = 100, from nameLeft to barRight; its
                    // distance is in canvas pixels, hence coverage over 1.0.
                    const float bar =
                        std::max(std::fabs(py - 100.0f) - 5.0f, std::max(nameLeft - px, px - barRight));
                    c = over(c, style.mid, coverage(bar, 1.0f));
                    // The name goes on last, over the bar, in the shadow tone.
                    c = over(c, style.shadow, coverage(placed.distance(px, py), 1.0f));
                    canvas.at(x, y) = c;
                }
            }
        }
    }
    return canvas;
}

}  // namespace texgen
