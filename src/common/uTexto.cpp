#include "common/uTexto.h"

QString SubstituirTexto(const QString& texto, const QString& procurar, const QString& substituto)
{
    if (procurar.isEmpty())
        return texto;
    QString resultado;
    resultado.reserve(texto.size());
    qsizetype inicio = 0;
    for (qsizetype pos; (pos = texto.indexOf(procurar, inicio)) >= 0; inicio = pos + procurar.size()) {
        resultado += QStringView(texto).mid(inicio, pos - inicio);
        resultado += substituto;
    }
    resultado += QStringView(texto).mid(inicio);
    return resultado;
}
