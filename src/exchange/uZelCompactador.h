#pragma once
// The .vqz quotation container: a 36-byte header (magic number, format
// version, MD5 of the XML) followed by one zlib stream holding the XML file.
//
// All operations stream in fixed-size chunks. Files are written through a
// temporary sibling that replaces the target only when complete, so a failure
// never leaves a half-written file nor destroys the previous one.

#include "common/Excecoes.h"
#include "exchange/uVersao.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <functional>

class QIODevice;

// A .vqz that is not a valid quotation container.
class EZelException : public EErro {
public:
    using EErro::EErro;
};

using TResumoMD5 = std::array<quint8, 16>;

struct TCabecalhoVqz {
    static constexpr quint32 IdentificadorVqz = 0x499602D2;
    static constexpr qsizetype Tamanho = 36;

    quint32 Identificador = 0;
    TVersao Versao;
    TResumoMD5 ResumoMD5{};

    // The 36 header bytes, integers little-endian.
    QByteArray Bytes() const;
    // Reads a header from the first 36 bytes of dados (which must hold them).
    static TCabecalhoVqz DeBytes(QByteArrayView dados);
};

class TMD5CheckSum {
public:
    // MD5 of the whole file; 16 zero bytes when the file does not exist.
    // A file that exists but cannot be read throws EErro.
    static TResumoMD5 CalcularMD5(const QString& caminho);
    static bool CompararMD5(const TResumoMD5& a, const TResumoMD5& b);
};

// The body is one standard zlib stream made of blocks of this many bytes of
// XML, deflated in parallel: each a raw deflate at the default level primed
// with the 32 KiB before it, ending on a byte boundary (the last one ends the
// stream). Blocks read from a file are deflated BlocosPorLoteCompressao at a
// time, blocks in memory all at once. The bytes
// depend on the XML alone, not on the number of cores; an XML of at most one
// block gives exactly what zlib's one-shot compress2 gives.
inline constexpr qsizetype TamanhoBlocoCompressao = 128 * 1024;
inline constexpr int BlocosPorLoteCompressao = 8;

// Largest XML a .vqz may expand to; anything larger is refused as invalid.
inline constexpr qint64 LimitePadraoXml = qint64(512) * 1024 * 1024;

// Longest body (the bytes after the header) a .vqz holding an XML of at most
// limite bytes can have: what deflate makes of incompressible data. A longer
// file is refused before its body is read.
qint64 LimiteCorpoVqz(qint64 limite);

// A regular file, or a link to one. A folder, a named pipe or a device is
// not: reading one could wait forever or never end, so it counts as missing.
bool ArquivoRegular(const QString& caminho);

// pasta + separator (when missing) + the file's name with its last extension
// replaced by ".vqz" (appended when it has none).
QString NomeArquivoVqz(const QString& pasta, const QString& caminhoArquivo);

// Major, Minor and Release equal; Build ignored.
bool VersaoCompativel(const TVersao& doArquivo, const TVersao& esperada);

// Packs the XML file into NomeArquivoVqz(pasta, caminhoXml). False (and
// nothing written) when the folder or the XML file is missing. A file that
// cannot be read or written throws EErro; the previous .vqz is then intact.
bool CompactarArquivo(const TVersao& versao, const QString& pasta, const QString& caminhoXml);

// Packs xml, already in memory, into caminhoVqz through a temporary sibling,
// the same bytes GravarVqz makes of a file holding it. Errors as GravarVqz.
// antesDeConfirmar runs once the new file is written, before it replaces the
// old one; an error out of it leaves the old one as it was.
void GravarVqzDeBytes(const TVersao& versao, const QByteArray& xml, const QString& caminhoVqz,
                      const std::function<void()>& antesDeConfirmar = {});

// CompactarArquivo for an XML file whose bytes are also in memory (xml): they
// are packed from there, and the file at caminhoXml only names the .vqz. False
// (and nothing written) when the folder is missing.
bool CompactarXml(const TVersao& versao, const QString& pasta, const QString& caminhoXml, const QByteArray& xml,
                  const std::function<void()>& antesDeConfirmar = {});

// Unpacks NomeArquivoVqz(pasta, caminhoXml) into caminhoXml. False when there
// is no such .vqz (or it is not a regular file). A bad file throws EZelException; a file that cannot be
// read or written throws EErro. The XML appears only when the whole file was
// read and verified; on any failure nothing is left at caminhoXml's place
// (a file already there is left as it was).
bool DescompactarArquivo(const TVersao& esperada, const QString& pasta, const QString& caminhoXml,
                         qint64 limite = LimitePadraoXml);

// The same two operations on explicit paths.
void GravarVqz(const TVersao& versao, const QString& caminhoXml, const QString& caminhoVqz);
bool LerVqz(const TVersao& esperada, const QString& caminhoVqz, const QString& caminhoXml,
            qint64 limite = LimitePadraoXml);

// Reads the .vqz at caminhoVqz into xml: the header is read and checked
// first, then a body no longer than LimiteCorpoVqz(limite) is expanded
// straight from the file. False (xml untouched) when caminhoVqz is missing or
// not a regular file; a bad file throws EZelException naming caminhoVqz.
//
// With resumo, the digest is left for the caller to check (it can overlap
// other work on the XML): the header's digest is put there, and xml is
// accepted whatever its MD5.
bool LerVqzEmMemoria(const TVersao& esperada, const QString& caminhoVqz, QByteArray& xml,
                     qint64 limite = LimitePadraoXml, TResumoMD5* resumo = nullptr);

// The MD5 of dados.
TResumoMD5 ResumoMD5(QByteArrayView dados);

// In-memory forms. nomeParaMensagens names the file in every message.
QByteArray CompactarBytes(const TVersao& versao, const QByteArray& xml);
QByteArray DescompactarBytes(const TVersao& esperada, const QByteArray& vqz,
                             const QString& nomeParaMensagens, qint64 limite = LimitePadraoXml);

// Streaming core shared by the forms above.
//
// Writes header and body of the data read from entrada (to its end) at
// saida's current position; saida must be seekable (the digest is filled in
// once the data has been read). The MD5 is computed while the blocks are
// deflated, on the same cores. The names are used in I/O error messages.
void CompactarFluxo(const TVersao& versao, QIODevice& entrada, QIODevice& saida,
                    const QString& nomeEntrada, const QString& nomeSaida);
// Reads and checks the header (magic number, then version) at entrada's
// current position.
TCabecalhoVqz LerCabecalhoVqz(QIODevice& entrada, const TVersao& esperada, const QString& nomeVqz);
// Expands the zlib body that follows the header into saida and checks it:
// damaged deflate data throws zlib's own text; a stream that ends early or a
// digest mismatch throws "Arquivo <nomeXml> inválido."; bytes after the stream
// or output past limite throw "Arquivo <nomeVqz> inválido.".
// conferirResumo false: the digest is not computed nor checked (the caller
// does it).
void ExpandirCorpoVqz(QIODevice& entrada, QIODevice& saida, const TCabecalhoVqz& cabecalho,
                      const QString& nomeVqz, const QString& nomeXml, qint64 limite = LimitePadraoXml,
                      bool conferirResumo = true);
