// Colour ramps: colours placed at positions from 0 to 1, blended in between.
#pragma once

#include <initializer_list>
#include <vector>

#include "tools/texgen/Color.h"

namespace texgen {

class Ramp {
  public:
    struct Stop {
        float at;
        Color color;
    };
    // Stops in increasing order of position.
    Ramp(std::initializer_list<Stop> stops) : stops_(stops) {}

    // The colour at t, blended linearly between the stops around it; before the first stop the first
    // colour, after the last the last.
    Color at(float t) const;

    // The mean colour over t ± radius: the ramp with its corners rounded, so that no stop shows as a
    // crease or a flat band across a large gradient.
    Color smooth(float t, float radius) const;

  private:
    std::vector<Stop> stops_;
};

}  // namespace texgen
