// Reading and writing of .vqz quotation files measured against a floor made
// of the bare libraries on the same bytes:
//
//   read   .vqz bytes -> DescompactarBytes -> DOM -> TDadosCotacao (as an
//          import does, log lines included; the XML text is released once
//          the DOM holds it)
//          floor: zlib inflate + MD5 + pugixml parse (default options)
//   write  TDadosCotacao -> GerarXmlCotacao -> CompactarBytes (as a save does)
//          floor: pugixml save of a DOM of the same XML to memory (ISO-8859-1)
//          + MD5 + deflate at the default level
//
// Times are medians of interleaved repetitions, in CPU time of the thread.
// Peak memory is measured once per operation in a forked child, after the
// same operation on a one-item document: the child's high-water mark
// (ru_maxrss, reset to its current RSS through /proc/self/clear_refs) less its
// RSS just before the operation, relative to the size of the XML.
//
// The quotations are generated with a fixed seed: tenders by item ("Pi") and
// by lot ("Gi", lots of 50 items) and a price survey by item.

#include "common/ConfiguracaoRegional.h"
#include "common/Excecoes.h"
#include "document/LeituraXml.h"
#include "document/uKVExpImpCotacaoDados.h"
#include "exchange/ArquivoCotacao.h"
#include "exchange/uImpExpLog.h"
#include "exchange/uZelCompactador.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <pugixml.hpp>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

#include "Aleatorio.h"

namespace {

// Product names for Descricao. TAleatorio::Um spends one draw per pick whatever the array size, so
// editing any of these lists changes the texts chosen (and so the XML sizes) but not the sequence
// of later draws.
const char16_t* const Produtos[] = {
    u"Caneta esferográfica", u"Papel sulfite A4", u"Café torrado e moído", u"Açúcar cristal",
    u"Álcool etílico hidratado", u"Luva de procedimento", u"Seringa descartável", u"Máscara cirúrgica",
    u"Cimento Portland", u"Tijolo cerâmico", u"Pneu radial", u"Óleo lubrificante", u"Gasolina comum",
    u"Detergente líquido", u"Sabão em pó", u"Água sanitária", u"Feijão carioca", u"Arroz agulhinha",
    u"Macarrão espaguete", u"Leite em pó integral", u"Pão francês", u"Cadeira giratória",
    u"Mesa de reunião", u"Armário de aço", u"Notebook", u"Impressora multifuncional",
    u"Cartucho de toner", u"Lâmpada LED", u"Cabo elétrico flexível", u"Tubo de PVC",
    u"Serviço de manutenção preventiva", u"Locação de veículo", u"Uniforme escolar",
    u"Medicamento dipirona sódica", u"Curativo adesivo", u"Gaze hidrófila", u"Extintor de incêndio"};
// Qualifiers that Descricao appends after a product name, zero to five per description.
const char16_t* const Qualificadores[] = {
    u"azul", u"preta", u"branco", u"reforçado", u"de alta resistência", u"com certificação do INMETRO",
    u"em embalagem de 1 kg", u"em embalagem plástica", u"tamanho médio", u"tamanho único",
    u"uso hospitalar", u"para uso contínuo", u"com garantia mínima de 12 meses",
    u"conforme especificações técnicas", u"atóxico", u"biodegradável", u"com proteção UV",
    u"padrão ABNT", u"de primeira qualidade", u"em caixa de papelão", u"validade mínima de 6 meses",
    u"cor cinza", u"voltagem 110/220 V", u"com tampa", u"sem lactose", u"ponta média 1,0 mm"};
const char16_t* const Unidades[] = {u"UN", u"CX", u"PCT", u"KG", u"LITRO", u"RESMA", u"FRASCO",
                                    u"METRO", u"SACO", u"GALÃO", u"PAR", u"SERVIÇO"};
const char16_t* const Marcas[] = {u"Açolar", u"Bic", u"Faber-Castell", u"Tramontina", u"Nestlé",
                                  u"Ypê", u"Votorantim", u"Pirelli", u"Tigre", u"Cristália",
                                  u"Medix", u"Positivo", u"Irmãos Ávila", u"São Braz"};
const char16_t* const Observacoes[] = {
    u"Entrega em até 10 dias úteis.", u"Produto nacional.", u"Preço válido por 60 dias.",
    u"Frete incluso até a sede do órgão.", u"Amostra disponível mediante solicitação."};
// Lot themes, used only by the by-lot case, where each lot's description picks one.
const char16_t* const Lotes[] = {u"Material de expediente", u"Gêneros alimentícios",
                                 u"Material de limpeza e higienização", u"Material médico-hospitalar",
                                 u"Material de construção", u"Equipamentos de informática",
                                 u"Serviços de manutenção"};

QString Texto(const char16_t* s)
{
    // Turns one of the null-terminated UTF-16 literals above into a QString, keeping its accented
    // characters.
    return QString::fromUtf16(s);
}

QString Descricao(TAleatorio& r, int qualificadores)
{
    // Produces "product, q1; q2; ..." with a comma before the first qualifier and semicolons
    // before the rest. With 0 qualifiers only the product name is returned; with 2 it could be
    // "Notebook, azul; com tampa".
    QString s = Texto(r.Um(Produtos));
    for (int k = 0; k < qualificadores; ++k)
        s += (k == 0 ? QStringLiteral(", ") : QStringLiteral("; ")) + Texto(r.Um(Qualificadores));
    return s;
}

// Hexadecimal text of bytes (two upper-case digits each).
QString Hexa(const QByteArray& bytes)
{
    // toHex gives lower-case digits, so they are upper-cased; the text is twice as long as the
    // input, e.g. bytes 0x0A 0xFF give "0AFF".
    return QString::fromLatin1(bytes.toHex().toUpper());
}

QString HexaDeTexto(const QString& texto)
{
    // Encodes the text through its Latin-1 bytes, so "São" becomes "53E36F" (S, ã and o as one
    // byte each).
    return Hexa(texto.toLatin1());
}

QByteArray BytesAleatorios(TAleatorio& r, int tamanho)
{
    // Left uninitialised because the loop below overwrites every byte.
    QByteArray b(tamanho, Qt::Uninitialized);
    for (int i = 0; i < tamanho; ++i)
        b[i] = char(r.Proximo() >> 56);
    return b;
}

std::unique_ptr<TItem> NovoItem(TAleatorio& r, int codigo, bool licitacao)
{
    // The order of the draws below fixes every value that follows, so reordering these assignments
    // or adding a draw changes this item and all later items and lots of the case. Chance spends a
    // draw even when it fails, while the Um after it runs only when it succeeds.
    auto item = std::make_unique<TItem>();
    item->Codigo = codigo;
    item->CodigoMatServ = r.Entre(1, 999999);
    item->DescricaoMatServ = Descricao(r, r.Entre(1, 5));
    item->ObjetoResumidoMatServ = Descricao(r, 1);
    item->UnidadeMedida = Texto(r.Um(Unidades));
    item->ObjetoResumido = Descricao(r, r.Entre(0, 2));
    // 70% of items get a whole quantity from 1 to 5000, the rest a two-decimal quantity in [0.5,
    // 900).
    item->Quantidade = r.Chance(70) ? r.Entre(1, 5000) : r.Valor(0.5, 900, 2);
    // The quoted price has between 2 and 5 decimals, chosen per item.
    item->ValorCotado = r.Valor(0.5, 25000, r.Entre(2, 5));
    if (r.Chance(80))
        item->Marca = Texto(r.Um(Marcas));
    if (r.Chance(30))
        item->Observacao = Texto(r.Um(Observacoes));
    if (licitacao) {
        // Tender fields only: with 85% the treatment is 1, otherwise 2, 3 or 4.
        item->Tratamento = r.Chance(85) ? 1 : r.Entre(2, 4);
        // Either no minimum or a tenth of the quantity rounded down, e.g. 4321 gives 432 and 7.5
        // gives 0.
        item->QuantidadeMinima = r.Chance(50) ? 0 : std::floor(item->Quantidade / 10);
        item->ValorEstimado = r.Valor(0.5, 25000, r.Entre(2, 4));
        // The maximum lies in [estimate, 1.3 × estimate + 1), e.g. an estimate of 100 gives [100,
        // 131); the +1 keeps the range wider than zero.
        item->ValorMaximo = r.Valor(item->ValorEstimado, item->ValorEstimado * 1.3 + 1, r.Entre(2, 4));
    }
    return item;
}

// The three kinds of quotation measured for each size.
enum class TTipoCaso { PorItem, PorLote, Pesquisa };

// One measured case: its kind, its number of items and the name printed in the tables.
struct TCaso {
    TTipoCaso Tipo;
    int Itens;
    QString Nome;
};

std::unique_ptr<TDadosCotacao> GerarCotacao(const TCaso& caso)
{
    // The seed depends only on the item count and the kind, so each case gives the same data
    // whatever other cases run or in what order. Itens × 3 + Tipo differs for every pair because
    // Tipo is 0, 1 or 2; e.g. 1000 items by lot adds 3001 to the base.
    TAleatorio r(0x5EED0000u + std::uint64_t(caso.Itens) * 3 + std::uint64_t(caso.Tipo));
    const bool licitacao = caso.Tipo != TTipoCaso::Pesquisa;
    auto c = std::make_unique<TDadosCotacao>();
    // 0 marks a tender (by item or by lot), 1 the price survey.
    c->TipoCotacao = licitacao ? 0 : 1;
    c->EntidadeCodigo = 4127;
    c->EntidadeSerie = 1;
    c->EntidadeNome = QStringLiteral("Prefeitura Municipal de São João do Paraíso");
    // Random bytes do not compress, so this block adds roughly the same weight to every .vqz
    // whatever the number of items.
    c->BrasaoRelatorio = Hexa(BytesAleatorios(r, 25 * 1024));  // ~50 KB of hex
    c->Ano = 2024;
    c->Sequencia = r.Entre(1, 400);
    c->FormaJulgamento = caso.Tipo == TTipoCaso::PorLote ? QStringLiteral("Gi") : QStringLiteral("Pi");
    // The long free texts are stored as hexadecimal of their Latin-1 bytes, as HexaDeTexto
    // produces them.
    c->Objeto = HexaDeTexto(QStringLiteral("Aquisição de materiais diversos para atender às "
                                           "necessidades das secretarias municipais, conforme "
                                           "termo de referência e especificações do edital."));
    c->FormaEntregaTipo = QStringLiteral("Pa");
    c->FormaEntregaPrazo = HexaDeTexto(QStringLiteral("Em até 15 (quinze) dias após a emissão da ordem de fornecimento."));
    c->FormaEntregaLocal = HexaDeTexto(QStringLiteral("Almoxarifado Central, Rua Coronel Antônio Ribeiro, 1.250 - Centro."));
    c->PrazoEntregaLocal = HexaDeTexto(QStringLiteral("Setor de Licitações, Paço Municipal, 2º andar."));
    c->FornecedorCPFCNPJ = QStringLiteral("12.345.678/0001-95");
    c->PrazoEntregaData = 45500 + r.Entre(0, 60);
    // A time of day kept as a fraction of a day: 34200 s / 86400 s ≈ 0.3958.
    c->PrazoEntregaHora = (9 * 3600 + 30 * 60) / 86400.0;
    if (licitacao) {
        c->Tratamento = 1;
        c->Modalidade = QStringLiteral("PE");
        c->TipoLicitacao = QStringLiteral("MP");
        // E.g. sequence 37 gives "PE 37/2024".
        c->NumeroAlfa = QStringLiteral("PE %1/2024").arg(c->Sequencia);
        c->LocalAbertura = HexaDeTexto(QStringLiteral("Sala de reuniões da Comissão Permanente de Licitação."));
        // The opening date is the same value as the delivery date.
        c->DataAbertura = c->PrazoEntregaData;
        c->HoraAbertura = (10 * 3600) / 86400.0;
        c->RegistroPrecos = true;
    } else {
        // Survey-only fields; a survey has none of the tender fields set above.
        c->CodigoPesquisa = r.Entre(1000, 9999);
        c->DataEmissao = 45480 + r.Entre(0, 15);
        c->Observacao = HexaDeTexto(QStringLiteral("Pesquisa de preços para composição do valor estimado."));
    }

    // Running sums of quoted value × quantity and estimated value × quantity over every item of
    // the case.
    double total = 0;
    double licitado = 0;
    if (caso.Tipo == TTipoCaso::PorLote) {
        c->Grupos = std::make_unique<TGrupos>();
        // Items are split into lots of 50, the last lot taking what remains: 120 items give lots
        // 1, 2 and 3 with 50, 50 and 20 items. Item codes restart at 1 inside each lot.
        const int porLote = 50;
        for (int inicio = 0, lote = 1; inicio < caso.Itens; inicio += porLote, ++lote) {
            auto g = std::make_unique<TGrupo>();
            g->Codigo = lote;
            g->Descricao = QStringLiteral("Lote %1 - %2").arg(lote).arg(Texto(r.Um(Lotes)));
            g->Tratamento = r.Chance(85) ? 1 : r.Entre(2, 4);
            double valorLote = 0;
            for (int k = inicio; k < std::min(caso.Itens, inicio + porLote); ++k) {
                // The item is moved into the lot, and the reference Adicionar returns is used to
                // read its values for the sums.
                TItem& item = g->Itens.Adicionar(NovoItem(r, k - inicio + 1, licitacao));
                valorLote += item.ValorCotado * item.Quantidade;
                licitado += item.ValorEstimado * item.Quantidade;
            }
            // Each lot's value is rounded to cents before it joins the total, so a by-lot total is
            // the sum of rounded lot values, rounded again at the end.
            g->Valor = std::round(valorLote * 100) / 100;
            total += g->Valor;
            c->Grupos->Adicionar(std::move(g));
        }
    } else {
        // By item and survey cases keep all items in a single flat list and leave Grupos unset.
        c->Itens = std::make_unique<TItens>();
        for (int k = 0; k < caso.Itens; ++k) {
            TItem& item = c->Itens->Adicionar(NovoItem(r, k + 1, licitacao));
            total += item.ValorCotado * item.Quantidade;
            licitado += item.ValorEstimado * item.Quantidade;
        }
    }
    c->ValorTotalCotado = std::round(total * 100) / 100;
    // When the estimated sum is not positive the total tendered is 0.
    c->ValorTotalLicitado = licitado > 0 ? std::round(licitado * 100) / 100 : 0;
    return c;
}

qsizetype ContarItens(const TDadosCotacao& c)
{
    // Counts the flat list and every lot's items; a quotation with neither pointer set counts 0.
    qsizetype n = c.Itens ? c.Itens->Count() : 0;
    if (c.Grupos) {
        for (qsizetype g = 0; g < c.Grupos->Count(); ++g)
            n += (*c.Grupos)[g].Itens.Count();
    }
    return n;
}

// ---------------------------------------------------------------------------
// The operations

[[noreturn]] void Abortar(const char* motivo)
{
    // Used for every failure in the parent and also inside forked children, where the exit status
    // 1 makes PicoMemoria abort in turn.
    std::fprintf(stderr, "bench_vqz: %s\n", motivo);
    std::exit(1);
}

// An import of the bytes of a .vqz, step by step as the program reads a
// file (without the disk): the container unpacked, the XML loaded into the
// DOM and its text released, the document read into a fresh header.
std::unique_ptr<TDadosCotacao> LerNosso(const QByteArray& vqz)
{
    // The log is cleared and given the two lines an import writes, so its cost is part of each
    // read.
    TImpExpLogManager& log = ImpExpLog();
    log.Limpar();
    log.Adicionar(QStringLiteral("Abrindo arquivo..."));
    TXmlCotacao documento;
    // The unpacked XML is a temporary, so its bytes are freed as soon as CarregarXml returns and
    // only the DOM stays alive while the objects are read.
    documento.Carregado = CarregarXml(
        documento.Documento, DescompactarBytes(VersaoFormatoCotacao(), vqz, QStringLiteral("bench.vqz")),
        &documento.Erro);
    log.Adicionar(QStringLiteral("Arquivo aberto com sucesso."));
    auto cotacao = std::make_unique<TDadosCotacao>();
    // Reads into a fresh header every time, so no repetition reuses the objects of the previous
    // one.
    LerDocumentoCotacao(documento, *cotacao);
    return cotacao;
}

// The import as the program's driver runs it on a file: the .vqz read from
// disk and unpacked in memory, loaded into the DOM, the document read.
std::unique_ptr<TDadosCotacao> LerArquivo(const QString& caminhoVqz)
{
    ImpExpLog().Limpar();
    TXmlCotacao documento;
    // The file is one this program has just written, so a failed open ends the run.
    if (!AbrirArquivoCotacao(caminhoVqz, documento))
        Abortar("AbrirArquivoCotacao");
    auto cotacao = std::make_unique<TDadosCotacao>();
    LerDocumentoCotacao(documento, *cotacao);
    return cotacao;
}

// A save, as the program writes a file (without the disk).
QByteArray GravarNosso(const TDadosCotacao& cotacao)
{
    ImpExpLog().Limpar();
    // The generated XML is a temporary handed straight to the compressor and freed once it
    // returns.
    return CompactarBytes(VersaoFormatoCotacao(), GerarXmlCotacao(cotacao));
}

// Floor of reading: inflate the body behind the 36-byte header, check its
// MD5, parse it.
std::unique_ptr<pugi::xml_document> LerPiso(const QByteArray& vqz)
{
    // Layout used here: the MD5 of the XML in bytes 20 to 35 and the deflated body from byte 36;
    // the input must hold at least 36 bytes.
    const auto* corpo = reinterpret_cast<const Bytef*>(vqz.constData() + 36);
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        Abortar("inflateInit");
    // The output starts at four times the compressed size and doubles whenever it fills: a 100 KB
    // .vqz gets 400 KB, then 800 KB, and so on.
    std::size_t capacidade = std::size_t(vqz.size()) * 4;
    char* xml = static_cast<char*>(std::malloc(capacidade));
    std::size_t tamanho = 0;
    z.next_in = const_cast<Bytef*>(corpo);
    z.avail_in = uInt(vqz.size() - 36);
    int codigo = Z_OK;
    // Each pass offers inflate only the free tail of the buffer; when a pass fills it, the next
    // pass grows it first.
    while (codigo != Z_STREAM_END) {
        if (tamanho == capacidade) {
            capacidade *= 2;
            xml = static_cast<char*>(std::realloc(xml, capacidade));
        }
        z.next_out = reinterpret_cast<Bytef*>(xml + tamanho);
        z.avail_out = uInt(capacidade - tamanho);
        codigo = inflate(&z, Z_NO_FLUSH);
        if (codigo != Z_OK && codigo != Z_STREAM_END)
            Abortar("inflate");
        // next_out began at xml + tamanho with capacity − tamanho free, so capacity less what is
        // still free is the total inflated so far.
        tamanho = capacidade - z.avail_out;
    }
    inflateEnd(&z);
    const QByteArray md5 = QCryptographicHash::hash(QByteArrayView(xml, qsizetype(tamanho)),
                                                    QCryptographicHash::Md5);
    // The digest of the inflated text must equal the 16 bytes stored at offset 20.
    if (std::memcmp(md5.constData(), vqz.constData() + 20, 16) != 0)
        Abortar("MD5 do piso de leitura");
    auto documento = std::make_unique<pugi::xml_document>();
    // load_buffer parses a copy of the buffer, which is why the inflated text can be freed right
    // after.
    const bool ok = documento->load_buffer(xml, tamanho);
    std::free(xml);
    if (!ok)
        Abortar("pugixml load_buffer");
    return documento;
}

// Collects pugixml's output in memory; each write call appends to Dados.
class TEscritorMemoria : public pugi::xml_writer {
public:
    std::string Dados;
    void write(const void* dados, std::size_t tamanho) override
    {
        Dados.append(static_cast<const char*>(dados), tamanho);
    }
};

// Floor of writing: serialise the DOM in ISO-8859-1, MD5, deflate at the
// default level behind a 36-byte header.
std::string GravarPiso(const pugi::xml_document& documento)
{
    TEscritorMemoria escritor;
    // Tab indentation, default formatting and Latin-1 output for the floor's XML.
    documento.save(escritor, "\t", pugi::format_default, pugi::encoding_latin1);
    const std::string& xml = escritor.Dados;
    const QByteArray md5 = QCryptographicHash::hash(QByteArrayView(xml.data(), qsizetype(xml.size())),
                                                    QCryptographicHash::Md5);
    // compressBound is the largest size deflate can produce for this input, so compress2 cannot
    // run out of room. Only the MD5 bytes of the header are filled in; the others stay zero.
    uLongf tamanho = compressBound(uLong(xml.size()));
    std::string vqz(36 + tamanho, '\0');
    std::memcpy(vqz.data() + 20, md5.constData(), 16);
    // On success compress2 replaces tamanho with the real compressed size, which the resize then
    // keeps.
    if (compress2(reinterpret_cast<Bytef*>(vqz.data() + 36), &tamanho,
                  reinterpret_cast<const Bytef*>(xml.data()), uLong(xml.size()), Z_DEFAULT_COMPRESSION)
        != Z_OK)
        Abortar("compress2");
    vqz.resize(36 + tamanho);
    return vqz;
}

// ---------------------------------------------------------------------------
// Measurement

// CPU time of the thread (user and system, page faults included): unlike the
// wall clock it does not count the time the thread waits for a core on a
// busy machine.
struct TRelogio {
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<TRelogio, duration>;
    // Provides the duration, time_point and now() that the timing code uses, on the thread's CPU
    // clock.
    static time_point now()
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        // Seconds and nanoseconds folded into one count, e.g. 2 s and 5 ns give 2000000005.
        return time_point(duration(std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec));
    }
};

struct TParametros {
    // Defaults: at least 7 repetitions and 1 second per measure, at most 1000 repetitions, three
    // sizes.
    int MinimoRepeticoes = 7;
    double MinimoSegundos = 1.0;
    int MaximoRepeticoes = 1000;
    std::vector<int> Tamanhos{1000, 10000, 32767};
    // "read" or "write": only that operation of ours, repeated, for a
    // profiler; "phases": the steps of reading timed one by one.
    std::string Perfil;
};

double Mediana(std::vector<double> v)
{
    // Takes its own copy so sorting leaves the caller's order alone. An even count averages the
    // two middle values, e.g. {1, 2, 3, 4} gives 2.5; callers always pass at least one value.
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The medians of ours and of the floor for one operation, with the number of pairs run.
struct TPar {
    double Nosso = 0;  // median, ms
    double Piso = 0;
    int Repeticoes = 0;
};

// Runs both operations alternately (which one goes first alternates too)
// until each has run at least MinimoRepeticoes times and for MinimoSegundos.
// Each operation returns the time it took, in seconds.
TPar Comparar(const TParametros& p, const std::function<double()>& nosso, const std::function<double()>& piso)
{
    // The first run of each is discarded: it pays for first-use allocations and cold caches.
    nosso();  // warm-up
    piso();
    std::vector<double> a;
    std::vector<double> b;
    double somaA = 0;
    double somaB = 0;
    // Runs pairs until 1000 of them, or until there are at least MinimoRepeticoes and both sums
    // reach MinimoSegundos. E.g. with 0.3 s per run the time alone would need 4 pairs, but the
    // default minimum makes it 7. The loop always runs at least once, since the minimum count is
    // at least 1.
    while (int(a.size()) < p.MaximoRepeticoes
           && (int(a.size()) < p.MinimoRepeticoes || somaA < p.MinimoSegundos || somaB < p.MinimoSegundos)) {
        // An even count runs the floor first, an odd one ours first, so neither always runs right
        // after the other.
        if (a.size() % 2) {
            a.push_back(nosso());
            b.push_back(piso());
        } else {
            b.push_back(piso());
            a.push_back(nosso());
        }
        somaA += a.back();
        somaB += b.back();
    }
    // The operations return seconds; the medians are stored in milliseconds.
    return {Mediana(a) * 1000, Mediana(b) * 1000, int(a.size())};
}

// The time the operation takes. Its result is destroyed outside the measured
// time, and the allocator then returns what it holds freed, so that every
// repetition (ours or the floor's) starts from the same state instead of
// paying for the previous one's frees.
template <class F>
double Cronometrar(F&& operacao)
{
    double segundos = 0;
    {
        const auto inicio = TRelogio::now();
        // The result lives until the end of the block, after fim, so its destructor runs outside
        // the measured time.
        auto resultado = operacao();
        const auto fim = TRelogio::now();
        segundos = std::chrono::duration<double>(fim - inicio).count();
    }
    // glibc's malloc_trim(0) releases the allocator's free memory back to the system.
    malloc_trim(0);
    return segundos;
}

long RssAtual()
{
    // The second field of statm is the resident page count; the first (total size) is read only to
    // skip it.
    std::ifstream statm("/proc/self/statm");
    long total = 0;
    long residente = 0;
    statm >> total >> residente;
    return residente * sysconf(_SC_PAGESIZE);
}

// Extra memory (bytes) the operation needs at its peak, measured in a child.
// The child first runs aquecimento (the same operation on a small document),
// so that the code pages it touches (mapped again after the fork) and the
// libraries' first-use allocations do not count as memory of the document.
long PicoMemoria(const std::function<void()>& aquecimento, const std::function<void()>& operacao)
{
    // The child sends back a single long through this pipe.
    int canal[2];
    if (pipe(canal) != 0)
        Abortar("pipe");
    // Flushing before fork keeps buffered output from being written again by the child.
    std::fflush(nullptr);
    const pid_t filho = fork();
    if (filho < 0)
        Abortar("fork");
    if (filho == 0) {
        close(canal[0]);
        aquecimento();
        // Freed memory kept by the allocator would hide the peak; returning
        // it lowers the RSS below the mark set at fork, so the mark is reset.
        malloc_trim(0);
        // Writing "5" to clear_refs resets the process's peak RSS to its current RSS; a failed
        // write ends the child with status 3.
        if (!(std::ofstream("/proc/self/clear_refs") << "5" << std::flush))
            _exit(3);
        const long antes = RssAtual();
        operacao();
        rusage uso{};
        getrusage(RUSAGE_SELF, &uso);
        // ru_maxrss is in KiB on Linux, so it is scaled to bytes before the RSS before the
        // operation is subtracted, e.g. 180000 KiB less 150000000 bytes gives 34320000 bytes.
        const long pico = uso.ru_maxrss * 1024L - antes;
        if (write(canal[1], &pico, sizeof pico) != sizeof pico)
            _exit(2);
        _exit(0);
    }
    close(canal[1]);
    long pico = -1;
    // A short read, as when the child dies before writing, leaves -1, which the check below turns
    // into an abort.
    if (read(canal[0], &pico, sizeof pico) != sizeof pico)
        pico = -1;
    close(canal[0]);
    int estado = 0;
    waitpid(filho, &estado, 0);
    // Any exit status other than 0 (1 from Abortar, 2 from a failed write, 3 from clear_refs) or a
    // negative peak aborts the run.
    if (!WIFEXITED(estado) || WEXITSTATUS(estado) != 0 || pico < 0)
        Abortar("medição de memória no processo filho");
    return pico;
}

// Results of one case. TamanhoXmlPiso is the size of pugixml's own Latin-1 serialisation of the
// same XML, which can differ from ours.
struct TResultado {
    QString Caso;
    int Itens = 0;
    qsizetype TamanhoXml = 0;
    qsizetype TamanhoVqz = 0;
    qsizetype TamanhoXmlPiso = 0;
    TPar Leitura;
    TPar Gravacao;
    double PicoLeitura = 0;  // multiples of the XML size
    double PicoGravacao = 0;
    double PicoLeituraPiso = 0;
    double PicoLeituraArquivo = 0;
    double PicoGravacaoPiso = 0;
};

QString CargaMaquina()
{
    // The three load averages of /proc/loadavg, printed with two decimals.
    std::ifstream f("/proc/loadavg");
    double l1 = 0, l5 = 0, l15 = 0;
    f >> l1 >> l5 >> l15;
    return QStringLiteral("%1 %2 %3").arg(l1, 0, 'f', 2).arg(l5, 0, 'f', 2).arg(l15, 0, 'f', 2);
}

bool Gravar(const QString& caminho, const QByteArray& dados)
{
    QFile arquivo(caminho);
    // True only if the file opened and every byte was written.
    return arquivo.open(QIODevice::WriteOnly) && arquivo.write(dados) == dados.size();
}

TResultado Medir(const TCaso& caso, const TParametros& p)
{
    TResultado r;
    r.Caso = caso.Nome;
    r.Itens = caso.Itens;

    QByteArray vqz;
    QByteArray xml;
    QByteArray gravado;
    {
        // The generated quotation lives only inside this block; what is kept is its save and the
        // XML to be read.
        const auto gerada = GerarCotacao(caso);
        gravado = GravarNosso(*gerada);
        // As the public body's system writes it: the flag as "Y".
        xml = GerarXmlCotacao(*gerada).replace("<licregistroprecos>-1<", "<licregistroprecos>Y<");
        // The .vqz to read is built from the altered XML, while gravado comes from the unaltered
        // quotation, so the check below passes only if the read turns "Y" into the same value the
        // generator wrote. If the exact text is absent, xml stays as generated.
        vqz = CompactarBytes(VersaoFormatoCotacao(), xml);
    }
    r.TamanhoXml = xml.size();
    r.TamanhoVqz = vqz.size();

    // The objects a save writes are those an import read.
    const auto cotacao = LerNosso(vqz);
    // The import must yield every item and a save of it must be byte for byte the save of the
    // generated quotation; only then are the objects saved below those an import reads.
    if (ContarItens(*cotacao) != caso.Itens || GravarNosso(*cotacao) != gravado)
        Abortar("a cotação lida não reproduz a gerada");
    // Released before measuring so it adds nothing to the RSS of the forked children.
    gravado = QByteArray();
    pugi::xml_document dom;
    if (!dom.load_buffer(xml.constData(), std::size_t(xml.size())))
        Abortar("pugixml load_buffer");
    // The floor's XML is written once here only to record its size for the report.
    r.TamanhoXmlPiso = qsizetype([&] {
        TEscritorMemoria e;
        dom.save(e, "\t", pugi::format_default, pugi::encoding_latin1);
        return e.Dados.size();
    }());
    // The XML text is no longer needed; its size stays in TamanhoXml.
    xml = QByteArray();

    // Memory first, while the allocator holds little freed memory.
    const auto pequena = GerarCotacao({caso.Tipo, 1, caso.Nome});
    const QByteArray vqzPequeno = GravarNosso(*pequena);
    pugi::xml_document domPequeno;
    {
        const QByteArray x = GerarXmlCotacao(*pequena);
        domPequeno.load_buffer(x.constData(), std::size_t(x.size()));
    }
    const double tamanho = double(r.TamanhoXml);
    // Each peak is divided by the XML size in bytes, so a 3 MB peak for a 1 MB XML is reported as
    // 3.00x.
    r.PicoLeitura = double(PicoMemoria([&] { LerNosso(vqzPequeno); }, [&] { LerNosso(vqz); })) / tamanho;
    r.PicoLeituraPiso = double(PicoMemoria([&] { LerPiso(vqzPequeno); }, [&] { LerPiso(vqz); })) / tamanho;
    {
        // The temporary directory and both files are removed when this block ends.
        const QTemporaryDir pasta;
        const QString grande = pasta.filePath(QStringLiteral("grande.vqz"));
        const QString pequeno = pasta.filePath(QStringLiteral("pequeno.vqz"));
        if (!pasta.isValid() || !Gravar(grande, vqz) || !Gravar(pequeno, vqzPequeno))
            Abortar("pasta temporária");
        r.PicoLeituraArquivo = double(PicoMemoria([&] { LerArquivo(pequeno); }, [&] { LerArquivo(grande); }))
                               / tamanho;
    }
    // The write peak saves the quotation read from the .vqz, the same objects the timed writes
    // use.
    r.PicoGravacao = double(PicoMemoria([&] { GravarNosso(*pequena); }, [&] { GravarNosso(*cotacao); })) / tamanho;
    r.PicoGravacaoPiso = double(PicoMemoria([&] { GravarPiso(domPequeno); }, [&] { GravarPiso(dom); })) / tamanho;

    // Timing comes after every memory measure, each operation paired with its floor on the same
    // bytes or DOM.
    r.Leitura = Comparar(p, [&] { return Cronometrar([&] { return LerNosso(vqz); }); },
                         [&] { return Cronometrar([&] { return LerPiso(vqz); }); });
    r.Gravacao = Comparar(p, [&] { return Cronometrar([&] { return GravarNosso(*cotacao); }); },
                          [&] { return Cronometrar([&] { return GravarPiso(dom); }); });
    return r;
}

// The steps of reading, ours and the floor's, timed one by one.
void Fases(const TCaso& caso, const TParametros& p)
{
    const auto gerada = GerarCotacao(caso);
    const QByteArray vqz = GravarNosso(*gerada);
    const QByteArray xml = GerarXmlCotacao(*gerada);
    // Seven columns: unpack, DOM and objects for ours; inflate, MD5, parse and the parse with
    // parse_embed_pcdata for the floor.
    std::vector<double> t[7];
    // At least 3 repetitions whatever --reps says.
    for (int k = 0; k < std::max(p.MinimoRepeticoes, 3); ++k) {
        auto t0 = TRelogio::now();
        const QByteArray x = DescompactarBytes(VersaoFormatoCotacao(), vqz, QStringLiteral("bench.vqz"));
        auto t1 = TRelogio::now();
        TXmlCotacao d;
        d.Carregado = CarregarXml(d.Documento, x, &d.Erro);
        auto t2 = TRelogio::now();
        auto c = std::make_unique<TDadosCotacao>();
        ImpExpLog().Limpar();
        LerDocumentoCotacao(d, *c);
        auto t3 = TRelogio::now();
        // Floor: inflate, MD5, parse.
        z_stream z{};
        inflateInit(&z);
        // One inflate call with Z_FINISH is used, into a buffer sized to the XML generated from
        // the same quotation.
        std::string saida(std::size_t(xml.size()), '\0');
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(vqz.constData() + 36));
        z.avail_in = uInt(vqz.size() - 36);
        z.next_out = reinterpret_cast<Bytef*>(saida.data());
        z.avail_out = uInt(saida.size());
        inflate(&z, Z_FINISH);
        inflateEnd(&z);
        auto t4 = TRelogio::now();
        QCryptographicHash::hash(QByteArrayView(saida.data(), qsizetype(saida.size())), QCryptographicHash::Md5);
        auto t5 = TRelogio::now();
        pugi::xml_document piso;
        piso.load_buffer(saida.data(), saida.size());
        auto t6 = TRelogio::now();
        pugi::xml_document embutido;
        // The same parse with parse_embed_pcdata added, timed as the last column only for
        // comparison.
        embutido.load_buffer(saida.data(), saida.size(), pugi::parse_default | pugi::parse_embed_pcdata);
        auto t7 = TRelogio::now();
        // Differences of TRelogio time points in milliseconds.
        const auto ms = [](auto a, auto b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
        t[0].push_back(ms(t0, t1));
        t[1].push_back(ms(t1, t2));
        t[2].push_back(ms(t2, t3));
        t[3].push_back(ms(t3, t4));
        t[4].push_back(ms(t4, t5));
        t[5].push_back(ms(t5, t6));
        t[6].push_back(ms(t6, t7));
    }
    std::printf("%-16s %6d  nosso: descompactar %.2f, DOM %.2f, objetos %.2f | piso: inflate %.2f, MD5 %.2f, "
                "parse %.2f (embed %.2f) ms\n",
                qPrintable(caso.Nome), caso.Itens, Mediana(t[0]), Mediana(t[1]), Mediana(t[2]), Mediana(t[3]),
                Mediana(t[4]), Mediana(t[5]), Mediana(t[6]));
}

// The format attribute lets the compiler check the arguments against the format string.
void Imprimir(const char* formato, ...) __attribute__((format(printf, 1, 2)));
void Imprimir(const char* formato, ...)
{
    va_list args;
    va_start(args, formato);
    std::vprintf(formato, args);
    va_end(args);
    // Flushed after each call so progress shows at once even when the output goes to a pipe.
    std::fflush(stdout);
}

std::vector<int> LerTamanhos(const char* texto)
{
    std::vector<int> tamanhos;
    // Empty pieces are skipped, so "1000,,500" gives {1000, 500}; "0", "-5" or "abc" aborts; an
    // empty text gives no sizes and so no cases.
    for (const QString& s : QString::fromLatin1(texto).split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int n = s.toInt(&ok);
        if (!ok || n <= 0)
            Abortar("--sizes espera números positivos separados por vírgula");
        tamanhos.push_back(n);
    }
    return tamanhos;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    DefinirConfiguracaoRegional(ConfiguracaoBrasileira());

    TParametros p;
    // Every option except --help takes the next argument as its value.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::printf("Uso: bench_vqz [--sizes 1000,10000,32767] [--reps N] [--time S]\n"
                        "               [--profile read|write|phases]\n"
                        "  --sizes    números de itens das cotações geradas\n"
                        "  --reps     repetições mínimas de cada medida (padrão 7)\n"
                        "  --time     segundos mínimos de cada medida (padrão 1)\n"
                        "  --profile  read|write: só a operação nossa, repetida (para um profiler);\n"
                        "             phases: os passos da leitura medidos um a um\n");
            return 0;
        }
        // This check comes before the name is matched, so an unknown option given last is reported
        // as an option without a value.
        if (i + 1 >= argc)
            Abortar("opção sem valor (veja --help)");
        if (a == "--sizes")
            p.Tamanhos = LerTamanhos(argv[++i]);
        else if (a == "--reps")
            p.MinimoRepeticoes = std::max(1, std::atoi(argv[++i]));
        else if (a == "--profile")
            p.Perfil = argv[++i];
        else if (a == "--time")
            p.MinimoSegundos = std::max(0.0, std::atof(argv[++i]));
        else
            Abortar("opção desconhecida (veja --help)");
    }

    // Three cases per size, in the order the tables print them.
    std::vector<TCaso> casos;
    for (const int n : p.Tamanhos) {
        casos.push_back({TTipoCaso::PorItem, n, QStringLiteral("licitação Pi")});
        casos.push_back({TTipoCaso::PorLote, n, QStringLiteral("licitação Gi/50")});
        casos.push_back({TTipoCaso::Pesquisa, n, QStringLiteral("pesquisa Pi")});
    }

    // The phase profile prints only its own lines and none of the tables below.
    if (p.Perfil == "phases") {
        for (const TCaso& caso : casos)
            Fases(caso, p);
        return 0;
    }
    // read or write runs only our operation, with no timing and no output, so a profiler sees
    // nothing else.
    if (!p.Perfil.empty()) {
        if (p.Perfil != "read" && p.Perfil != "write")
            Abortar("--profile espera read, write ou phases");
        for (const TCaso& caso : casos) {
            const auto gerada = GerarCotacao(caso);
            const QByteArray vqz = GravarNosso(*gerada);
            for (int k = 0; k < std::max(p.MinimoRepeticoes, 1); ++k) {
                if (p.Perfil == "read")
                    LerNosso(vqz);
                else
                    GravarNosso(*gerada);
            }
        }
        return 0;
    }

    const QString cargaInicio = CargaMaquina();
    // E.g. PUGIXML_VERSION 1140 is printed as 1.14 (1140 / 1000 and 1140 % 1000 / 10).
    Imprimir("bench_vqz: leitura e gravação de .vqz contra o piso (zlib + MD5 + pugixml %d.%d)\n",
             PUGIXML_VERSION / 1000, PUGIXML_VERSION % 1000 / 10);
    Imprimir("tempo de CPU, mediana de >= %d repetições e >= %.1f s por medida; carga no início: %s\n\n",
             p.MinimoRepeticoes, p.MinimoSegundos, qPrintable(cargaInicio));

    std::vector<TResultado> resultados;
    for (const TCaso& caso : casos) {
        Imprimir("  medindo %s, %d itens...\n", qPrintable(caso.Nome), caso.Itens);
        resultados.push_back(Medir(caso, p));
    }
    const QString cargaFim = CargaMaquina();

    // "razão" takes one byte more than it shows.
    Imprimir("\n%-16s %6s %8s %7s | %8s %8s %7s %4s | %8s %8s %7s %4s | %6s %6s\n", "caso", "itens",
             "XML KiB", "vqz KiB", "ler ms", "piso ms", "razão", "n", "grav ms", "piso ms", "razão", "n",
             "pico L", "pico G");
    // Rule as wide as the header line above.
    Imprimir("%s\n", std::string(124, '-').c_str());
    double piorLeitura = 0, piorGravacao = 0, piorPico = 0;
    for (const TResultado& r : resultados) {
        // Ours divided by the floor: 1.25 means ours took 25% longer.
        const double razaoL = r.Leitura.Nosso / r.Leitura.Piso;
        const double razaoG = r.Gravacao.Nosso / r.Gravacao.Piso;
        piorLeitura = std::max(piorLeitura, razaoL);
        piorGravacao = std::max(piorGravacao, razaoG);
        // The worst peak considers only our read and write, not the file read or the floors.
        piorPico = std::max({piorPico, r.PicoLeitura, r.PicoGravacao});
        Imprimir("%-16s %6d %8.0f %7.0f | %8.2f %8.2f %5.2fx %4d | %8.2f %8.2f %5.2fx %4d | %5.2fx %5.2fx\n",
                 qPrintable(r.Caso.leftJustified(16)), r.Itens, r.TamanhoXml / 1024.0,
                 r.TamanhoVqz / 1024.0, r.Leitura.Nosso, r.Leitura.Piso, razaoL, r.Leitura.Repeticoes,
                 r.Gravacao.Nosso, r.Gravacao.Piso, razaoG, r.Gravacao.Repeticoes, r.PicoLeitura,
                 r.PicoGravacao);
    }
    Imprimir("\nPico de memória (acima do RSS antes da operação) em múltiplos do XML; o piso para comparação:\n");
    Imprimir("%-16s %6s %8s | %7s %7s | %7s %7s | %13s | %s\n", "caso", "itens", "XML KiB", "ler", "piso",
             "gravar", "piso", "ler (arquivo)", "XML do piso KiB");
    for (const TResultado& r : resultados)
        Imprimir("%-16s %6d %8.0f | %6.2fx %6.2fx | %6.2fx %6.2fx | %12.2fx | %8.0f\n",
                 qPrintable(r.Caso.leftJustified(16)), r.Itens, r.TamanhoXml / 1024.0, r.PicoLeitura,
                 r.PicoLeituraPiso, r.PicoGravacao, r.PicoGravacaoPiso, r.PicoLeituraArquivo,
                 r.TamanhoXmlPiso / 1024.0);
    Imprimir("(ler (arquivo): a importação como o programa a faz, lendo o .vqz do disco)\n");

    const auto marca = [](bool ok) { return ok ? "ok" : "ACIMA DA META"; };
    // The read and write targets accept a ratio equal to the limit, while the memory target must
    // stay strictly under 4x.
    Imprimir("\nMetas: leitura <= 1,30x o piso (pior %.2fx: %s); gravação <= 1,20x o piso (pior %.2fx: %s);\n"
             "       pico de memória < 4x o XML (pior %.2fx: %s)\n",
             piorLeitura, marca(piorLeitura <= 1.30), piorGravacao, marca(piorGravacao <= 1.20), piorPico,
             marca(piorPico < 4.0));
    Imprimir("Carga da máquina (1, 5, 15 min): início %s, fim %s\n", qPrintable(cargaInicio),
             qPrintable(cargaFim));
    return 0;
}
