/*
 * Turns what the outside world hands the program into a file to open. The command line becomes a
 * TLinhaComando, after SemOpcoesDoQt has taken out the options QApplication consumes. A drag's
 * URLs give the first local .vqz file. TArquivosRecentes keeps the recent list in an INI settings
 * file, or in memory when no file is given. Each change reads the whole list through Lista, edits
 * it and writes it back through Gravar, so paths are compared as absolute, cleaned paths.
 */
#include "app/AberturaExterna.h"

#include "common/ExibeMensagens.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QSettings>
#include <QUrl>

namespace {

// Group "ArquivosRecentes", key "Arquivos" in the INI file; Lista and Gravar both go through this
// one key.
const QString ChaveRecentes = QStringLiteral("ArquivosRecentes/Arquivos");

// Lets one file given in different spellings match a single entry. For example, "dir/../a.vqz" run
// from /home/u gives "/home/u/a.vqz", the same as "./a.vqz" from that folder.
QString Absoluto(const QString& caminho)
{
    return QDir::cleanPath(QFileInfo(caminho).absoluteFilePath());
}

} // namespace

// ---------------------------------------------------------------------------
// Command line

TLinhaComando InterpretarLinhaComando(const QStringList& argumentos)
{
    using A = TLinhaComando::TAcao;
    // Builds a new TLinhaComando, so no Acao or file gathered from earlier arguments reaches the
    // caller along with the error.
    const auto erro = [](const QString& texto) {
        TLinhaComando linha;
        linha.Acao = A::Erro;
        linha.Erro = texto;
        return linha;
    };
    TLinhaComando linha;
    QString pedido;  // -h, --help or --version
    QStringList arquivos;
    // Cleared by the first "--"; after it every argument, even "-x", counts as a file name.
    bool opcoes = true;
    for (const QString& argumento : argumentos) {
        if (opcoes && argumento == QStringLiteral("--")) {
            opcoes = false;
        } else if (opcoes && argumento.startsWith(u'-')) {
            if (argumento == QStringLiteral("-h") || argumento == QStringLiteral("--help")) {
                linha.Acao = A::Ajuda;
            } else if (argumento == QStringLiteral("--version")) {
                linha.Acao = A::Versao;
            } else {
                return erro(QStringLiteral("opção desconhecida: %1").arg(argumento));
            }
            // Only the last request option is kept, and only for naming it in the error below.
            pedido = argumento;
        } else {
            arquivos << argumento;
        }
    }
    // A request option must be the only argument. ["-h", "a.vqz"] is an error, and so is ["-h",
    // "--version"], which the message reports as "--version". Even ["--", "-h"] counts, since
    // argumentos.size() is 2.
    if (!pedido.isEmpty() && argumentos.size() > 1)
        return erro(QStringLiteral("a opção %1 não aceita outros argumentos").arg(pedido));
    // Example: "a.vqz b.vqz" gives the error with the count 2.
    if (arquivos.size() > 1)
        return erro(QStringLiteral("apenas um arquivo pode ser aberto, foram indicados %1").arg(arquivos.size()));
    // value(0) is empty when no file was given, so a bare start gives Abrir with no file.
    linha.Arquivo = arquivos.value(0);
    return linha;
}

// comValor options take their value either as the next argument or after "="; sozinhas options
// take none.
QStringList SemOpcoesDoQt(const QStringList& argumentos)
{
    static const QStringList comValor = {
        QStringLiteral("platform"),  QStringLiteral("platformpluginpath"), QStringLiteral("platformtheme"),
        QStringLiteral("plugin"),    QStringLiteral("qwindowgeometry"),    QStringLiteral("geometry"),
        QStringLiteral("qwindowtitle"), QStringLiteral("title"),           QStringLiteral("qwindowicon"),
        QStringLiteral("icon"),      QStringLiteral("display"),            QStringLiteral("name"),
        QStringLiteral("session"),   QStringLiteral("style"),              QStringLiteral("stylesheet"),
    };
    static const QStringList sozinhas = {
        QStringLiteral("reverse"), QStringLiteral("testability"), QStringLiteral("nograb"),
        QStringLiteral("dograb"),  QStringLiteral("sync"),        QStringLiteral("widgetcount"),
    };
    QStringList restantes;
    for (qsizetype i = 0; i < argumentos.size(); ++i) {
        const QString& argumento = argumentos.at(i);
        // "--" and everything after it are kept untouched, so InterpretarLinhaComando still sees
        // the "--".
        if (argumento == QStringLiteral("--")) {
            restantes << argumentos.mid(i);
            break;
        }
        QString nome = argumento;
        // One or two leading dashes are stripped, so "-style" and "--style" match alike. "---x"
        // becomes "-x", which matches nothing and is kept.
        if (nome.startsWith(QStringLiteral("--")))
            nome.remove(0, 2);
        else if (nome.startsWith(u'-'))
            nome.remove(0, 1);
        else {
            restantes << argumento;
            continue;
        }
        const qsizetype igual = nome.indexOf(u'=');
        // igual > 0 requires a name before "=": "-style=fusion" is dropped, while "-reverse=1" is
        // kept because only comValor names accept "=".
        if (sozinhas.contains(nome) || (igual > 0 && comValor.contains(nome.left(igual))))
            continue;
        // A value option at the end, with nothing after it, is kept as it was; ["-style"] then
        // reaches InterpretarLinhaComando and is refused there as an unknown option.
        if (comValor.contains(nome) && i + 1 < argumentos.size()) {
            ++i;
            continue;
        }
        // The QML debugger option is taken out only in its "=" form.
        if (nome.startsWith(QStringLiteral("qmljsdebugger=")))
            continue;
        restantes << argumento;
    }
    return restantes;
}

QString UsoLinhaComando()
{
    return QStringLiteral("Uso: tarvena [ARQUIVO.vqz]\n"
                          "Abre o Tarvena e, quando indicado, o arquivo de cotação ARQUIVO.vqz.\n"
                          "  -h, --help   mostra esta ajuda\n"
                          "  --version    mostra a versão do programa\n");
}

// ---------------------------------------------------------------------------
// Drag and drop

QString ArquivoCotacaoArrastado(const QMimeData& dados)
{
    // A drag carrying only text or other data gives an empty path.
    if (!dados.hasUrls())
        return QString();
    for (const QUrl& url : dados.urls()) {
        if (!url.isLocalFile())
            continue;
        const QString caminho = url.toLocalFile();
        // suffix() is the text after the last dot, so "A.VQZ" is accepted and "a.vqz.bak" is not.
        if (QFileInfo(caminho).suffix().compare(QStringLiteral("vqz"), Qt::CaseInsensitive) == 0)
            return caminho;
    }
    return QString();
}

// ---------------------------------------------------------------------------
// Recent files

TArquivosRecentes::TArquivosRecentes(const QString& arquivoConfiguracao)
    : FArquivoConfiguracao(arquivoConfiguracao)
{
}

QString TArquivosRecentes::ArquivoConfiguracaoPadrao()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tarvena"),
                     QStringLiteral("Tarvena"))
        .fileName();
}

QStringList TArquivosRecentes::Lista() const
{
    // With a settings file the in-memory list is ignored, and the file is read again on every
    // call.
    QStringList lista = FMemoria;
    if (!FArquivoConfiguracao.isEmpty())
        lista = QSettings(FArquivoConfiguracao, QSettings::IniFormat).value(ChaveRecentes).toStringList();
    // Entries left by hand or by another copy are cleaned here: empty strings and duplicates go,
    // with the first occurrence kept, and the list is cut to Maximo (5).
    lista.removeAll(QString());
    lista.removeDuplicates();
    return lista.mid(0, Maximo);
}

void TArquivosRecentes::Gravar(const QStringList& lista)
{
    // No settings file: the list lives in FMemoria and lasts only as long as this object.
    if (FArquivoConfiguracao.isEmpty()) {
        FMemoria = lista;
        return;
    }
    // A settings file that cannot be written only costs the list.
    QSettings configuracao(FArquivoConfiguracao, QSettings::IniFormat);
    configuracao.setValue(ChaveRecentes, lista);
    // sync writes at once, so a second running copy sees the change on its next Lista.
    configuracao.sync();
}

void TArquivosRecentes::Adicionar(const QString& caminho)
{
    // An empty path never enters the list.
    if (caminho.isEmpty())
        return;
    const QString absoluto = Absoluto(caminho);
    QStringList lista = Lista();
    lista.removeAll(absoluto);
    lista.prepend(absoluto);
    // Example: with 5 entries and a new path, the list reaches 6 and mid(0, 5) drops the oldest.
    Gravar(lista.mid(0, Maximo));
}

void TArquivosRecentes::Remover(const QString& caminho)
{
    QStringList lista = Lista();
    // removeAll returns how many entries it took out; when none match, the file is not written.
    if (lista.removeAll(Absoluto(caminho)))
        Gravar(lista);
}

void TArquivosRecentes::Substituir(const QString& anterior, const QString& atual)
{
    // An empty anterior, a quotation never saved under a name, only adds the new file.
    if (!anterior.isEmpty()) {
        QStringList lista = Lista();
        lista.removeAll(Absoluto(anterior));
        Gravar(lista);
    }
    // Adicionar reads the list again, so it sees the removal just written.
    Adicionar(atual);
}

bool TArquivosRecentes::Conferir(const QString& caminho)
{
    // isFile is also false for a folder, so a folder under that path counts as not found.
    if (QFileInfo(caminho).isFile())
        return true;
    Remover(caminho);
    // "\r" separates the message lines, as in the program's other messages.
    MostraAviso(QStringLiteral("O arquivo %1 não foi encontrado.\rEle foi retirado da lista de arquivos recentes.")
                    .arg(QDir::toNativeSeparators(caminho)));
    return false;
}
