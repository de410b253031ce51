#pragma once
// One item of a quotation. ValorCotado, Marca and Observacao are the
// supplier's answer; everything else is written back as it was read.

#include <QString>
#include <QtGlobal>

class TItem {
public:
    qint32 Codigo = 0;
    qint32 CodigoMatServ = 0;
    qint32 Tratamento = 0;
    QString DescricaoMatServ;
    QString ObjetoResumidoMatServ;
    QString UnidadeMedida;
    QString ObjetoResumido;
    QString Marca;
    QString Observacao;
    double Quantidade = 0;
    double QuantidadeMinima = 0;
    double ValorCotado = 0;
    double ValorEstimado = 0;
    double ValorMaximo = 0;
};
