// The limiter's gain: the minimum needed gain over the look-ahead window, a release towards unity, then a
// moving average over the same window. Every value averaged at a frame already covers that frame's need,
// so the average never lets a peak through, and the gain starts falling a window ahead of the peak.
#include "tools/musicgen/Limiter.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "tools/musicgen/Score.h"

namespace musicgen {

void limit(std::vector<float>& left, std::vector<float>& right, double ceiling) {
    const size_t n = left.size();
    const size_t window = kSampleRate / 200;  // 5 ms
    const double release = 1.0 - std::exp(-1.0 / (0.08 * kSampleRate));

    std::vector<double> need(n);
    for (size_t i = 0; i < n; ++i) {
        double peak = std::max(std::fabs(left[i]), std::fabs(right[i]));
        need[i] = peak > ceiling ? ceiling / peak : 1.0;
    }
    // Minimum of need[i .. i + window - 1], scanning backwards with a queue of candidates.
    std::vector<double> ahead(n);
    std::deque<size_t> candidates;
    for (size_t j = n; j-- > 0;) {
        while (!candidates.empty() && need[candidates.back()] >= need[j]) candidates.pop_back();
        candidates.push_back(j);
        while (candidates.front() >= j + window) candidates.pop_front();
        ahead[j] = need[candidates.front()];
    }
    double held = 1.0;
    for (size_t i = 0; i < n; ++i) {
        held = ahead[i] < held ? ahead[i] : held + (ahead[i] - held) * release;
        ahead[i] = held;
    }
    double sum = 0.0;
    for (size_t i = 0; i < n; ++i) {
        sum += ahead[i];
        if (i >= window) sum -= ahead[i - window];
        double gain = sum / double(std::min(i + 1, window));
        // Rounding in the running sum must not let a sample through.
        float limit = float(ceiling);
        left[i] = std::clamp(float(left[i] * gain), -limit, limit);
        right[i] = std::clamp(float(right[i] * gain), -limit, limit);
    }
}

}  // namespace musicgen
