#pragma once
// Deterministic generator for the benchmarks' data (splitmix64: the same
// values on every platform).

#include <cmath>
#include <cstddef>
#include <cstdint>

class TAleatorio {
public:
    explicit TAleatorio(std::uint64_t semente) : FEstado(semente) {}

    std::uint64_t Proximo()
    {
        std::uint64_t z = (FEstado += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [a, b].
    int Entre(int a, int b) { return a + int(Proximo() % std::uint64_t(b - a + 1)); }
    bool Chance(int porCento) { return Entre(1, 100) <= porCento; }
    template <class T, std::size_t N>
    const T& Um(const T (&lista)[N]) { return lista[Proximo() % N]; }
    // A value in [minimo, maximo) with the given number of decimals.
    double Valor(double minimo, double maximo, int decimais)
    {
        const double escala = std::pow(10.0, decimais);
        const double bruto = minimo + (maximo - minimo) * double(Proximo() >> 11) / double(1ull << 53);
        return std::round(bruto * escala) / escala;
    }

private:
    std::uint64_t FEstado;
};
