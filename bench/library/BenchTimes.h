#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

// The timing of the benchmark tools that run on the main thread.
namespace BenchTimes {

inline double milliseconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace BenchTimes
