/*
 * Builds the supplier window from the Caixas table, binding each box to one field of FTabela, and
 * gives the CEP box a subclass that caps its digits. NormalizarCEP lays the mask on the CEP each
 * time the window is activated and each time the CEP box is left. "&Salvar" first moves pending
 * typing into the record, then masks the CEP, flattens line breaks and posts, and only then writes
 * the file. "&Limpar" deletes the record and the file, and the window stays open. FCaminho picks
 * the file, and an empty one means the default place.
 */
#include "supplier/ui/ufmFornecedor.h"

#include "common/ExibeMensagens.h"
#include "common/uMemoryTable.h"
#include "common/ui/VinculoDados.h"
#include "common/ui/zelDBEdit.h"
#include "supplier/uArquivoFornecedor.h"
#include "supplier/ui/uDialogoFixo.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <algorithm>

namespace {

constexpr int AlturaEdicao = 21;

// One box of the window: its object name, the bound field, its label text with the "&"
// accelerator, and its left, top and width; every box is AlturaEdicao tall.
struct TCaixa {
    const char* Nome;
    const char* Campo;
    const char16_t* Rotulo;
    int Esquerda;
    int Topo;
    int Largura;
};

// In tab order.
constexpr TCaixa Caixas[] = {
    {"edRazaoSocial", "FORRAZAOSOCIAL", u"Ra&zão social/Nome:", 8, 24, 616},
    {"edNomeFantasia", "FORNOMEFANTASIA", u"&Nome fantasia:", 8, 64, 616},
    {"edCPFCNPJ", "FORCPFCNPJ", u"&CPF/CNPJ:", 8, 104, 220},
    {"edEndereco", "FORENDERECO", u"&Endereço:", 8, 144, 616},
    {"edCidade", "FORCIDADE", u"C&idade:", 8, 184, 200},
    {"edEstado", "FORESTADO", u"Es&tado:", 216, 184, 200},
    {"edCEP", "FORCEP", u"CE&P:", 424, 184, 200},
    {"edEmail", "FOREMAIL", u"E-&mail:", 8, 224, 200},
    {"edTelefoneEmpresa", "FORFONEEMPRESA", u"Tele&fone Empresa:", 216, 224, 200},
    {"edFaxEmpresa", "FORFAXEMPRESA", u"Fa&x Empresa:", 424, 224, 200},
    {"edBanco", "FORBANCO", u"&Banco:", 8, 264, 200},
    {"edAgencia", "FORAGENCIA", u"A&gência:", 216, 264, 200},
    {"edConta", "FORCONTACORRENTE", u"Cont&a:", 424, 264, 200},
    {"edRepresentante", "FORREPRESENTANTE", u"&Representante:", 8, 304, 409},
    {"edTelefoneRepresentante", "FORFONEREPRESENTANTE", u"Telef&one:", 424, 304, 200},
};

// The CEP box: at most eight typed characters (the digits; the mask is laid
// on leaving), while it can show the ten of the masked text. A pasted text is
// taken when the result holds at most eight digits, so a CEP copied with its
// punctuation is not cut short.
class TEdicaoCEP : public TZelDBEdit {
public:
    static constexpr int MaximoDigitado = 8;
    using TZelDBEdit::TZelDBEdit;

protected:
    // Counts the characters that would remain once the selection is replaced. With "12345678" and
    // no selection that is 8, so it beeps; with "5" selected it is 7, so the key is accepted.
    bool AceitarCaractere(QChar& caractere) override
    {
        if (text().size() - selectedText().size() >= MaximoDigitado) {
            QApplication::beep();
            return false;
        }
        return TZelDBEdit::AceitarCaractere(caractere);
    }

    // Builds the text the paste would produce. Pasting "12.345-678" into an empty box gives 8
    // digits in 10 characters, so it is taken whenever LimiteTexto() allows 10.
    bool AceitarColagem(const QString& colado) override
    {
        QString resultado = text();
        if (hasSelectedText())
            resultado.replace(selectionStart(), selectedText().size(), colado);
        else
            resultado.insert(cursorPosition(), colado);
        const auto digitos = std::count_if(resultado.cbegin(), resultado.cend(),
                                           [](QChar c) { return c >= u'0' && c <= u'9'; });
        return digitos <= MaximoDigitado && resultado.size() <= LimiteTexto();
    }
};

} // namespace

TfmFornecedor::TfmFornecedor(TMemoryTable& mmForneced, QWidget* pai, const QString& caminhoArquivo)
    : QDialog(pai), FTabela(mmForneced), FCaminho(caminhoArquivo)
{
    setObjectName(QStringLiteral("fmFornecedor"));
    setWindowTitle(QStringLiteral("Fornecedor"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFont(FonteDialogo());
    setFixedSize(632, 376);

    auto* painel = new QFrame(this);
    painel->setObjectName(QStringLiteral("pnFornecedor"));
    painel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    painel->setGeometry(0, 0, 632, 376);

    QWidget* anterior = nullptr;
    for (const TCaixa& c : Caixas) {
        // The box is picked out by its object name, so renaming "edCEP" in Caixas would drop both
        // the subclass and the exit handler.
        const bool cep = qstrcmp(c.Nome, "edCEP") == 0;
        TZelDBEdit* caixa = cep ? new TEdicaoCEP(painel) : new TZelDBEdit(painel);
        caixa->setObjectName(QLatin1String(c.Nome));
        caixa->setGeometry(c.Esquerda, c.Topo, c.Largura, AlturaEdicao);
        caixa->SetDataSet(&FTabela);
        caixa->SetDataField(QLatin1String(c.Campo));

        auto* rotulo = new QLabel(QString::fromUtf16(c.Rotulo), painel);
        // c.Nome + 2 skips the "ed" prefix, so "edCEP" gives the label "lbCEP".
        rotulo->setObjectName(QStringLiteral("lb") + QLatin1String(c.Nome + 2));
        rotulo->setBuddy(caixa);
        rotulo->adjustSize();
        // The label sits 16 pixels above its box, at the same left edge.
        rotulo->move(c.Esquerda, c.Topo - 16);

        if (cep) {
            FCep = caixa;
            caixa->setToolTip(QStringLiteral("Informe apenas números"));
            caixa->OnExit = [this](QObject*) { edCepExit(); };
        }
        // Tab order follows the order of Caixas, and the two buttons come after the last box.
        if (anterior)
            setTabOrder(anterior, caixa);
        anterior = caixa;
    }

    FLimpar = new QPushButton(QStringLiteral("&Limpar"), painel);
    FLimpar->setObjectName(QStringLiteral("btLimpar"));
    FLimpar->setGeometry(453, 341, 75, 25);
    FSalvar = new QPushButton(QStringLiteral("&Salvar"), painel);
    FSalvar->setObjectName(QStringLiteral("btSalvar"));
    FSalvar->setGeometry(548, 341, 75, 25);
    // Neither button is the default one: Enter in a box moves to the next.
    for (QPushButton* b : {FLimpar, FSalvar}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    setTabOrder(anterior, FLimpar);
    setTabOrder(FLimpar, FSalvar);
    connect(FLimpar, &QPushButton::clicked, this, &TfmFornecedor::btLimparClick);
    connect(FSalvar, &QPushButton::clicked, this, &TfmFornecedor::btSalvarClick);
}

TZelDBEdit* TfmFornecedor::Edicao(const QString& nome) const
{
    return findChild<TZelDBEdit*>(nome);
}

bool TfmFornecedor::EmEdicao() const
{
    const TEstadoTabela estado = FTabela.State();
    return estado == TEstadoTabela::Edicao || estado == TEstadoTabela::Insercao;
}

bool TfmFornecedor::event(QEvent* e)
{
    // The base class handles the event first, so FormActivate runs after every activation,
    // including a return from another window.
    const bool resultado = QDialog::event(e);
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    return resultado;
}

void TfmFornecedor::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Spontaneous shows come from the window system, for example a restore. Only shows the program
    // asks for recentre the window, so a window the user moved stays where it is.
    if (!e->spontaneous())
        CentralizarNaTela(this);
}

void TfmFornecedor::keyPressEvent(QKeyEvent* e)
{
    // No cancel button: Esc does not close the window (in a box it gives
    // back the field's text).
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        e->accept();
        return;
    }
    // Enter on a focused button presses it.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier) {
        // isAncestorOf confines this to buttons of this window, and focusWidget may be null, which
        // the cast turns into nothing.
        if (auto* botao = qobject_cast<QPushButton*>(QApplication::focusWidget()); botao && isAncestorOf(botao)) {
            e->accept();
            botao->click();
            return;
        }
    }
    QDialog::keyPressEvent(e);
}

// Works in one of two ways. While the record is being edited, the masked value goes into the field
// itself. Otherwise only the box's text changes, so the posted record is left untouched. For
// example, "12345678" is shown as "12.345-678".
void TfmFornecedor::NormalizarCEP()
{
    if (!FTabela.Active())
        return;
    TCampo& cep = FTabela.FieldByName(QStringLiteral("FORCEP"));
    const QString mascarado = MascararCEP(cep.AsString());
    if (EmEdicao()) {
        // The field is set only when masking changes it, so a CEP that is already masked is not
        // written again.
        if (cep.AsString() != mascarado)
            ExecutarNoControle([&] { cep.SetAsString(mascarado); });
        return;
    }
    // Only the text shown; the box reloads the field as the focus leaves it,
    // so the text is set once that is done.
    FCep->setText(mascarado);
    // A queued call runs after the focus change has finished, so the box's reload of the raw field
    // cannot overwrite the masked text.
    QMetaObject::invokeMethod(
        this,
        [this, caixa = QPointer<TZelDBEdit>(FCep)] {
            // The masked text is reapplied only when the box still exists, the user has not
            // changed it, it does not have the focus, and the record is not being edited.
            if (caixa && !EmEdicao() && !caixa->Modificado() && !caixa->hasFocus() && FTabela.Active())
                caixa->setText(MascararCEP(FTabela.FieldByName(QStringLiteral("FORCEP")).AsString()));
        },
        Qt::QueuedConnection);
}

void TfmFornecedor::FormActivate()
{
    NormalizarCEP();
}

void TfmFornecedor::edCepExit()
{
    NormalizarCEP();
}

bool TfmFornecedor::SalvarArquivo()
{
    return FCaminho.isEmpty() ? SalvarArquivoFornecedor(FTabela) : SalvarArquivoFornecedor(FTabela, FCaminho);
}

void TfmFornecedor::ApagarArquivo()
{
    if (FCaminho.isEmpty())
        ApagarArquivoFornecedor();
    else
        ApagarArquivoFornecedor(FCaminho);
}

void TfmFornecedor::btSalvarClick()
{
    // What is still being typed (the button pressed by its accelerator keeps
    // the focus where it was) joins the record first.
    if (!GravarControlesVinculados(FTabela))
        return;
    // Outside edit mode the record is already posted, so the file is written straight from it.
    if (EmEdicao()) {
        NormalizarCEP();
        const bool postou = ExecutarNoControle([this] {
            // A line break pasted into a box would be written as one in the
            // file; the record keeps what the file will give back.
            for (const QString& nome : CamposArquivoFornecedor()) {
                TCampo& campo = FTabela.FieldByName(nome);
                const QString linha = LinhaFornecedor(campo.AsString());
                // Only fields that change are set. For example, "Rua A\r\nFundos" becomes "Rua A
                // Fundos", which is the line the file will give back.
                if (linha != campo.AsString())
                    campo.SetAsString(linha);
            }
            FTabela.Post();
        });
        // A failed post leaves the window open, and no file is written.
        if (!postou)
            return;
    }
    // If the write fails, the record stays posted and the window stays open, so the user can try
    // again.
    if (!SalvarArquivo()) {
        MostraAviso(QStringLiteral("Não foi possível salvar os dados do fornecedor."));
        return;
    }
    accept();
}

void TfmFornecedor::btLimparClick()
{
    // The result is ignored: the record and the file are cleared even when pending typing could
    // not be moved into the record.
    GravarControlesVinculados(FTabela);
    // A record exists, or one is being inserted into the empty table; an inactive table is left
    // alone.
    if (FTabela.Active() && (!FTabela.IsEmpty() || EmEdicao()))
        ExecutarNoControle([this] { FTabela.Delete(); });
    // The file is deleted even when no record was deleted.
    ApagarArquivo();
}

void AbrirFornecedor(TMemoryTable& mmForneced, QWidget* dono)
{
    // The window lives on the stack, so it is freed when exec returns, whether or not the user
    // saved.
    TfmFornecedor janela(mmForneced, dono);
    janela.exec();
}
