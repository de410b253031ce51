/*
 * Builds the texts of the progress window's Esc hint and stop question, and computes its height
 * and outline region for one or two bars.
 */
#include "common/LayoutProgresso.h"

#include "common/ExibeMensagens.h"

QString ObjetoProgresso(const QString& artigo, const QString& nome)
{
    return artigo + u' ' + nome;
}

QString DicaProgresso(const QString& acao, const QString& objeto)
{
    return QStringLiteral("Obs.: Pressione a tecla ESC para ") + acao + u' ' + objeto + u'.';
}

QString PerguntaProgresso(const QString& acao, const QString& objeto)
{
    // The "d" joins the object's article: objeto "a importação" gives "a execução da importação?".
    return QStringLiteral("Deseja ") + acao + QStringLiteral(" a execução d") + objeto + u'?';
}

bool PerguntarParadaProgresso(const QString& acao, const QString& objeto)
{
    return ExibeMensagem(tmPergunta, QStringLiteral("Atenção"), PerguntaProgresso(acao, objeto), bmSim | bmNao)
        == mrSim;
}

TLayoutProgresso CalcularLayoutProgresso(qint16 umaBarra, bool permiteEsc, int alturaDica)
{
    TLayoutProgresso l;
    // Only 1 means a single bar; any other value gives the two-bar layout.
    l.UmaBarra = umaBarra == 1;
    l.MostraDica = permiteEsc;
    int direita;
    if (l.UmaBarra) {
        if (permiteEsc) {
            l.TopoDica = 38;
            l.AlturaExterna = alturaDica + 68;
        } else {
            l.AlturaExterna = 63;
        }
        l.TopoBarra2 = TLayoutProgresso::TopoBarra1;
        l.TopoLinha2 = TLayoutProgresso::TopoLinha1;
        direita = 307;
    } else {
        l.AlturaExterna = permiteEsc ? alturaDica + 95 : 90;
        direita = 350;
    }
    // Example: one bar with Esc and a 20-pixel hint gives an outer height of 88 and a region from
    // (2, 20) to (306, 87).
    l.Regiao = QRect(QPoint(2, 20), QPoint(direita - 1, l.AlturaExterna - 1));
    return l;
}
