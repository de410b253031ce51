// A second program writing the price history, for the test of two copies
// saving at once: HISTORICO ENTIDADE N answers the N items of one tender of
// that public body one at a time, one save each. Exit 0 when every save was
// recorded.

#include "HistoricoTeste.h"

#include <QCoreApplication>
#include <QTextStream>

using namespace historico_teste;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return 2;
    const int entidade = args.at(2).toInt();
    const int n = args.at(3).toInt();
    QList<TItemTeste> itens;
    for (int i = 1; i <= n; ++i)
        itens.append({i, 1000 + i, QStringLiteral("Material %1").arg(i), 1, 0, 0, 1});
    const QString xml = DeOutraEntidade(
        XmlLicitacao(QStringLiteral("1/2024"), QStringLiteral("Pr"), QStringLiteral("Pi"), 1, XmlItens(itens)),
        entidade, QStringLiteral("Entidade %1").arg(entidade));
    TDadosCotacao cotacao;
    Responder(cotacao, xml, {});
    THistoricoPrecos historico(args.at(1));
    for (int i = 0; i < n; ++i) {
        (*cotacao.Itens)[i].ValorCotado = i + 1;
        const int escritas = historico.RegistrarResposta(cotacao, QStringLiteral("/r/COT-1-2024.vqz"));
        if (escritas != 1) {
            QTextStream(stderr) << "item " << i + 1 << ": " << escritas << " " << historico.Falha() << '\n';
            return 1;
        }
    }
    return 0;
}
