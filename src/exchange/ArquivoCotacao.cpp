/*
 * Moves a quotation between a .vqz file and TDadosCotacao, logging each step. An import runs in
 * two steps. AbrirArquivoCotacao unpacks the file in memory and parses its XML while the MD5
 * digest is computed on another thread. LerDocumentoCotacao then checks the "dados" root and
 * passes "cotacao" to the header reader; LerArquivoCotacao chains the two. An export builds the
 * whole XML with GerarXmlCotacao, compresses it with the format version and writes the file.
 */
#include "exchange/ArquivoCotacao.h"

#include "common/Excecoes.h"
#include "common/GravacaoSegura.h"
#include "document/EscritaXml.h"
#include "document/LeituraXml.h"
#include "document/uKVExpImpCotacaoDados.h"
#include "exchange/uImpExpLog.h"
#include "exchange/uZelCompactador.h"

#include <QScopeGuard>

#include <system_error>
#include <thread>

namespace {

// "Abrindo arquivo..." around desempacotar, which returns false when there
// is no .vqz to read.
template <class F>
bool Abrir(F&& desempacotar)
{
    TImpExpLogManager& log = ImpExpLog();
    log.Adicionar(QStringLiteral("Abrindo arquivo..."));
    // Only a false return takes this path; an exception from desempacotar leaves Abrir without
    // either closing line.
    if (!desempacotar()) {
        log.AdicionarErro(QStringLiteral("Não foi possível carregar o arquivo VQZ."));
        return false;
    }
    log.Adicionar(QStringLiteral("Arquivo aberto com sucesso."));
    return true;
}

} // namespace

TVersao VersaoFormatoCotacao()
{
    // The same value is handed to the unpacker and to the compressor.
    return {2, 0, 0, 0};
}

bool AbrirArquivoCotacao(const QString& caminhoVqz, TXmlCotacao& xml)
{
    return Abrir([&] {
        QByteArray bytes;
        TResumoMD5 esperado{};
        if (!LerVqzEmMemoria(VersaoFormatoCotacao(), caminhoVqz, bytes, LimitePadraoXml, &esperado))
            return false;
        // The digest is computed on another core while the XML is parsed; a
        // file that fails it is refused as before, its document dropped.
        TResumoMD5 calculado{};
        std::thread resumo;
        try {
            // bytes is captured by copy, so moving it into CarregarXml below leaves the thread its
            // own array.
            resumo = std::thread([bytes, &calculado] { calculado = ResumoMD5(bytes); });
        } catch (const std::system_error&) {
            // When no thread can be started, the digest is computed here, before parsing.
            calculado = ResumoMD5(bytes);
        }
        // Joins the thread if parsing throws; a std::thread destroyed while still joinable ends
        // the program.
        const auto aguardar = qScopeGuard([&] {
            if (resumo.joinable())
                resumo.join();
        });
        // Read completely here; whether it loaded is judged by the validation step.
        xml.Carregado = CarregarXml(xml.Documento, std::move(bytes), &xml.Erro);
        // calculado is read only after this join, since the thread writes it.
        if (resumo.joinable())
            resumo.join();
        if (!TMD5CheckSum::CompararMD5(calculado, esperado)) {
            xml.Documento.reset();
            xml.Carregado = false;
            throw EZelException(QStringLiteral("Arquivo %1 inválido.").arg(caminhoVqz));
        }
        return true;
    });
}

void LerDocumentoCotacao(const TXmlCotacao& xml, TDadosCotacao& cotacao)
{
    TImpExpLogManager& log = ImpExpLog();
    log.Adicionar(QStringLiteral("Validando arquivo..."));
    const pugi::xml_node dados = xml.Documento.child("dados");
    if (!dados) {
        log.AdicionarErro(QStringLiteral("Arquivo inválido."));
        // A parse failure is reported with the parser's reason; a well-formed document without
        // "dados" gets its own message.
        if (!xml.Carregado)
            throw EErro(QStringLiteral("O arquivo não é um XML válido: %1").arg(xml.Erro));
        throw EErro(QStringLiteral("O arquivo não contém uma cotação: falta o elemento \"dados\"."));
    }
    log.Adicionar(QStringLiteral("Arquivo validado com sucesso."));
    cotacao.CarregarXML(dados.child("cotacao"));
}

void LerXmlCotacao(const QByteArray& bytes, TDadosCotacao& cotacao)
{
    TXmlCotacao xml;
    xml.Carregado = CarregarXml(xml.Documento, bytes, &xml.Erro);
    LerDocumentoCotacao(xml, cotacao);
}

bool LerArquivoCotacao(const QString& caminhoVqz, TDadosCotacao& cotacao)
{
    TXmlCotacao xml;
    if (!AbrirArquivoCotacao(caminhoVqz, xml))
        return false;
    LerDocumentoCotacao(xml, cotacao);
    return true;
}

QByteArray GerarXmlCotacao(const TDadosCotacao& cotacao)
{
    TImpExpLogManager& log = ImpExpLog();
    TEscritaXml escrita;
    log.Adicionar(QStringLiteral("Criando arquivo XML..."));
    try {
        // Each stage has its own try, so the error line names the stage that failed.
        escrita.Declaracao();
    } catch (...) {
        log.AdicionarErro(QStringLiteral("Erro ao criar um arquivo XML."));
        throw;
    }
    log.Adicionar(QStringLiteral("Arquivo XML criado com sucesso."));

    log.Adicionar(QStringLiteral("Inserindo dados no arquivo XML."));
    try {
        escrita.AbrirElemento("dados");
        cotacao.GerarXML(escrita);
        escrita.FecharElemento();
    } catch (...) {
        log.AdicionarErro(QStringLiteral("Erro ao efetuar a leitura nos objetos e inserir no arquivo."));
        throw;
    }
    log.Adicionar(QStringLiteral("Dados inseridos com sucesso"));
    return escrita.Extrair();
}

void GravarArquivoCotacao(const TDadosCotacao& cotacao, const QString& caminhoVqz)
{
    // The XML is built completely before anything is written, so a failure while generating throws
    // before the file is touched.
    GravarArquivoInteiro(caminhoVqz, CompactarBytes(VersaoFormatoCotacao(), GerarXmlCotacao(cotacao)));
}
