/*
 * The date combo's rules and its checks on leaving. CaractereAceitoNaData and BarraAntesDoDigito
 * filter typing, and ReorganizarData lays the text out again after each key. LerData reads a date
 * and fills blank parts from the given today. ConferirTextoData classifies the result without
 * showing anything, and ConferirData adds the ExibeMensagem errors and then the weekend question.
 * DiaValidoNoMes and PosicaoCalendario serve the calendar popup.
 */
#include "common/RegrasData.h"

#include "common/ConfiguracaoRegional.h"
#include "common/ExibeMensagens.h"

#include <algorithm>

namespace {

const QString TituloAtencao = QStringLiteral("Atenção");

QString SemBarras(const QString& texto)
{
    QString resultado = texto;
    resultado.remove(u'/');
    return resultado;
}

// A part of a typed date: blank or zero takes `padrao`; 0 when it is no number.
int ParteDaData(const QString& parte, int padrao)
{
    // Examples: " 5" gives 5, "00" or blank gives padrao, and "1a" gives 0, which LerData takes as
    // failure.
    const QString t = parte.trimmed();
    if (t.isEmpty())
        return padrao;
    for (QChar c : t)
        if (c < u'0' || c > u'9')
            return 0;
    const int valor = t.toInt();
    return valor == 0 ? padrao : valor;
}

} // namespace

bool CaractereAceitoNaData(QChar caractere)
{
    switch (caractere.unicode()) {
    case 3:   // Ctrl+C
    case 8:   // Backspace
    case 22:  // Ctrl+V
    case 24:  // Ctrl+X
    case 27:  // Esc
        return true;
    default: return caractere >= u'0' && caractere <= u'9';
    }
}

bool BarraAntesDoDigito(const QString& texto, bool haSelecao)
{
    return !haSelecao && (texto.size() == 2 || texto.size() == 5);
}

TTextoComCursor ReorganizarData(const QString& texto, int cursor)
{
    // Counts only the digits before the caret, so the caret stays among the same digits once the
    // slashes move.
    const int antes = int(SemBarras(texto.left(std::clamp(cursor, 0, int(texto.size())))).size());
    const QString partes = SemBarras(texto).left(8);
    QString novo;
    for (qsizetype i = 0; i < partes.size(); ++i) {
        if (i == 2 || i == 4)
            novo += u'/';
        novo += partes[i];
    }
    const int k = std::min(antes, int(partes.size()));
    // The caret is the digit count plus one for each slash before it. Example: "120520" with the
    // caret at 6 gives "12/05/20" and 6 + 1 + 1 = 8.
    return {novo, k + (k > 2 ? 1 : 0) + (k > 4 ? 1 : 0)};
}

QDate LerData(const QString& texto, const QDate& hoje)
{
    QString s = SemBarras(texto);
    // Example: "1205" is padded to "1205    ", so the blank year takes today's. A 6-character text
    // is not padded and its two year digits give a year below 1000.
    if (s.size() != 6 && s.size() < 8)
        s = s.leftJustified(8, u' ');
    const int dia = ParteDaData(s.mid(0, 2), hoje.day());
    const int mes = ParteDaData(s.mid(2, 2), hoje.month());
    const int ano = ParteDaData(s.mid(4, 4), hoje.year());
    // A part that is no number fails here. Parts that make no calendar date, such as 31 with month
    // 2, give an invalid QDate from the constructor.
    if (dia == 0 || mes == 0 || ano == 0)
        return {};
    return QDate(ano, mes, dia);
}

TConferenciaData ConferirTextoData(const QString& texto, const QDate& hoje)
{
    TConferenciaData c;
    c.Texto = texto;
    c.Data = LerData(texto, hoje);
    if (!c.Data.isValid()) {
        c.Situacao = TSituacaoData::Invalida;
        return c;
    }
    if (texto.size() != TamanhoTextoData) {
        // Example: "1205" with today in 2024 is rewritten in the regional short format. If that
        // format does not come out 10 characters long, the date is refused.
        c.Texto = c.Data.toString(ConfiguracaoRegional().FormatoDataCurta);
        if (c.Texto.size() != TamanhoTextoData) {
            c.Situacao = TSituacaoData::Invalida;
            return c;
        }
    }
    c.Situacao = c.Data.year() < 1000 ? TSituacaoData::AnoCurto : TSituacaoData::Aceita;
    return c;
}

bool ConferirData(QString& texto, const QDate& hoje, bool perguntarFimDeSemana,
                  const std::function<void(const QString&)>& mostrar)
{
    // A blank combo is accepted unchanged and holds no date.
    if (texto.trimmed().isEmpty())
        return true;
    const TConferenciaData c = ConferirTextoData(texto, hoje);
    // The laid-out text replaces the caller's text and is shown before any message, whatever the
    // outcome.
    texto = c.Texto;
    if (mostrar)
        mostrar(texto);
    switch (c.Situacao) {
    case TSituacaoData::Invalida:
        ExibeMensagem(tmErro, TituloAtencao, c.Texto + QStringLiteral(" não é uma data válida."), bmContinuar);
        return false;
    case TSituacaoData::AnoCurto:
        ExibeMensagem(tmErro, TituloAtencao,
                      QStringLiteral("A data informada não é válida, pois o ano deve possuir 4 dígitos."),
                      bmContinuar);
        return false;
    case TSituacaoData::Aceita: break;
    }
    // The weekend question comes only after the date was accepted.
    return !perguntarFimDeSemana || ConfirmarFimDeSemana(c.Data);
}

bool ConfirmarFimDeSemana(const QDate& data)
{
    // Qt numbers the weekdays from 1 (Monday) to 7, so 6 is Saturday and 7 is Sunday.
    const int diaSemana = data.dayOfWeek();
    if (diaSemana != 6 && diaSemana != 7)
        return true;
    const QString dia = diaSemana == 6 ? QStringLiteral("sábado") : QStringLiteral("domingo");
    const QString texto =
        QStringLiteral("O dia escolhido não é um dia útil (") + dia + QStringLiteral(").\r\rDeseja continuar?");
    // Any answer other than mrNao keeps the date.
    return ExibeMensagem(tmPergunta, TituloAtencao, texto, bmSim | bmNao) != mrNao;
}

int DiaValidoNoMes(int dia, int mes, int ano)
{
    // The real calendar: 1900 is not a leap year although divisible by 4.
    const int ultimo = QDate(ano, mes, 1).daysInMonth();
    // Example: day 31 in February 2024 gives 29. An invalid month gives 0 days, which the max
    // raises to 1.
    return std::clamp(dia, 1, std::max(ultimo, 1));
}

QPoint PosicaoCalendario(const QRect& combo, const QSize& popup, const QRect& tela)
{
    int x = combo.left();
    // QRect's bottom() is the last row inside, so bottom() + 1 is the first row below the combo.
    int y = combo.bottom() + 1;
    // Example: combo bottom 700, popup height 200, screen bottom 767: 901 > 768, so the popup
    // opens above the combo.
    if (y + popup.height() > tela.bottom() + 1)
        y = combo.top() - popup.height();
    if (x + popup.width() > tela.right() + 1)
        x = tela.right() + 1 - popup.width();
    // A popup larger than the screen is kept at the screen's left and top edges.
    return {std::max(x, tela.left()), std::max(y, tela.top())};
}
