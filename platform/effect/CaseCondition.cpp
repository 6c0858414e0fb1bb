// Tests a case condition on a parameter's current value.
#include "platform/effect/CaseCondition.h"

#include <cmath>

namespace platform::effect {

bool conditionHolds(const CaseCondition& condition, const float* values, size_t count) {
    using Op = CaseCondition::Op;
    switch (condition.kind) {
        case CaseCondition::Kind::Always:
            return true;
        // Fewer than 16 floats never count as orthographic. The sum of the three absolute values
        // must stay below 1e-6, so a projection that puts 1 in any of these places fails.
        case CaseCondition::Kind::Orthographic:
            // Row-major: the w column is elements 3, 7, 11 and 15.
            return count >= 16 && std::fabs(values[3]) + std::fabs(values[7]) + std::fabs(values[11]) < 1e-6f;
        case CaseCondition::Kind::Compare:
            break;
    }
    // An empty parameter never satisfies a comparison, whatever the operator.
    if (count == 0) return false;
    float v = values[0];
    switch (condition.op) {
        case Op::Less:
            return v < condition.value;
        case Op::LessEqual:
            return v <= condition.value;
        case Op::Greater:
            return v > condition.value;
        case Op::GreaterEqual:
            return v >= condition.value;
        case Op::Equal:
            // This is an exact float comparison: a value that differs from the number only by
            // rounding does not match.
            return v == condition.value;
        case Op::NotEqual:
            return v != condition.value;
    }
    // This is reached only when `op` holds a value outside the enum.
    return false;
}

}  // namespace platform::effect
