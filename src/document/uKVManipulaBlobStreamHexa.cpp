#include "document/uKVManipulaBlobStreamHexa.h"

#include "common/Excecoes.h"

#include <array>

namespace {

[[noreturn]] void FalhaHexa()
{
    throw EConversao(QStringLiteral("Ocorreu um erro ao converter um Inteiro para Hexadecimal"));
}

// Digit values of the ASCII range; -1 for anything that is not a digit.
constexpr std::array<signed char, 128> TabelaDigitos = [] {
    std::array<signed char, 128> t{};
    for (auto& v : t)
        v = -1;
    for (int c = '0'; c <= '9'; ++c)
        t[c] = static_cast<signed char>(c - '0');
    for (int c = 'A'; c <= 'F'; ++c)
        t[c] = static_cast<signed char>(c - 'A' + 10);
    for (int c = 'a'; c <= 'f'; ++c)
        t[c] = static_cast<signed char>(c - 'a' + 10);
    return t;
}();

inline int ValorDigito(QChar c)
{
    const char16_t u = c.unicode();
    const int v = u < TabelaDigitos.size() ? TabelaDigitos[u] : -1;
    if (v < 0)
        FalhaHexa();
    return v;
}

} // namespace

int HexaParaInteiro(QStringView digitos)
{
    // Meant for a pair or a single digit; longer runs wrap like 32-bit
    // unsigned arithmetic instead of overflowing.
    quint32 valor = 0;
    for (QChar c : digitos)
        valor = valor * 16 + quint32(ValorDigito(c));
    return static_cast<int>(valor);
}

QByteArray HexaParaStream(const QString& texto)
{
    const qsizetype pares = texto.size() / 2;
    QByteArray bytes(pares, Qt::Uninitialized);
    const QChar* origem = texto.constData();
    char* destino = bytes.data();
    for (qsizetype k = 0; k < pares; ++k, origem += 2)
        destino[k] = static_cast<char>(ValorDigito(origem[0]) * 16 + ValorDigito(origem[1]));
    // An odd last digit is checked but adds no byte.
    if (texto.size() % 2)
        ValorDigito(*origem);
    return bytes;
}
