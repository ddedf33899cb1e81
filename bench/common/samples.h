/*
 * Collects measured values in arrival order and answers percentiles from a sorted copy, so adding
 * and asking may alternate freely.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

// Measured times (or rates) of one figure; order statistics on demand.
class Samples
{
public:
    void add(double value) { values.push_back(value); }
    bool empty() const { return values.empty(); }
    std::size_t size() const { return values.size(); }

    // Nearest-rank percentile, p in [0, 100].
    double percentile(double p) const
    {
        if (values.empty())
            return 0;
        std::vector<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        // With 10 values, p = 99 gives rank 10 and index 9; p = 0 gives rank 0, held at index 0.
        const double rank = std::ceil(p / 100.0 * double(sorted.size()));
        const std::size_t at = rank < 1 ? 0 : std::size_t(rank) - 1;
        return sorted[std::min(at, sorted.size() - 1)];
    }
    double median() const { return percentile(50); }

private:
    std::vector<double> values;
};
