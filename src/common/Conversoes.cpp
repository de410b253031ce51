#include "common/Conversoes.h"

#include "common/ConfiguracaoRegional.h"

#include <QDateTime>
#include <cmath>
#include <limits>

namespace {

[[noreturn]] void FalhaInteiro(const QString& texto)
{
    throw EConversao(QStringLiteral("'%1' é um valor inteiro inválido").arg(texto));
}

} // namespace

qint32 TextoParaInteiro(const QString& texto)
{
    qsizetype i = 0;
    while (i < texto.size() && texto.at(i) == u' ')
        ++i;
    bool negativo = false;
    if (i < texto.size() && (texto.at(i) == u'-' || texto.at(i) == u'+')) {
        negativo = texto.at(i) == u'-';
        ++i;
    }
    if (i == texto.size())
        FalhaInteiro(texto);
    qint64 valor = 0;
    for (; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (c < u'0' || c > u'9')
            FalhaInteiro(texto);
        valor = valor * 10 + (c.unicode() - u'0');
        if (valor > qint64(1) << 31)
            FalhaInteiro(texto);
    }
    if (negativo)
        valor = -valor;
    if (valor > std::numeric_limits<qint32>::max())
        FalhaInteiro(texto);
    return static_cast<qint32>(valor);
}

QString InteiroParaTexto(qint64 valor)
{
    return QString::number(valor);
}

QString BooleanoParaTexto(bool valor)
{
    return valor ? QStringLiteral("-1") : QStringLiteral("0");
}

namespace {
const QDate DiaZero(1899, 12, 30);
constexpr qint64 MsPorDia = 24 * 60 * 60 * 1000;
} // namespace

QDateTime DataHoraParaQDateTime(double valor)
{
    // The integral part counts days; the fraction is the time of day, also
    // for negative values (-1.25 is 29/12/1899 06:00).
    const double dias = std::trunc(valor);
    const qint64 ms = qRound64(std::fabs(valor - dias) * MsPorDia);
    return QDateTime(DiaZero.addDays(qint64(dias)), QTime(0, 0)).addMSecs(ms);
}

double QDateTimeParaDataHora(const QDateTime& dataHora)
{
    const double dias = double(DiaZero.daysTo(dataHora.date()));
    const double fracao = double(dataHora.time().msecsSinceStartOfDay()) / MsPorDia;
    return dias >= 0 ? dias + fracao : dias - fracao;
}
