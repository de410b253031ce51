#include "document/uKVExpImpCotacaoConst.h"

#include "common/Conversoes.h"
#include "common/uTexto.h"

#include <pugixml.hpp>

QString NomeTipoCotacao(qint32 tipo)
{
    switch (tipo) {
    case tcLicitacao:
        return QStringLiteral("licitação");
    case tcPesquisa:
        return QStringLiteral("pesquisa de preços");
    default:
        return QString();
    }
}

QString FormaJulgamentoDescricao(const QString& codigo)
{
    if (codigo == fjPorItem)
        return QStringLiteral("Por item");
    if (codigo == fjGlobal)
        return QStringLiteral("Global");
    if (codigo == fjLote)
        return QStringLiteral("Lote");
    return QString();
}

QString TratamentoDescricao(qint32 codigo)
{
    switch (codigo) {
    case trNormal:
        return QStringLiteral("Normal");
    case trExclusivoMEEPP:
        return QStringLiteral("Exclusivo para ME/EPP");
    case trCotaPrincipal:
        return QStringLiteral("Cota Principal");
    case trCotaReservada:
        return QStringLiteral("Cota Reservada");
    default:
        return QString();
    }
}

QString RetirarMascara(const QString& texto)
{
    QString resultado = SubstituirTexto(texto, QStringLiteral("."), QString());
    resultado = SubstituirTexto(resultado, QStringLiteral("/"), QString());
    return SubstituirTexto(resultado, QStringLiteral("-"), QString());
}

namespace {

bool EhTexto(const pugi::xml_node& no)
{
    return no.type() == pugi::node_pcdata || no.type() == pugi::node_cdata;
}

} // namespace

QString LerTextoNo(const pugi::xml_node& no)
{
    if (!no)
        return QString();
    if (EhTexto(no))
        return QString::fromUtf8(no.value());

    // Text and CDATA of every descendant, in document order (walked without
    // recursion: the nesting depth comes from the file).
    QByteArray texto;
    pugi::xml_node atual = no.first_child();
    while (atual) {
        if (EhTexto(atual))
            texto += atual.value();
        if (atual.first_child()) {
            atual = atual.first_child();
            continue;
        }
        while (atual != no && !atual.next_sibling())
            atual = atual.parent();
        if (atual == no)
            break;
        atual = atual.next_sibling();
    }
    return QString::fromUtf8(texto);
}

qint32 LerInteiroNo(const pugi::xml_node& no)
{
    return no ? TextoParaInteiro(LerTextoNo(no)) : 0;
}

double LerFloatNo(const pugi::xml_node& no)
{
    return no ? TextoParaDecimal(LerTextoNo(no)) : 0;
}

bool LerBooleanoNo(const pugi::xml_node& no)
{
    return no && LerTextoNo(no) == u"Y";
}

double LerDataHoraNo(const pugi::xml_node& no)
{
    return no ? TextoParaDataHora(LerTextoNo(no)) : 0;
}
