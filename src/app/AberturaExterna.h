#pragma once
// Opening a quotation from outside the open dialog: the program's command
// line, a file dropped on the main window, and the recent files list kept in
// the user's configuration folder.

#include <QString>
#include <QStringList>

class QMimeData;

// --- Command line: tarvena [ARQUIVO.vqz] ---

struct TLinhaComando {
    enum class TAcao { Abrir, Ajuda, Versao, Erro };
    TAcao Acao = TAcao::Abrir;
    QString Arquivo;  // Abrir: the file to open once the window is up; empty for none
    QString Erro;     // Erro: what was wrong, one line
};

// The arguments after the program's name (Qt's own options already taken
// out). "-h"/"--help" and "--version" stand alone; "--" ends the options, so
// a file whose name starts with "-" can follow it.
TLinhaComando InterpretarLinhaComando(const QStringList& argumentos);
// The arguments without Qt's own window system options (-platform NAME,
// -style NAME, -reverse, ... also with "--" or "=VALUE"), which QApplication
// takes out itself; read before QApplication exists, so that a wrong command
// line is answered without a display. Nothing after "--" is taken.
QStringList SemOpcoesDoQt(const QStringList& argumentos);
// The short usage text, ending with a line break.
QString UsoLinhaComando();
// Exit code of a wrong command line.
inline constexpr int SaidaUsoIncorreto = 2;

// --- Drag and drop ---

// The local .vqz file (extension in any case) a drag carries: the first one
// among its URLs; empty when it carries none.
QString ArquivoCotacaoArrastado(const QMimeData& dados);

// --- Recent files ---

// The last quotation files opened, most recent first, at most Maximo, kept
// with QSettings in a configuration file. Each call reads the file again, so
// two running copies of the program share one list.
class TArquivosRecentes {
public:
    static constexpr int Maximo = 5;

    // arquivoConfiguracao: the settings file; empty keeps the list in memory
    // only.
    explicit TArquivosRecentes(const QString& arquivoConfiguracao = QString());
    // Tarvena.conf in the user's configuration folder (~/.config/Tarvena).
    static QString ArquivoConfiguracaoPadrao();

    QStringList Lista() const;
    // Puts the file on top (absolute path), dropping an older entry of it and
    // whatever falls past Maximo.
    void Adicionar(const QString& caminho);
    void Remover(const QString& caminho);
    // A save wrote the answer under a new name and deleted the file opened:
    // the new one takes the top, the deleted one leaves the list.
    void Substituir(const QString& anterior, const QString& atual);

    // True when the file still exists. Otherwise the user is told, the entry
    // is removed, and false is returned.
    bool Conferir(const QString& caminho);

private:
    void Gravar(const QStringList& lista);

    QString FArquivoConfiguracao;
    QStringList FMemoria;  // the list when there is no settings file
};
