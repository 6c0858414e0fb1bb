// Summaries of per-frame times: median, 95th percentile and worst, and the least.
#pragma once

#include <algorithm>
#include <vector>

namespace bench {

struct Summary {
    double median = 0.0;
    double p95 = 0.0;
    double worst = 0.0;
    double least = 0.0;
};

// Nearest-rank percentiles of `values` (any order); zeros for none.
inline Summary summarize(std::vector<double> values) {
    Summary s;
    if (values.empty()) return s;
    std::sort(values.begin(), values.end());
    auto rank = [&](double fraction) {
        size_t index = size_t(fraction * double(values.size()) + 0.999999);
        return values[std::min(values.size(), std::max<size_t>(index, 1)) - 1];
    };
    s.median = rank(0.5);
    s.p95 = rank(0.95);
    s.worst = values.back();
    s.least = values.front();
    return s;
}

}  // namespace bench
