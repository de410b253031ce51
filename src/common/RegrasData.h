#pragma once
// Rules of the date combo (TwwDBComboDlgData) and of its calendar popup, as
// pure functions: which typed characters go in, the layout of the text after
// each key with its automatic "/", the reading of a typed date with today's
// defaults, the checks on leaving with their messages and the weekend
// question. Dates are laid out day/month/year; the date written back follows
// the regional short date format (common/ConfiguracaoRegional.h).

#include <QChar>
#include <QDate>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>

// Maximum length of the combo's text.
inline constexpr int TamanhoTextoData = 10;

// Typed characters the combo takes: digits, Backspace, Ctrl+C, Ctrl+V,
// Ctrl+X and Esc.
bool CaractereAceitoNaData(QChar caractere);

// Whether "/" is appended before a digit is typed: the text has 2 or 5
// characters and nothing is selected.
bool BarraAntesDoDigito(const QString& texto, bool haSelecao);

struct TTextoComCursor {
    QString Texto;
    int Cursor = 0;
    bool operator==(const TTextoComCursor&) const = default;
};

// The layout after a key that changed the text (the caller skips it for a
// text of exactly 10 characters): the slashes removed, the rest cut to 8
// characters, "/" after the second and the fourth when more follow. The caret
// keeps the number of characters before it.
TTextoComCursor ReorganizarData(const QString& texto, int cursor);

// Reads a typed date: slashes removed; a text of neither 6 nor 8 or more
// characters is padded with blanks to 8; day = characters 1-2, month 3-4,
// year 5-8; an empty or zero part takes today's. Invalid QDate when the parts
// are not numbers or make no date.
QDate LerData(const QString& texto, const QDate& hoje);

enum class TSituacaoData {
    Aceita,     // a date with a four-digit year
    Invalida,   // " não é uma data válida."
    AnoCurto    // the year is below 1000
};

struct TConferenciaData {
    TSituacaoData Situacao = TSituacaoData::Invalida;
    QString Texto;  // the text to show: replaced by the regional date when it was not 10 long
    QDate Data;     // valid for Aceita and AnoCurto
};

// Reads and checks a non-empty text without showing anything.
TConferenciaData ConferirTextoData(const QString& texto, const QDate& hoje);

// The checks on leaving, with their messages: `texto` is replaced as
// ConferirTextoData says; false when the date is refused. With
// `perguntarFimDeSemana`, a Saturday or a Sunday asks the weekend question
// and "Não" refuses the date.
// mostrar, when given, receives the laid-out text before any message, so the
// box shows the full date the message speaks of.
bool ConferirData(QString& texto, const QDate& hoje, bool perguntarFimDeSemana,
                  const std::function<void(const QString&)>& mostrar = {});

// The weekend question for a Saturday or a Sunday; true when the date is
// kept (a weekday, or any answer but "Não").
bool ConfirmarFimDeSemana(const QDate& data);

// The day kept when the calendar's month or year changes: at most the last
// day of that month.
int DiaValidoNoMes(int dia, int mes, int ano);

// Where the calendar popup opens (top-left corner, screen coordinates): just
// below the combo's left edge; above it when there is no room below; moved
// left when there is no room at the right of the screen.
QPoint PosicaoCalendario(const QRect& combo, const QSize& popup, const QRect& tela);
