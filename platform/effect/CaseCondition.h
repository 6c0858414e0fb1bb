// The conditions that pick a pass's stage functions for a draw from the parameters' current values.
#pragma once

#include <string>

namespace platform::effect {

// A float parameter's first value against a number, or whether a matrix parameter is an orthographic
// projection: x, y and z of its w column within 1e-6 of 0, so that it leaves clip w alone. `Always` is a
// stage's last case.
struct CaseCondition {
    enum class Kind { Always, Compare, Orthographic } kind = Kind::Always;
    enum class Op { Less, LessEqual, Greater, GreaterEqual, Equal, NotEqual } op = Op::Less;
    std::string parameter;
    float value = 0;
    int line = 0;
};

// Whether the condition holds for the parameter's floats (`values`, `count` of them; a matrix row-major).
bool conditionHolds(const CaseCondition& condition, const float* values, size_t count);

}  // namespace platform::effect
