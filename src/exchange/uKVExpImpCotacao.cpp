#include "exchange/uKVExpImpCotacao.h"

#include "common/Excecoes.h"
#include "common/ExibeMensagens.h"
#include "common/uMemoryTable.h"
#include "common/uTexto.h"
#include "document/uKVExpImpCotacaoConst.h"
#include "exchange/ArquivoCotacao.h"
#include "exchange/uImpExpLog.h"
#include "exchange/uZelCompactador.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <exception>
#include <functional>
#include <system_error>
#include <thread>
#include <utility>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

const QString MensagemImportacao =
    QStringLiteral("Ocorreu um erro ao importar as propostas. Contate a administração pública.");
const QString MensagemExportacao =
    QStringLiteral("Ocorreu um erro ao exportar as propostas. Contate a administração pública.");
const QString MensagemExportacaoDados =
    QStringLiteral("Ocorreu um erro ao exportar os dados. Contate a administração pública.");

// The file nome inside pasta, with a separator between them when pasta
// lacks one.
QString NaPasta(const QString& pasta, const QString& nome)
{
    if (pasta.isEmpty() || pasta.endsWith(u'/') || pasta.endsWith(QDir::separator()))
        return pasta + nome;
    return pasta + u'/' + nome;
}

// Whether two paths name the same file (the second one existing). On a file
// system that ignores case (a memory stick) "X.VQZ" and "X.vqz" are one file
// though their paths differ: the file's identity decides.
bool MesmoArquivo(const QString& a, const QString& b)
{
#ifdef Q_OS_UNIX
    struct stat sa {};
    struct stat sb {};
    if (::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
#endif
    const QFileInfo ia(a);
    const QFileInfo ib(b);
    if (ia.exists() && ib.exists())
        return ia.canonicalFilePath() == ib.canonicalFilePath();
    return ia.absoluteFilePath() == ib.absoluteFilePath();
}

// The CPF/CNPJ as it goes into a name: its digits, with no mask and no blank.
QString DigitosCPFCNPJ(const QString& cpfCnpj)
{
    QString digitos = RetirarMascara(cpfCnpj);
    digitos.removeIf([](QChar c) { return c.isSpace(); });
    return digitos;
}

const QString ExtensaoVqz = QStringLiteral(".vqz");

// Deletes a file when it goes out of scope.
class TRemoverAoFim {
public:
    explicit TRemoverAoFim(QString caminho) : FCaminho(std::move(caminho)) {}
    ~TRemoverAoFim() { QFile::remove(FCaminho); }
    TRemoverAoFim(const TRemoverAoFim&) = delete;
    TRemoverAoFim& operator=(const TRemoverAoFim&) = delete;

private:
    QString FCaminho;
};

void GravarTemporario(const QString& caminho, const QByteArray& xml)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate) || arquivo.write(xml) != xml.size()
        || !arquivo.flush()) {
        throw EErro(QStringLiteral("Não foi possível gravar o arquivo temporário \"%1\". %2")
                        .arg(caminho, arquivo.errorString()));
    }
}

// Runs escrever on a thread of its own while the caller goes on (at once,
// when no thread can be had); Concluir waits for it and passes its error on.
class TEscritaAoLado {
public:
    explicit TEscritaAoLado(std::function<void()> escrever) : FEscrever(std::move(escrever))
    {
        try {
            FThread = std::thread([this] { Executar(); });
        } catch (const std::system_error&) {
            Executar();
        }
    }
    ~TEscritaAoLado()
    {
        if (FThread.joinable())
            FThread.join();
    }
    TEscritaAoLado(const TEscritaAoLado&) = delete;
    TEscritaAoLado& operator=(const TEscritaAoLado&) = delete;

    void Concluir()
    {
        if (FThread.joinable())
            FThread.join();
        if (FErro)
            std::rethrow_exception(FErro);
    }

private:
    void Executar() noexcept
    {
        try {
            FEscrever();
        } catch (...) {
            FErro = std::current_exception();
        }
    }
    std::function<void()> FEscrever;
    std::exception_ptr FErro;
    std::thread FThread;
};

// Shows the failure of an operation with the error's own text as details.
// Returns so that the caller passes the error on.
void AvisarFalha(const QString& mensagem, const QString& detalhes)
{
    AvisoDetalhado(mensagem, bmContinuar, detalhes);
}

} // namespace

// ---------------------------------------------------------------------------
// Import

bool TExpImpCotacao::Importar(const QString& nome, const QString& pasta, const QString& pastaTemp,
                              TMemoryTable& mmDados, TMemoryTable& mmGrupos, TMemoryTable& mmItens,
                              TMemoryTable& mmCotas, const QString& extensao)
{
    ImpExpLog().Limpar();
    NomeArquivo = nome;
    ExtensaoArquivo = extensao;
    // Whatever was copied from the tables belongs to the previous reading.
    ++FLeitura;
    FSincronia.Esquecer();
    FEspelhos.clear();
    try {
        DefinirPastas(pasta, pastaTemp);
        bool ok = LerArquivo();
        if (ok)
            ok = CarregarTabelas(mmDados, mmGrupos, mmItens, mmCotas);
        if (!ok) {
            if (AntesDoAvisoDeFalha)
                AntesDoAvisoDeFalha();
            MostraAviso(MensagemImportacao);
        }
        return ok;
    } catch (const EAbort&) {
        throw;
    } catch (const EErro& e) {
        if (AntesDoAvisoDeFalha)
            AntesDoAvisoDeFalha();
        AvisarFalha(MensagemImportacao, e.Mensagem());
        throw;
    } catch (const std::exception& e) {
        if (AntesDoAvisoDeFalha)
            AntesDoAvisoDeFalha();
        AvisarFalha(MensagemImportacao, QString::fromLocal8Bit(e.what()));
        throw;
    }
}

void TExpImpCotacao::DefinirPastas(const QString& pasta, const QString& pastaTemp)
{
    Diretorio = pasta;
    DiretorioTemp = pastaTemp;
    RemoverCopiasAbandonadas(Diretorio);
}

bool TExpImpCotacao::LerArquivo()
{
    TXmlCotacao xml;
    if (!AbrirArquivo(xml))
        return false;
    LerDocumentoCotacao(xml, Cotacao);
    return true;
}

bool TExpImpCotacao::AbrirArquivo(TXmlCotacao& xml)
{
    // The file chosen is read: <Diretorio><NomeArquivo><ExtensaoArquivo>, dots and all.
    return AbrirArquivoCotacao(NaPasta(Diretorio, NomeArquivo + ExtensaoArquivo), xml);
}

bool TExpImpCotacao::CarregarTabelas(TMemoryTable& mmDados, TMemoryTable& mmGrupos, TMemoryTable& mmItens,
                                     TMemoryTable& mmCotas)
{
    TImpExpLogManager& log = ImpExpLog();
    log.Adicionar(QStringLiteral("Carregando dados da cotação."));
    try {
        const bool resultado = Cotacao.ImportarParaTabelas(mmDados, mmGrupos, mmCotas, mmItens);
        if (resultado)
            log.Adicionar(QStringLiteral("Dados carregados com sucesso."));
        return resultado;
    } catch (...) {
        log.AdicionarErro(QStringLiteral("Erro ao carregar os dados da cotação."));
        throw;
    }
}

// ---------------------------------------------------------------------------
// Export

namespace {

// Runs an export's step; a failure is told as Exportar tells it, then passed on.
template <class Passo>
bool AvisandoFalhaDeExportacao(const Passo& passo)
{
    try {
        const bool ok = passo();
        if (!ok)
            MostraAviso(MensagemExportacao);
        return ok;
    } catch (const EAbort&) {
        throw;
    } catch (const EErro& e) {
        AvisarFalha(MensagemExportacaoDados, e.Mensagem());
        throw;
    } catch (const std::exception& e) {
        AvisarFalha(MensagemExportacaoDados, QString::fromLocal8Bit(e.what()));
        throw;
    }
}

} // namespace

bool TExpImpCotacao::Exportar(const QString& pasta, const QString& pastaTemp, TMemoryTable& mmDados,
                              TMemoryTable& mmItens, TMemoryTable& mmGrupos)
{
    ImpExpLog().Limpar();
    return AvisandoFalhaDeExportacao([&] {
        DefinirPastas(pasta, pastaTemp);
        bool ok = CarregarObjetos(mmDados, mmItens, mmGrupos);
        if (ok)
            ok = GerarArquivo();
        return ok;
    });
}

std::unique_ptr<TGravacaoCotacao> TExpImpCotacao::PrepararGravacao(const QString& pasta, const QString& pastaTemp,
                                                                   TMemoryTable& mmDados, TMemoryTable& mmItens,
                                                                   TMemoryTable& mmGrupos)
{
    auto gravacao = std::make_unique<TGravacaoCotacao>();
    gravacao->LogProprio = true;
    std::exception_ptr erro;
    {
        const TDesvioLog desvio(&gravacao->Log);
        try {
            DefinirPastas(pasta, pastaTemp);
            CarregarObjetos(mmDados, mmItens, mmGrupos);
            gravacao->Espelho = EspelhoAtualizado(mmDados, mmItens, mmGrupos);
            IniciarGravacao(*gravacao, gravacao->Espelho->Documento);
        } catch (...) {
            erro = std::current_exception();
        }
    }
    if (erro) {
        ImpExpLog().Linhas = gravacao->Log.Linhas;
        AvisandoFalhaDeExportacao([&]() -> bool { std::rethrow_exception(erro); });
    }
    return gravacao;
}

void TExpImpCotacao::IniciarGravacao(TGravacaoCotacao& gravacao, const TDadosCotacao& documento) const
{
    gravacao.Documento = &documento;
    gravacao.Diretorio = Diretorio;
    gravacao.NovoNome = NovoNomeArquivo();
    try {
        gravacao.PastaTemp = DiretorioTemp.isEmpty() ? PastaTemporariaCotacao() : DiretorioTemp;
    } catch (...) {
        // Told in its place among the steps of the save.
        gravacao.ErroPastaTemp = std::current_exception();
    }
}

bool TExpImpCotacao::ConcluirGravacao(TGravacaoCotacao& gravacao)
{
    if (gravacao.LogProprio)
        ImpExpLog().Linhas = gravacao.Log.Linhas;
    DevolverEspelho(std::move(gravacao.Espelho));
    return AvisandoFalhaDeExportacao([&] { return AplicarGravacao(gravacao); });
}

void TExpImpCotacao::DescartarGravacao(TGravacaoCotacao& gravacao)
{
    DevolverEspelho(std::move(gravacao.Espelho));
    gravacao.Documento = nullptr;
}

namespace {

// The answers of the tables into documento.
void CopiarRespostas(TDadosCotacao& documento, TSincroniaTabelas& sincronia, TMemoryTable& mmDados,
                     TMemoryTable& mmItens, TMemoryTable& mmGrupos)
{
    sincronia.Atualizar(documento, mmDados, mmGrupos, mmItens);
    if (documento.FornecedorCPFCNPJ.trimmed().isEmpty())
        documento.FornecedorCPFCNPJ.clear();
}

} // namespace

bool TExpImpCotacao::CarregarObjetos(TMemoryTable& mmDados, TMemoryTable& mmItens, TMemoryTable& mmGrupos)
{
    CopiarRespostas(Cotacao, FSincronia, mmDados, mmItens, mmGrupos);
    return true;
}

// A copy of Cotacao, just brought up to date from the tables, for a save
// written on another thread: a kept copy brought up to date the same way
// (only the rows stored since it was last), or a new one.
std::unique_ptr<TEspelhoCotacao> TExpImpCotacao::EspelhoAtualizado(TMemoryTable& mmDados, TMemoryTable& mmItens,
                                                                   TMemoryTable& mmGrupos)
{
    if (FSincronia.Incremental() && !FEspelhos.empty()) {
        std::unique_ptr<TEspelhoCotacao> espelho = std::move(FEspelhos.back());
        FEspelhos.pop_back();
        // Its lines are those Cotacao's copy has just written.
        TImpExpLogManager descartado;
        const TDesvioLog silencio(&descartado);
        CopiarRespostas(espelho->Documento, espelho->Sincronia, mmDados, mmItens, mmGrupos);
        return espelho;
    }
    auto espelho = std::make_unique<TEspelhoCotacao>(TEspelhoCotacao{Cotacao, FSincronia.ParaCopia(), FLeitura});
    return espelho;
}

void TExpImpCotacao::DevolverEspelho(std::unique_ptr<TEspelhoCotacao> espelho)
{
    // Two are enough: one being written, one waiting.
    if (espelho && espelho->Leitura == FLeitura && FSincronia.Incremental() && FEspelhos.size() < 2)
        FEspelhos.push_back(std::move(espelho));
}

QString TExpImpCotacao::NovoNomeArquivo() const
{
    QString nome = Cotacao.TipoCotacao == tcLicitacao
                       ? QStringLiteral("COT-") + SubstituirTexto(Cotacao.NumeroAlfa, QStringLiteral("/"),
                                                                  QStringLiteral("-"))
                       : QStringLiteral("COT-PESQ-") + QString::number(Cotacao.CodigoPesquisa);
    const QString cpfCnpj = DigitosCPFCNPJ(Cotacao.FornecedorCPFCNPJ);
    if (!cpfCnpj.isEmpty())
        nome += u'-' + cpfCnpj;
    return nome;
}

bool TExpImpCotacao::GerarArquivo()
{
    TGravacaoCotacao gravacao;
    IniciarGravacao(gravacao, Cotacao);
    EscreverGravacao(gravacao);
    return AplicarGravacao(gravacao);
}

void TExpImpCotacao::EscreverGravacao(TGravacaoCotacao& gravacao) noexcept
{
    try {
        const TDesvioLog desvio(gravacao.LogProprio ? &gravacao.Log : nullptr);
        TImpExpLogManager& log = ImpExpLog();
        const QByteArray xml = GerarXmlCotacao(*gravacao.Documento);

        log.Adicionar(QStringLiteral("Salvando arquivo VQZ."));
        try {
            if (gravacao.ErroPastaTemp)
                std::rethrow_exception(gravacao.ErroPastaTemp);
            const QString temporario = NaPasta(gravacao.PastaTemp, gravacao.NovoNome);
            const TRemoverAoFim removerTemporario(temporario);

            // The temporary file is written beside the packing, which takes
            // the same bytes from memory; the new .vqz replaces the old one
            // only once the temporary file is complete.
            log.Adicionar(QStringLiteral("Salvando arquivo temporário."));
            TEscritaAoLado temporarioAoLado([&] { GravarTemporario(temporario, xml); });
            bool compactado = false;
            std::exception_ptr erroCompactacao;
            try {
                compactado = CompactarXml(VersaoFormatoCotacao(), gravacao.Diretorio, temporario, xml,
                                          [&] { temporarioAoLado.Concluir(); });
            } catch (...) {
                erroCompactacao = std::current_exception();
            }
            temporarioAoLado.Concluir();  // its failure is the save's, whatever the packing did
            log.Adicionar(QStringLiteral("Arquivo temporário salvo com sucesso."));

            log.Adicionar(QStringLiteral("Comprimindo arquivo..."));
            if (erroCompactacao) {
                // The previous .vqz and NomeArquivo stay as they were.
                QFile::remove(temporario);
                log.Adicionar(QStringLiteral("Arquivo temporário deletado."));
                std::rethrow_exception(erroCompactacao);
            }
            if (compactado)
                log.Adicionar(QStringLiteral("Arquivo comprimido com sucesso."));
            else
                log.AdicionarErro(QStringLiteral("Problemas ao tentar comprimir o arquivo."));
            QFile::remove(temporario);
            log.Adicionar(QStringLiteral("Arquivo temporário deletado."));
            log.Adicionar(QStringLiteral("Arquivo VQZ salvo com sucesso."));
            gravacao.Compactado = compactado;
        } catch (...) {
            log.AdicionarErro(QStringLiteral("Erro ao salvar o arquivo VQZ."));
            throw;
        }
    } catch (...) {
        gravacao.Erro = std::current_exception();
    }
}

bool TExpImpCotacao::AplicarGravacao(const TGravacaoCotacao& gravacao)
{
    if (gravacao.Erro)
        std::rethrow_exception(gravacao.Erro);
    if (!gravacao.Compactado)
        return false;
    // The new file is complete: the one it replaces may go, unless it is the
    // very file just written.
    const QString anterior = NaPasta(gravacao.Diretorio, NomeArquivo + ExtensaoArquivo);
    const QString escrito = NomeArquivoVqz(gravacao.Diretorio, gravacao.NovoNome);
    const bool outroNome = gravacao.NovoNome.trimmed() != NomeArquivo.trimmed() || ExtensaoArquivo != ExtensaoVqz;
    if (outroNome && !NomeArquivo.trimmed().isEmpty() && !MesmoArquivo(anterior, escrito))
        QFile::remove(anterior);
    NomeArquivo = gravacao.NovoNome;
    ExtensaoArquivo = ExtensaoVqz;
    return true;
}
