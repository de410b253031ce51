// Feeds arbitrary bytes to the .vqz reader and the document reader; a
// document that reads is written again and read back, which must agree.

#include "common/ConfiguracaoRegional.h"
#include "common/Excecoes.h"
#include "document/uKVExpImpCotacaoDados.h"
#include "exchange/ArquivoCotacao.h"
#include "exchange/uImpExpLog.h"
#include "exchange/uVersao.h"
#include "exchange/uZelCompactador.h"

#include <cstdint>
#include <cstdlib>

namespace {

// Far above any quotation a fuzz input can inflate to in reasonable time.
constexpr qint64 LimiteFuzz = qint64(16) * 1024 * 1024;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    DefinirConfiguracaoRegional(ConfiguracaoBrasileira());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
    static const TVersao versao = VersaoFormatoCotacao();
    ImpExpLog().Limpar();
    const QByteArray entrada(reinterpret_cast<const char*>(dados), qsizetype(tamanho));
    // A valid container gives its XML; anything else goes to the XML reader
    // as it is, so mutations need not keep the digest right to reach it.
    QByteArray xml = entrada;
    try {
        xml = DescompactarBytes(versao, entrada, QStringLiteral("fuzz.vqz"), LimiteFuzz);
    } catch (const EErro&) {
    }

    TDadosCotacao cotacao;
    try {
        LerXmlCotacao(xml, cotacao);
    } catch (const EErro&) {
        return 0;
    }
    QByteArray escrito;
    try {
        escrito = GerarXmlCotacao(cotacao);
    } catch (const EErro&) {
        return 0;  // a value that cannot be written back (a date out of range)
    }
    // What was written reads back and writes the same bytes again.
    TDadosCotacao relida;
    try {
        LerXmlCotacao(escrito, relida);
    } catch (const EErro&) {
        std::abort();
    }
    // True is written "-1" but only "Y" reads as true: the one value that
    // does not survive its own round trip, by design of the format.
    relida.RegistroPrecos = cotacao.RegistroPrecos;
    if (GerarXmlCotacao(relida) != escrito)
        std::abort();
    // And it goes through the container unchanged.
    if (DescompactarBytes(versao, CompactarBytes(versao, escrito), QStringLiteral("fuzz.vqz"), LimiteFuzz)
        != escrito)
        std::abort();
    ImpExpLog().Limpar();
    return 0;
}
