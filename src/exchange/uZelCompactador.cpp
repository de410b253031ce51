#include "exchange/uZelCompactador.h"

#include "common/GravacaoSegura.h"
#include "common/Paralelo.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>
#include <zlib.h>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

constexpr qint64 TamanhoBloco = 64 * 1024;

QString ComDetalhe(const QString& mensagem, const QString& detalhe)
{
    return detalhe.isEmpty() ? mensagem : mensagem + u' ' + detalhe;
}

// The system's reason, when the device still holds one.
QString Motivo(const QIODevice& dispositivo)
{
    const auto* arquivo = qobject_cast<const QFileDevice*>(&dispositivo);
    if (arquivo && arquivo->error() == QFileDevice::NoError)
        return QString();
    return dispositivo.errorString();
}

[[noreturn]] void ErroArquivo(const QString& modelo, const QString& nome, const QIODevice& dispositivo)
{
    throw EErro(ComDetalhe(modelo.arg(nome), Motivo(dispositivo)));
}

[[noreturn]] void ArquivoInvalido(const QString& nome)
{
    throw EZelException(QStringLiteral("Arquivo %1 inválido.").arg(nome));
}

QString TextoZlib(const z_stream& z, int codigo)
{
    return QString::fromLatin1(z.msg ? z.msg : zError(codigo));
}

qint64 LerBloco(QIODevice& entrada, char* destino, qint64 tamanho, const QString& nome)
{
    const qint64 lidos = entrada.read(destino, tamanho);
    if (lidos < 0)
        ErroArquivo(QStringLiteral("Não foi possível ler o arquivo \"%1\"."), nome, entrada);
    return lidos;
}

void GravarBloco(QIODevice& saida, const char* dados, qint64 tamanho, const QString& nome)
{
    // A short write is retried: the next attempt reports the system's reason.
    while (tamanho > 0) {
        const qint64 gravados = saida.write(dados, tamanho);
        if (gravados <= 0)
            ErroArquivo(QStringLiteral("Não foi possível gravar o arquivo \"%1\"."), nome, saida);
        dados += gravados;
        tamanho -= gravados;
    }
}

#ifndef Q_OS_UNIX
void AbrirLeitura(QFile& arquivo)
{
    if (!arquivo.open(QIODevice::ReadOnly))
        ErroArquivo(QStringLiteral("Não foi possível abrir o arquivo \"%1\"."), arquivo.fileName(), arquivo);
}
#endif

// Opens caminho for reading when it is a regular file; false, with nothing
// open, when it is missing or anything else. On Unix the file is opened
// without waiting (a named pipe would wait for a writer, some devices for a
// line) and looked at before the first read.
bool AbrirArquivoRegular(QFile& arquivo, const QString& caminho)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(caminho).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int erro = errno;
        if (erro == ENOENT || erro == ENOTDIR || erro == ENXIO || erro == ELOOP)
            return false;
        throw EErro(ComDetalhe(QStringLiteral("Não foi possível abrir o arquivo \"%1\".").arg(caminho),
                               qt_error_string(erro)));
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return false;
    }
    const int modo = ::fcntl(fd, F_GETFL);
    if (modo != -1)
        ::fcntl(fd, F_SETFL, modo & ~O_NONBLOCK);
    if (!arquivo.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        ErroArquivo(QStringLiteral("Não foi possível abrir o arquivo \"%1\"."), caminho, arquivo);
    }
    return true;
#else
    if (!ArquivoRegular(caminho))
        return false;
    arquivo.setFileName(caminho);
    AbrirLeitura(arquivo);
    return true;
#endif
}

void AbrirGravacao(QSaveFile& arquivo)
{
    // Written in large blocks already: no second buffer, and errors surface at once.
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        ErroArquivo(QStringLiteral("Não foi possível criar o arquivo \"%1\"."), arquivo.fileName(), arquivo);
}

void Confirmar(QSaveFile& arquivo)
{
    if (!arquivo.commit())
        ErroArquivo(QStringLiteral("Não foi possível gravar o arquivo \"%1\"."), arquivo.fileName(), arquivo);
    // The new name must survive a power loss as well as the content.
    SincronizarPasta(arquivo.fileName());
}

// The header of a .vqz open for reading, then a check that its body can hold
// an acceptable XML, before any of the body is read.
TCabecalhoVqz LerCabecalhoLimitado(QFile& entrada, const TVersao& esperada, const QString& nomeVqz, qint64 limite)
{
    const TCabecalhoVqz cabecalho = LerCabecalhoVqz(entrada, esperada, nomeVqz);
    if (entrada.size() - TCabecalhoVqz::Tamanho > LimiteCorpoVqz(limite))
        ArquivoInvalido(nomeVqz);
    return cabecalho;
}

TResumoMD5 ParaResumo(const QByteArray& bytes)
{
    TResumoMD5 resumo{};
    std::copy_n(reinterpret_cast<const quint8*>(bytes.constData()),
                std::min<qsizetype>(bytes.size(), qsizetype(resumo.size())), resumo.begin());
    return resumo;
}

// Deflate's window: the most a match can reach back.
constexpr qsizetype JanelaDeflate = 32 * 1024;

// One block of the body as raw deflate data at the default level, primed with
// the bytes before it (dicionario). A block that is not the last ends on a
// byte boundary with an empty stored block, so that the next one can follow.
QByteArray DeflateBloco(QByteArrayView dicionario, QByteArrayView bloco, bool ultimo)
{
    z_stream z{};
    int codigo = deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    if (codigo != Z_OK)
        throw EErro(TextoZlib(z, codigo));
    const struct TFim {
        z_stream& Z;
        ~TFim() { deflateEnd(&Z); }
    } fim{z};
    if (!dicionario.isEmpty()) {
        codigo = deflateSetDictionary(&z, reinterpret_cast<const Bytef*>(dicionario.data()),
                                      uInt(dicionario.size()));
        if (codigo != Z_OK)
            throw EErro(TextoZlib(z, codigo));
    }
    // Room for incompressible data and the flush markers; grown if ever short.
    QByteArray saida(qsizetype(deflateBound(&z, uLong(bloco.size()))) + 64, Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bloco.data()));
    z.avail_in = uInt(bloco.size());
    const int descarga = ultimo ? Z_FINISH : Z_SYNC_FLUSH;
    for (;;) {
        z.next_out = reinterpret_cast<Bytef*>(saida.data() + z.total_out);
        z.avail_out = uInt(saida.size() - qsizetype(z.total_out));
        codigo = deflate(&z, descarga);
        if (codigo == Z_STREAM_ERROR)
            throw EErro(TextoZlib(z, codigo));
        if (ultimo ? codigo == Z_STREAM_END : z.avail_out > 0)
            break;
        saida.resize(saida.size() * 2);
    }
    saida.truncate(qsizetype(z.total_out));
    return saida;
}

class TInflate {
public:
    TInflate()
    {
        const int codigo = inflateInit(&Z);
        if (codigo != Z_OK)
            throw EZelException(TextoZlib(Z, codigo));
    }
    ~TInflate() { inflateEnd(&Z); }
    TInflate(const TInflate&) = delete;
    TInflate& operator=(const TInflate&) = delete;

    z_stream Z{};
};

} // namespace

QByteArray TCabecalhoVqz::Bytes() const
{
    QByteArray bytes(Tamanho, '\0');
    char* p = bytes.data();
    qToLittleEndian<quint32>(Identificador, p);
    qToLittleEndian<quint32>(Versao.Major, p + 4);
    qToLittleEndian<quint32>(Versao.Minor, p + 8);
    qToLittleEndian<quint32>(Versao.Release, p + 12);
    qToLittleEndian<quint32>(Versao.Build, p + 16);
    std::copy(ResumoMD5.begin(), ResumoMD5.end(), reinterpret_cast<quint8*>(p + 20));
    return bytes;
}

TCabecalhoVqz TCabecalhoVqz::DeBytes(QByteArrayView dados)
{
    Q_ASSERT(dados.size() >= Tamanho);
    const char* p = dados.data();
    TCabecalhoVqz c;
    c.Identificador = qFromLittleEndian<quint32>(p);
    c.Versao.Major = qFromLittleEndian<quint32>(p + 4);
    c.Versao.Minor = qFromLittleEndian<quint32>(p + 8);
    c.Versao.Release = qFromLittleEndian<quint32>(p + 12);
    c.Versao.Build = qFromLittleEndian<quint32>(p + 16);
    std::copy_n(reinterpret_cast<const quint8*>(p + 20), c.ResumoMD5.size(), c.ResumoMD5.begin());
    return c;
}

qint64 LimiteCorpoVqz(qint64 limite)
{
    return qint64(compressBound(uLong(qMax<qint64>(limite, 0))));
}

bool ArquivoRegular(const QString& caminho)
{
    return QFileInfo(caminho).isFile();
}

TResumoMD5 TMD5CheckSum::CalcularMD5(const QString& caminho)
{
    QFile arquivo;
    if (!AbrirArquivoRegular(arquivo, caminho))
        return {};
    QCryptographicHash md5(QCryptographicHash::Md5);
    if (!md5.addData(&arquivo))
        ErroArquivo(QStringLiteral("Não foi possível ler o arquivo \"%1\"."), caminho, arquivo);
    return ParaResumo(md5.result());
}

bool TMD5CheckSum::CompararMD5(const TResumoMD5& a, const TResumoMD5& b)
{
    return a == b;
}

QString NomeArquivoVqz(const QString& pasta, const QString& caminhoArquivo)
{
    QString resultado = pasta;
    if (!resultado.endsWith(u'/') && !resultado.endsWith(QDir::separator()))
        resultado += QDir::separator();
    QString nome = QFileInfo(caminhoArquivo).fileName();
    const qsizetype ponto = nome.lastIndexOf(u'.');
    if (ponto >= 0)
        nome.truncate(ponto);
    return resultado + nome + QStringLiteral(".vqz");
}

bool VersaoCompativel(const TVersao& doArquivo, const TVersao& esperada)
{
    TVersao a = doArquivo;
    TVersao b = esperada;
    a.Build = 0;
    b.Build = 0;
    return CompararVersao(a, b) == 0;
}

void CompactarFluxo(const TVersao& versao, QIODevice& entrada, QIODevice& saida,
                    const QString& nomeEntrada, const QString& nomeSaida)
{
    TCabecalhoVqz cabecalho;
    cabecalho.Identificador = TCabecalhoVqz::IdentificadorVqz;
    cabecalho.Versao = versao;

    // The digest is known only at the end: reserve the header, fill it in last.
    const qint64 inicio = saida.pos();
    GravarBloco(saida, cabecalho.Bytes().constData(), TCabecalhoVqz::Tamanho, nomeSaida);
    // zlib's header for a 32 KiB window at the default level.
    GravarBloco(saida, "\x78\x9C", 2, nomeSaida);

    // The input is read a lot at a time; the blocks of a lot are deflated in
    // parallel, each primed with the 32 KiB before it, and the MD5 of the lot
    // is computed beside them. The lot buffer starts with the last 32 KiB of
    // the previous lot, the dictionary of its first block.
    QCryptographicHash md5(QCryptographicHash::Md5);
    uLong adler = adler32(0, nullptr, 0);
    QByteArray lote(JanelaDeflate + TamanhoBlocoCompressao * BlocosPorLoteCompressao, Qt::Uninitialized);
    qsizetype anteriores = 0;  // bytes of the previous lot at the start of lote
    char seguinte = 0;         // the byte read past a full lot, when there was one
    bool haSeguinte = false;
    bool fim = false;
    while (!fim) {
        // Whole blocks of new bytes, so that blocks start at multiples of
        // their size as in memory.
        const qsizetype capacidade = anteriores + TamanhoBlocoCompressao * BlocosPorLoteCompressao;
        qsizetype cheio = anteriores;
        if (haSeguinte)
            lote[cheio++] = seguinte;
        while (cheio < capacidade) {
            const qint64 lidos = LerBloco(entrada, lote.data() + cheio, capacidade - cheio, nomeEntrada);
            if (lidos == 0)
                break;
            cheio += qsizetype(lidos);
        }
        // Only the last block may finish the stream: look one byte ahead.
        haSeguinte = cheio == capacidade && LerBloco(entrada, &seguinte, 1, nomeEntrada) == 1;
        fim = !haSeguinte;

        const qsizetype novos = cheio - anteriores;
        const int blocos = int(qMax<qsizetype>(1, (novos + TamanhoBlocoCompressao - 1) / TamanhoBlocoCompressao));
        std::vector<QByteArray> comprimidos(static_cast<size_t>(blocos));
        std::vector<uLong> adlers(static_cast<size_t>(blocos));
        const auto limites = [&](int j) {
            const qsizetype de = anteriores + qsizetype(j) * TamanhoBlocoCompressao;
            return std::pair(de, qMin(TamanhoBlocoCompressao, cheio - de));
        };
        ExecutarEmParalelo(blocos + 1, [&](int tarefa) {
            if (tarefa == 0) {
                md5.addData(QByteArrayView(lote.constData() + anteriores, novos));
                return;
            }
            const int j = tarefa - 1;
            const auto [de, tamanho] = limites(j);
            const qsizetype dicionario = qMin(de, JanelaDeflate);
            comprimidos[size_t(j)] = DeflateBloco(QByteArrayView(lote.constData() + de - dicionario, dicionario),
                                                  QByteArrayView(lote.constData() + de, tamanho),
                                                  fim && j == blocos - 1);
            adlers[size_t(j)] = adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(lote.constData() + de),
                                        uInt(tamanho));
        });
        for (int j = 0; j < blocos; ++j) {
            adler = adler32_combine(adler, adlers[size_t(j)], z_off_t(limites(j).second));
            GravarBloco(saida, comprimidos[size_t(j)].constData(), comprimidos[size_t(j)].size(), nomeSaida);
        }
        anteriores = qMin(cheio, JanelaDeflate);
        std::memmove(lote.data(), lote.constData() + cheio - anteriores, size_t(anteriores));
    }
    char trailer[4];
    qToBigEndian<quint32>(quint32(adler), trailer);
    GravarBloco(saida, trailer, 4, nomeSaida);

    cabecalho.ResumoMD5 = ParaResumo(md5.result());
    const qint64 fimSaida = saida.pos();
    if (!saida.seek(inicio))
        ErroArquivo(QStringLiteral("Não foi possível gravar o arquivo \"%1\"."), nomeSaida, saida);
    GravarBloco(saida, cabecalho.Bytes().constData(), TCabecalhoVqz::Tamanho, nomeSaida);
    if (!saida.seek(fimSaida))
        ErroArquivo(QStringLiteral("Não foi possível gravar o arquivo \"%1\"."), nomeSaida, saida);
}

// CompactarFluxo's bytes for an XML already in memory: every block and the
// MD5 in one parallel pass, with nothing copied.
void CompactarMemoria(const TVersao& versao, QByteArrayView xml, QIODevice& saida, const QString& nomeSaida)
{
    TCabecalhoVqz cabecalho;
    cabecalho.Identificador = TCabecalhoVqz::IdentificadorVqz;
    cabecalho.Versao = versao;

    const qsizetype total = xml.size();
    const int blocos = int(qMax<qsizetype>(1, (total + TamanhoBlocoCompressao - 1) / TamanhoBlocoCompressao));
    std::vector<QByteArray> comprimidos(static_cast<size_t>(blocos));
    std::vector<uLong> adlers(static_cast<size_t>(blocos));
    QByteArray resumo;
    const auto limites = [&](int j) {
        const qsizetype de = qsizetype(j) * TamanhoBlocoCompressao;
        return std::pair(de, qMin(TamanhoBlocoCompressao, total - de));
    };
    // The MD5 first: the longest task, the others share the cores meanwhile.
    ExecutarEmParalelo(blocos + 1, [&](int tarefa) {
        if (tarefa == 0) {
            resumo = QCryptographicHash::hash(xml, QCryptographicHash::Md5);
            return;
        }
        const int j = tarefa - 1;
        const auto [de, tamanho] = limites(j);
        const qsizetype dicionario = qMin(de, JanelaDeflate);
        comprimidos[size_t(j)] = DeflateBloco(xml.sliced(de - dicionario, dicionario), xml.sliced(de, tamanho),
                                              j == blocos - 1);
        adlers[size_t(j)] =
            adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(xml.data() + de), uInt(tamanho));
    });

    cabecalho.ResumoMD5 = ParaResumo(resumo);
    GravarBloco(saida, cabecalho.Bytes().constData(), TCabecalhoVqz::Tamanho, nomeSaida);
    // zlib's header for a 32 KiB window at the default level.
    GravarBloco(saida, "\x78\x9C", 2, nomeSaida);
    uLong adler = adler32(0, nullptr, 0);
    for (int j = 0; j < blocos; ++j) {
        adler = adler32_combine(adler, adlers[size_t(j)], z_off_t(limites(j).second));
        GravarBloco(saida, comprimidos[size_t(j)].constData(), comprimidos[size_t(j)].size(), nomeSaida);
    }
    char trailer[4];
    qToBigEndian<quint32>(quint32(adler), trailer);
    GravarBloco(saida, trailer, 4, nomeSaida);
}

TCabecalhoVqz LerCabecalhoVqz(QIODevice& entrada, const TVersao& esperada, const QString& nomeVqz)
{
    char bytes[TCabecalhoVqz::Tamanho];
    qint64 total = 0;
    while (total < TCabecalhoVqz::Tamanho) {
        const qint64 lidos = LerBloco(entrada, bytes + total, TCabecalhoVqz::Tamanho - total, nomeVqz);
        if (lidos == 0)
            break;
        total += lidos;
    }
    if (total < TCabecalhoVqz::Tamanho)
        ArquivoInvalido(nomeVqz);

    const TCabecalhoVqz cabecalho = TCabecalhoVqz::DeBytes(QByteArrayView(bytes, TCabecalhoVqz::Tamanho));
    if (cabecalho.Identificador != TCabecalhoVqz::IdentificadorVqz)
        ArquivoInvalido(nomeVqz);
    if (!VersaoCompativel(cabecalho.Versao, esperada))
        throw EZelException(QStringLiteral("Versão %1 do arquivo inválida para esta versão %2.")
                                .arg(VersaoToStr(cabecalho.Versao), VersaoToStr(esperada)));
    return cabecalho;
}

void ExpandirCorpoVqz(QIODevice& entrada, QIODevice& saida, const TCabecalhoVqz& cabecalho,
                      const QString& nomeVqz, const QString& nomeXml, qint64 limite, bool conferirResumo)
{
    TInflate descompressor;
    z_stream& z = descompressor.Z;
    QCryptographicHash md5(QCryptographicHash::Md5);
    QByteArray blocoEntrada(TamanhoBloco, Qt::Uninitialized);
    QByteArray blocoSaida(TamanhoBloco, Qt::Uninitialized);
    qint64 total = 0;
    bool fimDoFluxo = false;

    while (!fimDoFluxo) {
        if (z.avail_in == 0) {
            const qint64 lidos = LerBloco(entrada, blocoEntrada.data(), TamanhoBloco, nomeVqz);
            if (lidos == 0)
                break; // input used up before the stream's end
            z.next_in = reinterpret_cast<Bytef*>(blocoEntrada.data());
            z.avail_in = uInt(lidos);
        }
        do {
            z.next_out = reinterpret_cast<Bytef*>(blocoSaida.data());
            z.avail_out = uInt(TamanhoBloco);
            const int codigo = inflate(&z, Z_NO_FLUSH);
            const qint64 produzidos = TamanhoBloco - z.avail_out;
            if ((codigo != Z_OK && codigo != Z_STREAM_END && codigo != Z_BUF_ERROR)
                || (codigo == Z_BUF_ERROR && z.avail_in > 0 && produzidos == 0))
                throw EZelException(TextoZlib(z, codigo));
            if (produzidos > qMax<qint64>(limite, 0) - total)
                ArquivoInvalido(nomeVqz);
            total += produzidos;
            if (conferirResumo)
                md5.addData(QByteArrayView(blocoSaida.constData(), produzidos));
            GravarBloco(saida, blocoSaida.constData(), produzidos, nomeXml);
            if (codigo == Z_STREAM_END) {
                fimDoFluxo = true;
                break;
            }
        } while (z.avail_out == 0);
    }

    if (!fimDoFluxo)
        ArquivoInvalido(nomeXml);
    char resto;
    if (z.avail_in > 0 || LerBloco(entrada, &resto, 1, nomeVqz) > 0)
        ArquivoInvalido(nomeVqz);
    if (conferirResumo && !TMD5CheckSum::CompararMD5(ParaResumo(md5.result()), cabecalho.ResumoMD5))
        ArquivoInvalido(nomeXml);
}

TResumoMD5 ResumoMD5(QByteArrayView dados)
{
    return ParaResumo(QCryptographicHash::hash(dados, QCryptographicHash::Md5));
}

void GravarVqz(const TVersao& versao, const QString& caminhoXml, const QString& caminhoVqz)
{
    QFile entrada;
    if (!AbrirArquivoRegular(entrada, caminhoXml))
        throw EErro(QStringLiteral("Não foi possível abrir o arquivo \"%1\".").arg(caminhoXml));
    QSaveFile saida(caminhoVqz);
    AbrirGravacao(saida);
    CompactarFluxo(versao, entrada, saida, caminhoXml, caminhoVqz);
    Confirmar(saida);
}

bool LerVqz(const TVersao& esperada, const QString& caminhoVqz, const QString& caminhoXml, qint64 limite)
{
    QFile entrada;
    if (!AbrirArquivoRegular(entrada, caminhoVqz))
        return false;
    const TCabecalhoVqz cabecalho = LerCabecalhoLimitado(entrada, esperada, caminhoVqz, limite);
    // The XML replaces its target only once complete and verified.
    QSaveFile saida(caminhoXml);
    AbrirGravacao(saida);
    ExpandirCorpoVqz(entrada, saida, cabecalho, caminhoVqz, caminhoXml, limite);
    Confirmar(saida);
    return true;
}

bool LerVqzEmMemoria(const TVersao& esperada, const QString& caminhoVqz, QByteArray& xml, qint64 limite,
                     TResumoMD5* resumo)
{
    QFile entrada;
    if (!AbrirArquivoRegular(entrada, caminhoVqz))
        return false;
    const TCabecalhoVqz cabecalho = LerCabecalhoLimitado(entrada, esperada, caminhoVqz, limite);
    QByteArray texto;
    // Quotation XML compresses about ten to one: reserving for that avoids
    // growing the buffer by copies that would all stay resident at once.
    texto.reserve(qsizetype(qMin<qint64>(limite, entrada.size() * 16)));
    QBuffer saida(&texto);
    saida.open(QIODevice::WriteOnly);
    ExpandirCorpoVqz(entrada, saida, cabecalho, caminhoVqz, caminhoVqz, limite, resumo == nullptr);
    if (resumo)
        *resumo = cabecalho.ResumoMD5;
    xml = std::move(texto);
    return true;
}

bool CompactarArquivo(const TVersao& versao, const QString& pasta, const QString& caminhoXml)
{
    if (!QFileInfo(pasta).isDir() || !ArquivoRegular(caminhoXml))
        return false;
    GravarVqz(versao, caminhoXml, NomeArquivoVqz(pasta, caminhoXml));
    return true;
}

bool DescompactarArquivo(const TVersao& esperada, const QString& pasta, const QString& caminhoXml,
                         qint64 limite)
{
    return LerVqz(esperada, NomeArquivoVqz(pasta, caminhoXml), caminhoXml, limite);
}

void GravarVqzDeBytes(const TVersao& versao, const QByteArray& xml, const QString& caminhoVqz,
                      const std::function<void()>& antesDeConfirmar)
{
    QSaveFile saida(caminhoVqz);
    AbrirGravacao(saida);
    CompactarMemoria(versao, xml, saida, caminhoVqz);
    if (antesDeConfirmar)
        antesDeConfirmar();  // may throw: the previous file then stays
    Confirmar(saida);
}

bool CompactarXml(const TVersao& versao, const QString& pasta, const QString& caminhoXml, const QByteArray& xml,
                  const std::function<void()>& antesDeConfirmar)
{
    if (!QFileInfo(pasta).isDir())
        return false;
    GravarVqzDeBytes(versao, xml, NomeArquivoVqz(pasta, caminhoXml), antesDeConfirmar);
    return true;
}

QByteArray CompactarBytes(const TVersao& versao, const QByteArray& xml)
{
    QByteArray vqz;
    QBuffer saida(&vqz);
    saida.open(QIODevice::WriteOnly);
    CompactarMemoria(versao, xml, saida, QString());
    return vqz;
}

QByteArray DescompactarBytes(const TVersao& esperada, const QByteArray& vqz,
                             const QString& nomeParaMensagens, qint64 limite)
{
    QByteArray dados = vqz;
    QBuffer entrada(&dados);
    entrada.open(QIODevice::ReadOnly);
    const TCabecalhoVqz cabecalho = LerCabecalhoVqz(entrada, esperada, nomeParaMensagens);
    QByteArray xml;
    // Quotation XML compresses about ten to one: reserving for that avoids
    // growing the buffer by copies that would all stay resident at once.
    xml.reserve(qsizetype(qMin<qint64>(limite, qint64(vqz.size()) * 16)));
    QBuffer saida(&xml);
    saida.open(QIODevice::WriteOnly);
    ExpandirCorpoVqz(entrada, saida, cabecalho, nomeParaMensagens, nomeParaMensagens, limite);
    // No squeeze: shrinking would copy the whole text while both copies are
    // resident; the unused reserve was never touched and costs no memory.
    return xml;
}
