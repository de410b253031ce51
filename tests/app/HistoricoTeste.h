#pragma once
// Answers for the price history's tests: quotations built from the editor
// tests' XML texts, answered in code and written as answer files.

#include "CotacoesTeste.h"

#include "app/HistoricoPrecos.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace historico_teste {

using namespace cotacao_teste;

struct TRespostaTeste {
    int Item;
    double Preco;
    QString Marca;
};

// The quotation of an XML text, with the answers given to the items of
// those numbers (in every lot); every other item keeps the text's price.
inline void Responder(TDadosCotacao& cotacao, const QString& xml, const QList<TRespostaTeste>& respostas)
{
    LerXmlCotacao(xml.toLatin1(), cotacao);
    const auto responder = [&](TItens& itens) {
        for (qsizetype i = 0; i < itens.Count(); ++i)
            for (const TRespostaTeste& r : respostas)
                if (itens[i].Codigo == r.Item) {
                    itens[i].ValorCotado = r.Preco;
                    itens[i].Marca = r.Marca;
                }
    };
    if (cotacao.Itens)
        responder(*cotacao.Itens);
    if (cotacao.Grupos)
        for (qsizetype g = 0; g < cotacao.Grupos->Count(); ++g)
            responder((*cotacao.Grupos)[g].Itens);
}

// Writes the answer file and checks it with a strict XML parser.
inline void GravarResposta(const QString& caminho, const QString& xml, const QList<TRespostaTeste>& respostas)
{
    TDadosCotacao cotacao;
    Responder(cotacao, xml, respostas);
    QVERIFY(QDir().mkpath(QFileInfo(caminho).absolutePath()));
    GravarArquivoCotacao(cotacao, caminho);
    CONFERIR_XML_ESTRITO(caminho);
}

// A tender of another public body: the same XML with its code and name.
inline QString DeOutraEntidade(QString xml, int codigo, const QString& nome)
{
    return xml.replace(QStringLiteral("<entidadecodigo>1234</entidadecodigo>"),
                       QStringLiteral("<entidadecodigo>%1</entidadecodigo>").arg(codigo))
        .replace(QStringLiteral("Prefeitura de São João"), nome);
}

// Every row of the history's price table, in a stable order, read through
// a connection of the test's own.
inline QStringList Linhas(const QString& caminho)
{
    QStringList linhas;
    {
        QSqlDatabase banco = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("teste-linhas"));
        banco.setDatabaseName(caminho);
        if (banco.open()) {
            QSqlQuery q(banco);
            q.exec(QStringLiteral("SELECT * FROM precos ORDER BY cotacao, item"));
            while (q.next()) {
                QStringList campos;
                for (int i = 0; i < q.record().count(); ++i)
                    campos << q.value(i).toString();
                linhas << campos.join(u'|');
            }
        }
        banco.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("teste-linhas"));
    return linhas;
}

// The main tender with 60 more items that come priced: the first save
// records more rows than the history's pages hold.
inline QString PrincipalComMaisItens()
{
    QList<TItemTeste> itens = ItensPrincipais();
    for (int i = 5; i < 65; ++i)
        itens.append({i, 9000 + i, QStringLiteral("Material de consumo número %1").arg(i), 1, 1.5, 0, 1});
    return XmlLicitacao(QStringLiteral("12/2019"), QStringLiteral("Pr"), QStringLiteral("Pi"), 1, XmlItens(itens));
}

// The disk of the history full: its connection may not grow the file.
inline void EncherDisco(const QString& caminho)
{
    for (const QString& nome : QSqlDatabase::connectionNames()) {
        QSqlDatabase banco = QSqlDatabase::database(nome, false);
        if (banco.databaseName() != caminho || !banco.isOpen())
            continue;
        QSqlQuery q(banco);
        QVERIFY(q.exec(QStringLiteral("PRAGMA page_count")) && q.next());
        const qint64 paginas = q.value(0).toLongLong();
        q.finish();
        QVERIFY(q.exec(QStringLiteral("PRAGMA max_page_count = %1").arg(paginas)) && q.next());
        QCOMPARE(q.value(0).toLongLong(), paginas);
        return;
    }
    QFAIL("a conexão do histórico não está aberta");
}

} // namespace historico_teste
