#include "app/TituloJanela.h"

#include "exchange/uVersao.h"

#include <QHash>

QString TituloJanela(const QString& caminhoPrograma)
{
    // A program file does not change its version while it runs: read it once.
    static QHash<QString, QString> versoes;
    auto versao = versoes.constFind(caminhoPrograma);
    if (versao == versoes.constEnd())
        versao = versoes.insert(caminhoPrograma, VersaoArquivoStr(caminhoPrograma).left(8));
    return QStringLiteral("%1 %2").arg(TituloAplicacao, *versao);
}
