/*
 * Date edit bound to a field, with a button that opens TMyCalendar. Typing goes through the
 * TEdicaoVinculada hooks: AceitarTecla filters keys, AntesDeDigitar appends a slash when
 * BarraAntesDoDigito asks for one, and AposMudanca reshapes a partial text with ReorganizarData.
 * FAceita records whether the current text has already passed ConferirSaida or came from the
 * field, so leaving again does not repeat the check and its messages. GravarNoCampo stores the
 * date read from the text as a day count, or the text itself when no date can be stored.
 */
#include "common/ui/ComboData.h"

#include "common/ConfiguracaoRegional.h"
#include "common/RegrasData.h"
#include "common/uMemoryTable.h"
#include "common/ui/Calend.h"
#include "common/ui/zelSpeedBt.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

namespace {

constexpr int LarguraBotao = 18;

// The button's glyph: a small calendar leaf.
QIcon IconeCalendario()
{
    QPixmap folha(12, 12);
    folha.fill(Qt::transparent);
    QPainter p(&folha);
    p.setPen(QColor(64, 64, 64));
    p.setBrush(Qt::white);
    p.drawRect(0, 1, 11, 10);
    p.fillRect(1, 2, 10, 2, QColor(160, 32, 32));
    p.setPen(QColor(64, 64, 64));
    for (int linha = 0; linha < 3; ++linha)
        for (int coluna = 0; coluna < 4; ++coluna)
            p.drawPoint(2 + coluna * 2 + (coluna > 1 ? 1 : 0), 5 + linha * 2);
    return QIcon(folha);
}

// Whole days from the origin above, as handed to SetAsDateTime: the day after the origin gives 1,
// the day before gives -1.
double DiasDesde1899(const QDate& data)
{
    return double(QDate(1899, 12, 30).daysTo(data));
}

} // namespace

TwwDBComboDlgData::TwwDBComboDlgData(QWidget* pai)
    : TEdicaoVinculada(pai)
{
    setMaxLength(TamanhoTextoData);
    FBotao = new TzelSpeedButton(this);
    FBotao->setObjectName(QStringLiteral("btCalendario"));
    FBotao->setIcon(IconeCalendario());
    FBotao->setCursor(Qt::ArrowCursor);
    // A right margin as wide as the button, so the text never runs under it.
    setTextMargins(0, 0, LarguraBotao, 0);
    connect(FBotao, &TzelSpeedButton::Clicado, this, &TwwDBComboDlgData::AbrirCalendario);
    resize(width(), 21);
}

QSize TwwDBComboDlgData::sizeHint() const
{
    return {TEdicaoVinculada::sizeHint().width(), 21};
}

int TwwDBComboDlgData::LimiteTexto() const
{
    return TamanhoTextoData;
}

void TwwDBComboDlgData::resizeEvent(QResizeEvent* e)
{
    TEdicaoVinculada::resizeEvent(e);
    // The button sits at the right, 1 pixel in from the edges, and is set again on every resize.
    FBotao->setGeometry(width() - LarguraBotao - 1, 1, LarguraBotao, height() - 2);
}

bool TwwDBComboDlgData::AceitarTecla(QChar caractere)
{
    // QChar(13) is let through so that Enter is not refused as a date character.
    return caractere == QChar(13) || CaractereAceitoNaData(caractere);
}

void TwwDBComboDlgData::AntesDeDigitar(QChar caractere)
{
    if (!caractere.isDigit() || !BarraAntesDoDigito(text(), hasSelectedText()))
        return;
    const bool noFim = cursorPosition() == text().size();
    const int cursor = cursorPosition();
    // The slash goes at the end of the text. The cursor follows it only if it was already at the
    // end; otherwise it stays where it was.
    setText(text() + u'/');
    setCursorPosition(noFim ? int(text().size()) : cursor);
}

void TwwDBComboDlgData::AposMudanca(const QString& textoAntes, QKeyEvent* tecla)
{
    // No real change, or a Tab, leaves both the text and its accepted state alone.
    if (text() == textoAntes || (tecla && tecla->key() == Qt::Key_Tab))
        return;
    // Any other change means the text must be checked again on leaving.
    FAceita = false;
    // A full-length text is left as typed.
    if (text().size() == TamanhoTextoData)
        return;
    const TTextoComCursor novo = ReorganizarData(text(), cursorPosition());
    // Rewrites only when the text or the cursor actually differs.
    if (novo.Texto != text() || novo.Cursor != cursorPosition())
        DefinirTextoDigitado(novo.Texto, novo.Cursor);
}

bool TwwDBComboDlgData::ConferirSaida()
{
    // A text already checked, or a blank one, leaves without another check or message.
    if (FAceita || text().trimmed().isEmpty())
        return true;
    QString texto = text();
    // The weekend question applies only when it is enabled and the row is in edit; the callback
    // puts a completed text into the edit while ConferirData works.
    const bool aceita = ConferirData(texto, QDate::currentDate(), FAvisarFinalDeSemana && CampoEmEdicao(),
                                     [this](const QString& completo) {
                                         if (completo != text())
                                             DefinirTextoDigitado(completo, int(completo.size()));
                                     });
    // Whatever ConferirData left in texto is shown, even when the date is refused.
    if (texto != text())
        DefinirTextoDigitado(texto, int(texto.size()));
    if (!aceita) {
        QApplication::beep();
        // FAceita stays false, so the next exit checks again.
        return false;
    }
    FAceita = true;
    return true;
}

void TwwDBComboDlgData::GravarNoCampo(TCampo& campo)
{
    const QString texto = text().trimmed();
    if (texto.isEmpty()) {
        campo.Clear();
        return;
    }
    // The date read, not the text: the text is laid out day/month/year
    // whatever the regional order.
    const QDate data = LerData(texto, QDate::currentDate());
    // Only date and date-time fields get the day number; any other field type, or a text that
    // LerData cannot read, is stored as text.
    if (data.isValid() && (campo.DataType() == TTipoCampo::Data || campo.DataType() == TTipoCampo::DataHora))
        campo.SetAsDateTime(DiasDesde1899(data));
    else
        campo.SetText(texto);
}

bool TwwDBComboDlgData::GravarParaBotao()
{
    // Outside edit mode there is nothing to store, so the button may go ahead.
    if (!CampoEmEdicao())
        return true;
    // The text must pass the exit check before Gravar; a refusal stops the button.
    return ConferirSaida() && Gravar();
}

void TwwDBComboDlgData::keyPressEvent(QKeyEvent* e)
{
    // F4 and Alt+Down act as a click on the button and are not passed on to the edit.
    if (e->key() == Qt::Key_F4 || (e->key() == Qt::Key_Down && (e->modifiers() & Qt::AltModifier))) {
        e->accept();
        FBotao->click();
        return;
    }
    TEdicaoVinculada::keyPressEvent(e);
}

void TwwDBComboDlgData::AbrirCalendario()
{
    if (isReadOnly()) {
        QApplication::beep();
        return;
    }
    // Focus is asked for first; if the control that had it still holds it afterwards, the popup is
    // not opened.
    if (!hasFocus()) {
        QWidget* antes = QApplication::focusWidget();
        setFocus(Qt::MouseFocusReason);
        if (antes && QApplication::focusWidget() == antes)
            return;  // the control that had the focus kept it
    }

    const QDate hoje = QDate::currentDate();
    const TConferenciaData atual = ConferirTextoData(text(), hoje);
    TMyCalendar calendario(this);
    // Opens on the date in the edit when that date is accepted, otherwise on today.
    calendario.SetData(atual.Situacao == TSituacaoData::Aceita ? atual.Data : hoje);
    // Kept to restore the edit after Cancel, after a weekend refusal, or when PermitirMudanca
    // refuses; it is captured by reference, which holds because the dialog is local to this call.
    const QString textoAntes = text();
    // Runs on OK or on a double-click. It writes the date in the short regional format, reshaped
    // by ReorganizarData when that is not 10 characters long, and then may ask the weekend
    // question; false puts the old text back and keeps the popup open.
    calendario.AoConfirmar = [this, &textoAntes](const QDate& data) {
        QString texto = data.toString(ConfiguracaoRegional().FormatoDataCurta);
        if (texto.size() != TamanhoTextoData)
            texto = ReorganizarData(texto, int(texto.size())).Texto;
        setText(texto);
        if (FAvisarFinalDeSemana && !ConfirmarFimDeSemana(data)) {
            setText(textoAntes);
            return false;
        }
        return true;
    };
    calendario.adjustSize();
    const QScreen* tela = screen();
    // Without a screen, a 1024x768 area is assumed for placement.
    const QRect area = tela ? tela->availableGeometry() : QRect(0, 0, 1024, 768);
    calendario.move(PosicaoCalendario(QRect(mapToGlobal(QPoint(0, 0)), size()), calendario.size(), area));
    // Emitted after the dialog is built and placed but before exec; the pointer is valid only
    // until this method returns.
    Q_EMIT CalendarioAberto(&calendario);

    const int resultado = calendario.exec();
    // The focus comes back to the combo, whatever the window manager does.
    if (QWidget* janela = window(); janela && !janela->isActiveWindow())
        janela->activateWindow();
    setFocus(Qt::PopupFocusReason);
    // Anything but OK puts back the text from before the popup.
    if (resultado != QDialog::Accepted) {
        setText(textoAntes);
        return;
    }
    const QString escolhido = text();
    if (!PermitirMudanca()) {
        setText(textoAntes);
        return;
    }
    // The chosen text is set as if typed, marked accepted because it already passed AoConfirmar,
    // and stored at once.
    DefinirTextoDigitado(escolhido, int(escolhido.size()));
    FAceita = true;
    Gravar();
}
