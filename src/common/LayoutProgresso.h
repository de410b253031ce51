#pragma once
// The progress window without widgets: the texts it builds from the caller's
// action, article and operation name, the stop question, its geometry in both
// layouts, and the interface through which a long operation drives it
// (common/ui/ProgressBar.h in the program, a recorder in tests).

#include <QRect>
#include <QSize>
#include <QString>
#include <QtGlobal>

// "a" and "Download do programa" -> "a Download do programa".
QString ObjetoProgresso(const QString& artigo, const QString& nome);
// "Obs.: Pressione a tecla ESC para Cancelar a Download do programa."
QString DicaProgresso(const QString& acao, const QString& objeto);
// "Deseja Cancelar a execução da Download do programa?" (the article completes "d").
QString PerguntaProgresso(const QString& acao, const QString& objeto);
// Asks the stop question (kind tmPergunta, title "Atenção", Sim and Não);
// true when the answer is Sim.
bool PerguntarParadaProgresso(const QString& acao, const QString& objeto);

// Geometry of the window for a layout. Heights are those of the window with
// its title bar; the title bar is cut away, so what shows is the region.
struct TLayoutProgresso {
    static constexpr int LarguraExterna = 309;  // design client 303 + borders
    static constexpr int TopoDicaPadrao = 67;
    static constexpr int TopoLinha1 = 3;
    static constexpr int TopoBarra1 = 18;
    static constexpr int TopoLinha2Padrao = 33;
    static constexpr int TopoBarra2Padrao = 47;

    bool UmaBarra = true;
    bool MostraDica = false;
    int AlturaExterna = 0;
    int TopoDica = TopoDicaPadrao;
    int TopoLinha2 = TopoLinha2Padrao;
    int TopoBarra2 = TopoBarra2Padrao;
    QRect Regiao;  // in window coordinates, title bar included

    // The part of the window inside the region: what the user sees.
    QRect Visivel() const { return Regiao.intersected(QRect(0, 0, LarguraExterna, AlturaExterna)); }
};

// umaBarra 1 is the one-bar layout (second line and bar over the first ones),
// any other value the two-bar layout.
TLayoutProgresso CalcularLayoutProgresso(qint16 umaBarra, bool permiteEsc, int alturaDica);

// What a long operation uses of the progress window.
class TExibidorProgresso {
public:
    virtual ~TExibidorProgresso() = default;
    // The first call opens the window with these settings; later calls only
    // replace its two lines. cancelado receives the answer of each stop question.
    virtual void MostrarProgresso(const QString& linha1, const QString& linha2, qint16 umaBarra, bool permiteEsc,
                                  bool* cancelado, bool mostrarDicas, const QString& acao, const QString& nome,
                                  const QString& artigo) = 0;
    // A maximum of 0 keeps the bar's maximum.
    virtual void PosicionarProgresso(qint64 posicao, qint64 maximo) = 0;
    virtual void FecharProgresso() = 0;
    // Lets the interface handle what is pending (painting, the ESC key).
    virtual void ProcessarMensagens() = 0;
};
