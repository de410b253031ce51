#include "exchange/ArquivoCotacao.h"

#include "common/Excecoes.h"
#include "document/EscritaXml.h"
#include "document/LeituraXml.h"
#include "document/uKVExpImpCotacaoDados.h"
#include "exchange/uImpExpLog.h"
#include "exchange/uZelCompactador.h"

#include <QFileInfo>
#include <QSaveFile>

TVersao VersaoFormatoCotacao()
{
    return {2, 0, 0, 0};
}

void LerXmlCotacao(const QByteArray& xml, TDadosCotacao& cotacao)
{
    TImpExpLogManager& log = ImpExpLog();
    pugi::xml_document documento;
    QString erro;
    const bool carregado = CarregarXml(documento, xml, &erro);
    log.Adicionar(QStringLiteral("Validando arquivo..."));
    const pugi::xml_node dados = documento.child("dados");
    if (!dados) {
        log.AdicionarErro(QStringLiteral("Arquivo inválido."));
        if (!carregado)
            throw EErro(QStringLiteral("O arquivo não é um XML válido: %1").arg(erro));
        throw EErro(QStringLiteral("O arquivo não contém uma cotação: falta o elemento \"dados\"."));
    }
    log.Adicionar(QStringLiteral("Arquivo validado com sucesso."));
    cotacao.CarregarXML(dados.child("cotacao"));
}

bool LerArquivoCotacao(const QString& caminhoVqz, TDadosCotacao& cotacao)
{
    TImpExpLogManager& log = ImpExpLog();
    log.Adicionar(QStringLiteral("Abrindo arquivo..."));
    const QFileInfo info(caminhoVqz);
    if (!info.exists() || info.isDir()) {
        log.AdicionarErro(QStringLiteral("Não foi possível carregar o arquivo VQZ."));
        return false;
    }
    QFile arquivo(caminhoVqz);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw EErro(QStringLiteral("Não foi possível abrir o arquivo \"%1\". %2")
                        .arg(caminhoVqz, arquivo.errorString()));
    const QByteArray xml = DescompactarBytes(VersaoFormatoCotacao(), arquivo.readAll(), caminhoVqz,
                                             LimitePadraoXml);
    arquivo.close();
    log.Adicionar(QStringLiteral("Arquivo aberto com sucesso."));
    LerXmlCotacao(xml, cotacao);
    return true;
}

QByteArray GerarXmlCotacao(const TDadosCotacao& cotacao)
{
    TEscritaXml escrita;
    escrita.Declaracao();
    escrita.AbrirElemento("dados");
    cotacao.GerarXML(escrita);
    escrita.FecharElemento();
    return escrita.Extrair();
}

void GravarArquivoCotacao(const TDadosCotacao& cotacao, const QString& caminhoVqz)
{
    const QByteArray vqz = CompactarBytes(VersaoFormatoCotacao(), GerarXmlCotacao(cotacao));
    QSaveFile arquivo(caminhoVqz);
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(vqz) != vqz.size() || !arquivo.commit())
        throw EErro(QStringLiteral("Não foi possível gravar o arquivo \"%1\". %2")
                        .arg(caminhoVqz, arquivo.errorString()));
}
