#include "common/GravacaoSegura.h"

#include "common/Excecoes.h"

#include <QSaveFile>

void GravarArquivoInteiro(const QString& caminho, const QByteArray& dados)
{
    QSaveFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || arquivo.write(dados) != dados.size()
        || !arquivo.commit()) {
        throw EErro(QStringLiteral("Não foi possível gravar o arquivo \"%1\". %2").arg(caminho, arquivo.errorString()));
    }
}
