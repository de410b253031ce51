// The main window's ways of opening a quotation besides the open dialog: a
// file named on the command line, a file dropped on the window, and the
// recent files under "&Arquivo".

#include "app/ui/uPrincipal.h"

#include "app/uEditorCotacao.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QIcon>
#include <QMenu>
#include <QMimeData>

namespace {

using C = TEstadoJanela::TComando;

// Takes the drags that carry a quotation file anywhere over the window,
// also over the controls (made now or later, such as a grid's cell editor)
// that would otherwise take the file's name as text. Such a drag is copied
// or linked, never moved, so the file stays where it is; one that can only
// be moved is refused, here and by the controls. Watches the application's
// events, since a drag goes to the control under the mouse.
class TSoltarCotacao : public QObject {
public:
    explicit TSoltarCotacao(TfmCotacao& janela) : QObject(&janela), FJanela(janela) {}

protected:
    bool eventFilter(QObject* alvo, QEvent* e) override
    {
        if (e->type() != QEvent::DragEnter && e->type() != QEvent::DragMove && e->type() != QEvent::Drop)
            return false;
        auto* widget = qobject_cast<QWidget*>(alvo);
        if (!widget || widget->window() != &FJanela)
            return false;
        auto* arrasto = static_cast<QDropEvent*>(e);
        const QString arquivo = arrasto->mimeData() ? ArquivoCotacaoArrastado(*arrasto->mimeData()) : QString();
        if (arquivo.isEmpty())
            return false;
        if (arrasto->possibleActions() & Qt::CopyAction) {
            arrasto->setDropAction(Qt::CopyAction);
        } else if (arrasto->possibleActions() & Qt::LinkAction) {
            arrasto->setDropAction(Qt::LinkAction);
        } else {
            arrasto->ignore();
            return true;
        }
        arrasto->accept();
        if (e->type() == QEvent::Drop) {
            // Opened once the drop has ended, so that the program the file
            // came from is not held while the open command speaks.
            QMetaObject::invokeMethod(
                &FJanela, [janela = &FJanela, arquivo] { janela->AbrirArquivo(arquivo); }, Qt::QueuedConnection);
        }
        return true;
    }

private:
    TfmCotacao& FJanela;
};

} // namespace

QIcon IconeTarvena()
{
    QIcon icone;
    for (int tamanho : {16, 22, 24, 32, 48, 64, 128, 256})
        icone.addFile(QStringLiteral(":/icones/tarvena-%1.png").arg(tamanho), QSize(tamanho, tamanho));
    return icone;
}

void TfmCotacao::PrepararAberturaExterna()
{
    setWindowIcon(IconeTarvena());

    setAcceptDrops(true);
    QCoreApplication::instance()->installEventFilter(new TSoltarCotacao(*this));

    FRecentes = std::make_unique<TArquivosRecentes>(FInicio.ArquivoConfiguracao);
    FMenuRecentes = new QMenu(QStringLiteral("Arquivos recentes"), FMenuArquivo);
    FMenuRecentes->setObjectName(QStringLiteral("mnArquivosRecentes"));
    FMenuRecentes->setToolTipsVisible(true);
    QAction* submenu = FMenuRecentes->menuAction();
    submenu->setStatusTip(QStringLiteral("Abrir um dos últimos arquivos abertos"));
    submenu->setToolTip(submenu->statusTip());
    const QList<QAction*> itens = FMenuArquivo->actions();
    FMenuArquivo->insertMenu(itens.value(itens.indexOf(Comando(C::mnAbrir)) + 1), FMenuRecentes);
    // Another running copy may have changed the list meanwhile.
    connect(FMenuArquivo, &QMenu::aboutToShow, this, &TfmCotacao::AtualizarRecentes);

    FEditor->ArquivoAlterado = [this](const QString& anterior, const QString& atual) {
        FRecentes->Substituir(anterior, atual);
        AtualizarRecentes();
    };
    AtualizarRecentes();
}

void TfmCotacao::AtualizarRecentes()
{
    // Taken out now, deleted later: this may run while one of them is
    // being triggered.
    for (QAction* antiga : FMenuRecentes->actions()) {
        FMenuRecentes->removeAction(antiga);
        antiga->deleteLater();
    }
    const QStringList arquivos = FRecentes->Lista();
    for (qsizetype i = 0; i < arquivos.size(); ++i) {
        const QString& caminho = arquivos.at(i);
        const QString nome = QFileInfo(caminho).fileName().replace(u'&', QStringLiteral("&&"));
        QAction* acao = FMenuRecentes->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(nome));
        acao->setStatusTip(QDir::toNativeSeparators(caminho));
        acao->setToolTip(acao->statusTip());
        acao->setMenuRole(QAction::NoRole);
        connect(acao, &QAction::triggered, this, [this, caminho] { AbrirRecente(caminho); });
    }
    FMenuRecentes->menuAction()->setEnabled(!arquivos.isEmpty());
}

void TfmCotacao::AbrirRecente(const QString& caminho)
{
    bool existe = false;
    Executar([this, &caminho, &existe] { existe = FRecentes->Conferir(caminho); });
    if (existe)
        AbrirArquivo(caminho);
    else
        AtualizarRecentes();
}

void TfmCotacao::AbrirArquivo(const QString& caminho)
{
    if (caminho.isEmpty())
        return;
    bool gravou = false;
    Executar([this, &gravou] { gravou = GravarControles() && FEditor->GravarPendentes(); });
    if (gravou)
        AbrirCotacao(caminho);
}
