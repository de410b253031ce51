/*
 * Builds the borderless date dialog and keeps three views of one date in step: the month list, the
 * year box and the calendar. SetData is the only place FData changes; it clamps the date and
 * pushes it into all three widgets while FSincronizando is set, so the change signals that this
 * causes do not feed back. The month list and the year box report back through MesOuAnoMudou and a
 * calendar click through the selectionChanged handler. OK or a double-click goes through
 * Confirmar, which lets AoConfirmar veto accept().
 */
#include "common/ui/Calend.h"

#include "common/RegrasData.h"
#include "common/uFuncoes.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

TMyCalendar::TMyCalendar(QWidget* pai)
    : QDialog(pai, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("MyCalendar"));
    setWindowTitle(QStringLiteral("Selecione uma data"));
    setModal(true);

    auto* moldura = new QFrame(this);
    moldura->setFrameShape(QFrame::Panel);
    moldura->setFrameShadow(QFrame::Raised);
    auto* externo = new QVBoxLayout(this);
    externo->setContentsMargins(0, 0, 0, 0);
    externo->addWidget(moldura);

    FMeses = new QComboBox(moldura);
    FMeses->setObjectName(QStringLiteral("cbMes"));
    // Index i of the list is month i+1; SetData and MesOuAnoMudou rely on this.
    for (quint16 mes = 1; mes <= 12; ++mes)
        FMeses->addItem(NomeMes(mes));
    FAno = new QSpinBox(moldura);
    FAno->setObjectName(QStringLiteral("edAno"));
    FAno->setRange(AnoMinimo, AnoMaximo);

    FOk = new QPushButton(QStringLiteral("OK"), moldura);
    FOk->setObjectName(QStringLiteral("btOk"));
    FOk->setDefault(true);
    FOk->setAutoDefault(true);
    FOk->setFixedWidth(32);
    FCancelar = new QPushButton(QStringLiteral("Cancelar"), moldura);
    FCancelar->setObjectName(QStringLiteral("btCancelar"));
    FCancelar->setAutoDefault(false);

    FCalendario = new QCalendarWidget(moldura);
    FCalendario->setObjectName(QStringLiteral("Calendario"));
    // Only the names of the days; dates follow the regional settings elsewhere.
    FCalendario->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    FCalendario->setFirstDayOfWeek(Qt::Sunday);
    FCalendario->setNavigationBarVisible(false);
    FCalendario->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    FCalendario->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    // The same bounds as the year box and the clamp in SetData, so the calendar cannot select
    // outside them.
    FCalendario->setDateRange(QDate(AnoMinimo, 1, 1), QDate(AnoMaximo, 12, 31));

    auto* topo = new QHBoxLayout;
    topo->setSpacing(4);
    topo->addWidget(FMeses, 1);
    topo->addWidget(FAno);
    topo->addWidget(FOk);
    topo->addWidget(FCancelar);
    auto* interno = new QVBoxLayout(moldura);
    interno->setContentsMargins(4, 4, 4, 4);
    interno->setSpacing(4);
    interno->addLayout(topo);
    interno->addWidget(FCalendario);

    connect(FMeses, &QComboBox::currentIndexChanged, this, &TMyCalendar::MesOuAnoMudou);
    connect(FAno, &QSpinBox::valueChanged, this, &TMyCalendar::MesOuAnoMudou);
    // Selection changes made by SetData itself are ignored through FSincronizando.
    connect(FCalendario, &QCalendarWidget::selectionChanged, this, [this] {
        if (!FSincronizando)
            SetData(FCalendario->selectedDate());
    });
    // Activating a day takes that day and confirms at once, the same as OK.
    connect(FCalendario, &QCalendarWidget::activated, this, [this](const QDate& data) {
        SetData(data);
        Confirmar();
    });
    connect(FOk, &QPushButton::clicked, this, &TMyCalendar::Confirmar);
    connect(FCancelar, &QPushButton::clicked, this, &QDialog::reject);

    SetData(QDate::currentDate());
    FCalendario->setFocus();
}

void TMyCalendar::SetData(const QDate& data)
{
    // An invalid date falls back to today, then the clamp applies: a year before 1900 becomes the
    // first day of 1900, and a year after 2050 becomes the last day of 2050.
    QDate d = data.isValid() ? data : QDate::currentDate();
    d = std::clamp(d, QDate(AnoMinimo, 1, 1), QDate(AnoMaximo, 12, 31));
    FData = d;
    // The guard is set before the widgets are touched, because each setter below may emit a signal
    // that would otherwise reenter SetData or MesOuAnoMudou with half-updated widgets.
    FSincronizando = true;
    FMeses->setCurrentIndex(d.month() - 1);
    FAno->setValue(d.year());
    FCalendario->setSelectedDate(d);
    // The shown page follows the selection by hand, since the navigation bar is hidden.
    FCalendario->setCurrentPage(d.year(), d.month());
    FSincronizando = false;
}

void TMyCalendar::MesOuAnoMudou()
{
    if (FSincronizando)
        return;
    const int mes = FMeses->currentIndex() + 1;
    const int ano = FAno->value();
    // DiaValidoNoMes fits the current day into the new month and year; the resulting date then
    // resyncs all three widgets.
    SetData(QDate(ano, mes, DiaValidoNoMes(FData.day(), mes, ano)));
}

void TMyCalendar::Confirmar()
{
    // Without AoConfirmar the date is accepted as it is; a false answer leaves the dialog open.
    if (AoConfirmar && !AoConfirmar(FData))
        return;
    accept();
}
