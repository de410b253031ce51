#include "app/TituloJanela.h"

#include "exchange/uVersao.h"

QString TituloJanela(const QString& caminhoPrograma)
{
    return QStringLiteral("%1 %2").arg(TituloAplicacao, VersaoArquivoStr(caminhoPrograma).left(8));
}
