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

} // namespace historico_teste
