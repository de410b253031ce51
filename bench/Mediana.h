#pragma once
// Median wall-clock time, in milliseconds, of repeated runs of f.

#include <algorithm>
#include <chrono>
#include <vector>

template <class F>
double Mediana(int repeticoes, F&& f)
{
    std::vector<double> tempos;
    for (int i = 0; i < repeticoes; ++i) {
        const auto inicio = std::chrono::steady_clock::now();
        f();
        tempos.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio).count());
    }
    std::sort(tempos.begin(), tempos.end());
    return tempos[tempos.size() / 2];
}
