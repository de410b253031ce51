#pragma once
// Work shared among the machine's cores.

#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

inline int Nucleos()
{
    return int(std::clamp(std::thread::hardware_concurrency(), 1u, 16u));
}

// Consecutive runs [De, Ate) covering 0 .. n - 1, to be shared among the
// cores: a few per core, so that an uneven run does not keep the others
// waiting.
struct TTrechoParalelo {
    qsizetype De = 0;
    qsizetype Ate = 0;
};
inline std::vector<TTrechoParalelo> TrechosParalelos(qsizetype n)
{
    const qsizetype quantos = std::min<qsizetype>(n, qsizetype(Nucleos()) * 4);
    std::vector<TTrechoParalelo> trechos(static_cast<size_t>(quantos));
    for (qsizetype t = 0; t < quantos; ++t)
        trechos[size_t(t)] = {n * t / quantos, n * (t + 1) / quantos};
    return trechos;
}

// Runs tarefa(0) ... tarefa(n - 1) on the available cores, the calling thread
// among them, in the order of the indexes as each thread becomes free. The
// first error stops the tasks not yet started and is rethrown here.
template <class Tarefa>
void ExecutarEmParalelo(int n, const Tarefa& tarefa)
{
    std::atomic<int> proxima{0};
    std::mutex protecao;
    std::exception_ptr erro;
    const auto trabalhar = [&] {
        for (int i = proxima++; i < n; i = proxima++) {
            try {
                tarefa(i);
            } catch (...) {
                const std::lock_guard<std::mutex> trava(protecao);
                if (!erro)
                    erro = std::current_exception();
                proxima = n;
            }
        }
    };
    std::vector<std::thread> auxiliares;
    for (int k = 1; k < std::min(n, Nucleos()); ++k) {
        try {
            auxiliares.emplace_back(trabalhar);
        } catch (const std::system_error&) {
            break;  // no more threads: the ones running do the rest
        }
    }
    trabalhar();
    for (std::thread& t : auxiliares)
        t.join();
    if (erro)
        std::rethrow_exception(erro);
}

