#pragma once
// TMyCalendar: the date combo's calendar popup. A borderless box with a month
// list ("Janeiro" to "Dezembro"), a year box (1900 to 2050), a month calendar
// whose weeks start on Sunday, a small default OK button and a Cancel button.
// Changing the month or the year keeps the chosen day within the month; a
// double-click on a day is OK.

#include <QDate>
#include <QDialog>

#include <functional>

class QCalendarWidget;
class QComboBox;
class QPushButton;
class QSpinBox;

class TMyCalendar : public QDialog {
    Q_OBJECT
public:
    static constexpr int AnoMinimo = 1900;
    static constexpr int AnoMaximo = 2050;

    explicit TMyCalendar(QWidget* pai = nullptr);

    // The chosen date, kept within 1900-2050.
    void SetData(const QDate& data);
    QDate Data() const { return FData; }

    // Asked on OK with the chosen date; false keeps the popup open.
    std::function<bool(const QDate&)> AoConfirmar;

    QComboBox* Meses() const { return FMeses; }
    QSpinBox* Ano() const { return FAno; }
    QCalendarWidget* Calendario() const { return FCalendario; }
    QPushButton* BotaoOk() const { return FOk; }
    QPushButton* BotaoCancelar() const { return FCancelar; }

private:
    void MesOuAnoMudou();
    void Confirmar();

    QDate FData;
    QComboBox* FMeses;
    QSpinBox* FAno;
    QCalendarWidget* FCalendario;
    QPushButton* FOk;
    QPushButton* FCancelar;
    bool FSincronizando = false;
};
