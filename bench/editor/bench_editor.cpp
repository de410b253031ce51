// The proposal editor measured against a floor made of the bare libraries:
//
//   open   TEditorCotacao::Abrir of a received .vqz (the file read, unpacked
//          to the temporary XML, the document read, the tables filled, the
//          totals computed)
//          floor: zlib inflate + MD5 + pugixml parse of the same bytes
//   save   one price typed into the current item and posted: the unit-price
//          check, the totals and the automatic save of the answer file
//          floor: pugixml save of a DOM of the answer's XML to memory
//          (ISO-8859-1) + MD5 + deflate at the default level
//   totals CalcularTotais alone, as a share of the automatic save
//   post   the same price posted with the save in the background, as the
//          window runs it: wall time until the post returns (the grid takes
//          the next key), the save then waited for outside the measure
//   wall   the automatic save's wall time (parallel blocks) against the
//          floor's sequential wall time, and the body's size against
//          zlib's one-shot compress2 of the same XML
//
// Times are medians of interleaved repetitions, in CPU time of the thread
// (wall-clock medians are printed too). The quotations are generated with a
// fixed seed: tenders by item ("Pi"), by lot ("Gi", lots of 10 items) and
// global ("Gl", treatment 4 with the items split between the two quotas).

#include "app/uEditorCotacao.h"
#include "common/ConfiguracaoRegional.h"
#include "common/Excecoes.h"
#include "common/ExibeMensagens.h"
#include "document/uKVExpImpCotacaoDados.h"
#include "exchange/ArquivoCotacao.h"
#include "exchange/uZelCompactador.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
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
#include <time.h>
#include <vector>

#include "../Aleatorio.h"

namespace {

// Prints the reason on stderr, prefixed with the program name, and exits with status 1. Every
// setup or check failure ends here, so a broken run prints no table. Status 1 stays apart from the
// 2 that main returns when a goal is missed.
[[noreturn]] void Abortar(const QString& motivo)
{
    std::fprintf(stderr, "bench_editor: %s\n", qPrintable(motivo));
    std::exit(1);
}

// The format attribute lets the compiler check the arguments against the format. The flush after
// each call makes progress lines such as "medindo ..." appear before a long measurement, even when
// stdout is a pipe.
void Imprimir(const char* formato, ...) __attribute__((format(printf, 1, 2)));
void Imprimir(const char* formato, ...)
{
    va_list args;
    va_start(args, formato);
    std::vprintf(formato, args);
    va_end(args);
    std::fflush(stdout);
}

// ---------------------------------------------------------------------------
// Messages: every one is answered "Ok" and counted, so an unexpected
// question cannot block a run; the first few are kept for the report.

class TApresentadorContador : public TApresentadorMensagens {
public:
    int Apresentar(const TMensagem& mensagem) override
    {
        ++Total;
        // Only five texts are kept. Total keeps counting past them, and main prints both.
        if (Exemplos.size() < 5)
            Exemplos.push_back(mensagem.Texto);
        return mrOk;
    }
    // Total is cumulative over all cases. Medir takes its value at the start and subtracts it to
    // get the count for one case.
    int Total = 0;
    QStringList Exemplos;
};

// Word lists for the generated items. Several entries have non-ASCII letters, so the generated
// text is not pure ASCII.
const char16_t* const Produtos[] = {
    u"Caneta esferográfica", u"Papel sulfite A4", u"Café torrado e moído", u"Açúcar cristal",
    u"Álcool etílico hidratado", u"Luva de procedimento", u"Seringa descartável", u"Máscara cirúrgica",
    u"Cimento Portland", u"Tijolo cerâmico", u"Pneu radial", u"Óleo lubrificante", u"Detergente líquido",
    u"Feijão carioca", u"Arroz agulhinha", u"Leite em pó integral", u"Cadeira giratória", u"Notebook",
    u"Cartucho de toner", u"Lâmpada LED", u"Tubo de PVC", u"Serviço de manutenção preventiva"};
const char16_t* const Qualificadores[] = {
    u"azul", u"reforçado", u"de alta resistência", u"com certificação do INMETRO", u"em embalagem de 1 kg",
    u"tamanho médio", u"uso hospitalar", u"com garantia mínima de 12 meses", u"conforme especificações técnicas",
    u"atóxico", u"padrão ABNT", u"validade mínima de 6 meses", u"voltagem 110/220 V"};
const char16_t* const Unidades[] = {u"UN", u"CX", u"PCT", u"KG", u"LITRO", u"RESMA", u"FRASCO", u"GALÃO"};
const char16_t* const Marcas[] = {u"Açolar", u"Bic", u"Tramontina", u"Nestlé", u"Ypê", u"Tigre", u"São Braz"};
const char16_t* const Lotes[] = {u"Material de expediente", u"Gêneros alimentícios",
                                 u"Material de limpeza e higienização", u"Material médico-hospitalar"};

QString Texto(const char16_t* s)
{
    return QString::fromUtf16(s);
}

// Builds a product name followed by `qualificadores` qualifiers: ", " before the first and "; "
// before the rest. With two qualifiers the result looks like "Notebook, azul; atóxico".
QString Descricao(TAleatorio& r, int qualificadores)
{
    QString s = Texto(r.Um(Produtos));
    for (int k = 0; k < qualificadores; ++k)
        s += (k == 0 ? QStringLiteral(", ") : QStringLiteral("; ")) + Texto(r.Um(Qualificadores));
    return s;
}

// Converts the text to Latin-1 bytes, then to uppercase hex. For example "Sé" becomes the bytes 53
// E9, giving "53E9". The header's free-text fields are stored in this form.
QString HexaDeTexto(const QString& texto)
{
    return QString::fromLatin1(texto.toLatin1().toHex().toUpper());
}

enum class TForma { PorItem, PorLote, Global };

// One generated quotation: judgment form, item count and the name printed in the report. main
// matches the first two letters of Nome against --form.
struct TCaso {
    TForma Forma;
    int Itens;
    const char* Nome;
};

// Builds one item numbered `codigo` with the given treatment. Item codes restart at 1 inside each
// lot, so the caller passes the position within the lot or tender.
std::unique_ptr<TItem> NovoItem(TAleatorio& r, int codigo, int tratamento)
{
    auto item = std::make_unique<TItem>();
    item->Codigo = codigo;
    item->CodigoMatServ = r.Entre(1, 999999);
    item->DescricaoMatServ = Descricao(r, r.Entre(1, 4));
    item->ObjetoResumidoMatServ = Descricao(r, 1);
    item->UnidadeMedida = Texto(r.Um(Unidades));
    item->ObjetoResumido = Descricao(r, r.Entre(0, 2));
    item->Quantidade = r.Chance(70) ? r.Entre(1, 5000) : r.Valor(0.5, 900, 2);
    item->Tratamento = tratamento;
    // QuantidadeMinima is either zero or a tenth of the quantity rounded down. For example 4321
    // gives 432, and a fractional 7.5 gives 0.
    item->QuantidadeMinima = r.Chance(50) ? 0 : std::floor(item->Quantidade / 10);
    item->ValorEstimado = r.Valor(1, 25000, r.Entre(2, 4));
    // The maximum is drawn between the estimate and 1.3 × estimate + 1. The price drawn below it
    // therefore never exceeds the maximum.
    item->ValorMaximo = r.Valor(item->ValorEstimado, item->ValorEstimado * 1.3 + 1, 2);
    if (r.Chance(60)) {  // already priced by the supplier, below the maximum
        item->ValorCotado = r.Valor(0.5, item->ValorMaximo, 2);
        if (r.Chance(80))
            item->Marca = Texto(r.Um(Marcas));
    }
    return item;
}

std::unique_ptr<TDadosCotacao> GerarCotacao(const TCaso& caso)
{
    // The seed is derived from the case, so every run regenerates the same quotation. Forma is 0,
    // 1 or 2, so Itens*3+Forma is different for every (Itens, Forma) pair.
    TAleatorio r(0xED170000u + std::uint64_t(caso.Itens) * 3 + std::uint64_t(caso.Forma));
    auto c = std::make_unique<TDadosCotacao>();
    c->TipoCotacao = 0;
    c->EntidadeCodigo = 4127;
    c->EntidadeSerie = 1;
    c->EntidadeNome = QStringLiteral("Prefeitura Municipal de São João do Paraíso");
    c->Ano = 2024;
    c->Sequencia = 87;
    c->Modalidade = QStringLiteral("Cc");  // no question on the unit price
    c->TipoLicitacao = QStringLiteral("Mp");
    c->NumeroAlfa = QStringLiteral("87/2024");
    c->Objeto = HexaDeTexto(QStringLiteral("Aquisição de materiais diversos para as secretarias municipais."));
    c->FormaEntregaTipo = QStringLiteral("Pa");
    c->FormaEntregaPrazo = HexaDeTexto(QStringLiteral("Em até 15 dias após a ordem de fornecimento."));
    c->FormaEntregaLocal = HexaDeTexto(QStringLiteral("Almoxarifado Central, Rua Coronel Antônio Ribeiro, 1.250."));
    c->LocalAbertura = HexaDeTexto(QStringLiteral("Sala da Comissão Permanente de Licitação."));
    c->PrazoEntregaData = 45500;
    c->DataAbertura = 45500;
    c->HoraAbertura = 10.0 / 24;
    c->RegistroPrecos = true;
    c->FornecedorCPFCNPJ = QStringLiteral("12.345.678/0001-95");

    double licitado = 0;
    // By lot: the items are cut into lots of 10, numbered from 1. For example 32767 items give
    // 3277 lots, the last with 7 items. Each lot draws its own treatment, and its items inherit
    // it.
    if (caso.Forma == TForma::PorLote) {
        c->FormaJulgamento = QStringLiteral("Gi");
        c->Tratamento = 1;
        c->Grupos = std::make_unique<TGrupos>();
        const int porLote = 10;
        for (int inicio = 0, lote = 1; inicio < caso.Itens; inicio += porLote, ++lote) {
            auto g = std::make_unique<TGrupo>();
            g->Codigo = lote;
            g->Descricao = QStringLiteral("Lote %1 - %2").arg(lote).arg(Texto(r.Um(Lotes)));
            g->Tratamento = r.Chance(85) ? 1 : 2;
            for (int k = inicio; k < std::min(caso.Itens, inicio + porLote); ++k) {
                // The reference returned by Adicionar is read at once to add estimate × quantity
                // to the tender total. This happens before the lot is moved into c->Grupos.
                const TItem& item = g->Itens.Adicionar(NovoItem(r, k - inicio + 1, g->Tratamento));
                licitado += item.ValorEstimado * item.Quantidade;
            }
            c->Grupos->Adicionar(std::move(g));
        }
    } else {
        const bool global = caso.Forma == TForma::Global;
        c->FormaJulgamento = global ? QStringLiteral("Gl") : QStringLiteral("Pi");
        c->Tratamento = global ? 4 : 1;
        c->Itens = std::make_unique<TItens>();
        for (int k = 0; k < caso.Itens; ++k) {
            // The global form splits its items between treatments 4 and 3, the two quotas. Per
            // item, treatment is 1 or 2.
            const int tratamento = global ? (r.Chance(25) ? 4 : 3) : (r.Chance(85) ? 1 : 2);
            const TItem& item = c->Itens->Adicionar(NovoItem(r, k + 1, tratamento));
            licitado += item.ValorEstimado * item.Quantidade;
        }
    }
    // Rounds the total to cents. For example 1234.5678 × 100 = 123456.78, which rounds to 123457,
    // giving 1234.57.
    c->ValorTotalLicitado = std::round(licitado * 100) / 100;
    return c;
}

// ---------------------------------------------------------------------------
// Floors

std::unique_ptr<pugi::xml_document> LerPiso(const QByteArray& vqz)
{
    // Floor for open. It inflates the body after the header into a growing buffer, checks its MD5
    // against the 16 header bytes at offset 20, then parses it with pugixml. For a 200,000-byte
    // file the buffer starts at 804,096 bytes.
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        Abortar(QStringLiteral("inflateInit"));
    std::size_t capacidade = std::size_t(vqz.size()) * 4 + 4096;
    std::size_t tamanho = 0;
    char* xml = static_cast<char*>(std::malloc(capacidade));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(vqz.constData() + TCabecalhoVqz::Tamanho));
    z.avail_in = uInt(vqz.size() - TCabecalhoVqz::Tamanho);
    int codigo = Z_OK;
    while (codigo != Z_STREAM_END) {
        // inflate returns Z_OK when it fills the buffer. The next pass then doubles the capacity.
        // realloc may move the buffer, which is why next_out is set again from xml + tamanho on
        // every pass.
        if (tamanho == capacidade) {
            capacidade *= 2;
            xml = static_cast<char*>(std::realloc(xml, capacidade));
        }
        z.next_out = reinterpret_cast<Bytef*>(xml + tamanho);
        z.avail_out = uInt(capacidade - tamanho);
        codigo = inflate(&z, Z_NO_FLUSH);
        if (codigo != Z_OK && codigo != Z_STREAM_END)
            Abortar(QStringLiteral("inflate"));
        // avail_out started at capacity minus the bytes already held. So capacity minus what is
        // left is the new total of inflated bytes.
        tamanho = capacidade - z.avail_out;
    }
    inflateEnd(&z);
    const QByteArray md5 =
        QCryptographicHash::hash(QByteArrayView(xml, qsizetype(tamanho)), QCryptographicHash::Md5);
    if (std::memcmp(md5.constData(), vqz.constData() + 20, 16) != 0)
        Abortar(QStringLiteral("MD5 do piso de leitura"));
    auto documento = std::make_unique<pugi::xml_document>();
    // load_buffer parses its own copy of the bytes, so the inflate buffer can be freed right
    // after.
    const bool ok = documento->load_buffer(xml, tamanho);
    std::free(xml);
    if (!ok)
        Abortar(QStringLiteral("pugixml load_buffer"));
    return documento;
}

// pugixml writer that appends each chunk to a string. The floor's save never touches a file.
class TEscritorMemoria : public pugi::xml_writer {
public:
    std::string Dados;
    void write(const void* dados, std::size_t tamanho) override
    {
        Dados.append(static_cast<const char*>(dados), tamanho);
    }
};

// Floor for save. It serializes the DOM tab-indented in Latin-1, puts the MD5 of those bytes at
// header offset 20, and deflates the XML after the header with compress2. The other header bytes
// stay zero.
std::string GravarPiso(const pugi::xml_document& documento)
{
    TEscritorMemoria escritor;
    documento.save(escritor, "\t", pugi::format_default, pugi::encoding_latin1);
    const std::string& xml = escritor.Dados;
    const QByteArray md5 = QCryptographicHash::hash(QByteArrayView(xml.data(), qsizetype(xml.size())),
                                                    QCryptographicHash::Md5);
    // compressBound gives compress2 a worst-case buffer, so it cannot run out of room. It then
    // reports the real size in `tamanho`, and resize trims the string to header plus that size.
    uLongf tamanho = compressBound(uLong(xml.size()));
    std::string vqz(std::size_t(TCabecalhoVqz::Tamanho) + tamanho, '\0');
    std::memcpy(vqz.data() + 20, md5.constData(), 16);
    if (compress2(reinterpret_cast<Bytef*>(vqz.data() + TCabecalhoVqz::Tamanho), &tamanho,
                  reinterpret_cast<const Bytef*>(xml.data()), uLong(xml.size()), Z_DEFAULT_COMPRESSION)
        != Z_OK)
        Abortar(QStringLiteral("compress2"));
    vqz.resize(std::size_t(TCabecalhoVqz::Tamanho) + tamanho);
    return vqz;
}

// ---------------------------------------------------------------------------
// Measurement

// CPU time of the thread (user and system).
struct TRelogio {
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<TRelogio, duration>;
    // The thread's CPU clock, wrapped as a chrono clock so that differences are durations. Time
    // spent blocked or in other threads is not counted. This is why the background post is judged
    // on wall time.
    static time_point now()
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return time_point(duration(std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec));
    }
};
using TParede = std::chrono::steady_clock;

struct TAmostra {
    double Cpu = 0;     // s
    double Parede = 0;  // s
};

// Times corpo; antes and depois run outside the measured time, then the
// allocator returns what it holds freed so that every repetition starts from
// the same state.
TAmostra Cronometrar(const std::function<void()>& corpo, const std::function<void()>& depois = {})
{
    const auto p0 = TParede::now();
    const auto c0 = TRelogio::now();
    corpo();
    const auto c1 = TRelogio::now();
    const auto p1 = TParede::now();
    if (depois)
        depois();
    // After `depois` has freed this repetition's objects, malloc_trim gives free heap pages back.
    // Each repetition then starts from a similar heap.
    malloc_trim(0);
    return {std::chrono::duration<double>(c1 - c0).count(), std::chrono::duration<double>(p1 - p0).count()};
}

// Takes its argument by value and sorts that copy. An odd count gives the middle value. An even
// count gives the mean of the two middle values, so {3,1,2,4} gives 2.5. An empty vector gives 0.
double Mediana(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Defaults when no option is given. LerTamanhos rejects sizes above 32767, the largest default.
struct TParametros {
    int MinimoRepeticoes = 7;
    double MinimoSegundos = 1.0;
    int MaximoRepeticoes = 500;
    std::vector<int> Tamanhos{1000, 10000, 32767};
    std::string Perfil;  // open|save|totals: only that operation, repeated
};

// After Resumir, Cpu and Parede are in milliseconds. Repeticoes is the number of samples behind
// the medians.
struct TMedida {
    double Cpu = 0;  // median, ms
    double Parede = 0;
    int Repeticoes = 0;
};

struct TPar {
    TMedida Nosso;
    TMedida Piso;
};

// CPU and wall medians are taken separately, so they may come from different repetitions. Seconds
// are converted to milliseconds.
TMedida Resumir(const std::vector<TAmostra>& amostras)
{
    std::vector<double> cpu, parede;
    for (const TAmostra& a : amostras) {
        cpu.push_back(a.Cpu);
        parede.push_back(a.Parede);
    }
    return {Mediana(cpu) * 1000, Mediana(parede) * 1000, int(amostras.size())};
}

// Runs both alternately (which goes first alternates too) until each ran at
// least MinimoRepeticoes times and for MinimoSegundos. A null piso measures
// nosso alone.
TPar Comparar(const TParametros& p, const std::function<TAmostra()>& nosso, const std::function<TAmostra()>& piso)
{
    // The warm-up runs are not kept as samples.
    nosso();  // warm-up
    if (piso)
        piso();
    std::vector<TAmostra> a, b;
    // With no floor, somaB starts already at the minimum. Then only nosso's count and time decide
    // when to stop.
    double somaA = 0, somaB = piso ? 0 : p.MinimoSegundos;
    // Each pass runs piso once, before nosso on odd passes and after it on even ones, so both
    // always have the same count. For example, with nosso at 0.1 s and piso at 0.4 s, 7 reps and 1
    // s minimum, the loop stops after about 10 of each. It never goes past 500.
    while (int(a.size()) < p.MaximoRepeticoes
           && (int(a.size()) < p.MinimoRepeticoes || somaA < p.MinimoSegundos || somaB < p.MinimoSegundos)) {
        if (piso && a.size() % 2 == 0) {
            b.push_back(piso());
            somaB += b.back().Cpu;
        }
        a.push_back(nosso());
        somaA += a.back().Cpu;
        if (piso && a.size() % 2 == 0) {
            b.push_back(piso());
            somaB += b.back().Cpu;
        }
    }
    return {Resumir(a), Resumir(b)};
}

QByteArray LerBytes(const QString& caminho)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        Abortar(QStringLiteral("não foi possível ler ") + caminho);
    return arquivo.readAll();
}

void GravarBytes(const QString& caminho, const QByteArray& dados)
{
    QFile arquivo(caminho);
    // Aborts unless the whole array was written, not only when open fails.
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate) || arquivo.write(dados) != dados.size())
        Abortar(QStringLiteral("não foi possível gravar ") + caminho);
}

// An editor as the window creates it, with its temporary files in pastaTemp.
std::unique_ptr<TEditorCotacao> NovoEditor(const QString& pastaTemp)
{
    auto editor = std::make_unique<TEditorCotacao>();
    editor->SetPastaTemporaria(pastaTemp);
    return editor;
}

void ConferirAbertura(TEditorCotacao& editor, const TCaso& caso)
{
    // Aborts if the document table is empty or no driver was created.
    const TExpImpCotacao* driver = editor.ExpImpCotacao();
    if (editor.mmDados().IsEmpty() || !driver)
        Abortar(QStringLiteral("%1: a cotação não abriu").arg(QString::fromLatin1(caso.Nome)));
    // The rows are counted with the filter off, so a filter set by the editor cannot change the
    // count. The filter is restored afterwards. First then makes the first item current, which is
    // the row DigitarPreco edits.
    const bool filtrado = editor.mmItens().Filtered();
    editor.mmItens().SetFiltered(false);
    const int linhas = editor.mmItens().RecordCount();
    editor.mmItens().SetFiltered(filtrado);
    editor.mmItens().First();
    if (linhas != caso.Itens)
        Abortar(QStringLiteral("%1: %2 itens na tabela, %3 esperados")
                    .arg(QString::fromLatin1(caso.Nome))
                    .arg(linhas)
                    .arg(caso.Itens));
}

// The answer file the editor wrote in pasta ("COT-…").
QString Resposta(const QString& pasta)
{
    // Exactly one answer file must exist. Otherwise it aborts, listing what it found. Medir calls
    // this after the saves to check that each save replaced the same file rather than adding one.
    const QStringList nomes = QDir(pasta).entryList({QStringLiteral("COT-*.vqz")}, QDir::Files);
    if (nomes.size() != 1)
        Abortar(QStringLiteral("esperado um arquivo de resposta em ") + pasta + QStringLiteral(", há ")
                + nomes.join(u' '));
    return QDir(pasta).filePath(nomes.first());
}

struct TResultado {
    const char* Caso = "";
    int Itens = 0;
    qsizetype TamanhoXml = 0;
    TPar Abertura;
    TPar Gravacao;
    TMedida Totais;
    TMedida PostPronto;
    qsizetype CorpoNosso = 0;       // bytes after the header of the answer written
    qsizetype CorpoSequencial = 0;  // compress2 of the same XML
    int Mensagens = 0;
};

// One price typed into the current item and posted; alternates between two
// values below the item's maximum so that every post changes the row.
void DigitarPreco(TEditorCotacao& editor, int vez)
{
    TMemoryTable& itens = editor.mmItens();
    // The new price is 40 % or 55 % of the item's maximum, to the cent. A maximum of 250.00 gives
    // 100.00 on odd calls and 137.50 on even ones. With no maximum the base is 100, giving 40.00
    // and 55.00.
    const double maximo = itens.FieldByName(QStringLiteral("VlMaximo")).AsFloat();
    const double base = maximo > 0 ? maximo : 100.0;
    itens.Edit();
    itens.FieldByName(QStringLiteral("VlCotado")).SetAsFloat(std::round(base * (vez % 2 ? 40 : 55)) / 100);
    itens.Post();
}

TResultado Medir(const TCaso& caso, const TParametros& p, TApresentadorContador& mensagens)
{
    // Messages counted before this case, subtracted at the end.
    const int mensagensAntes = mensagens.Total;
    TResultado r;
    r.Caso = caso.Nome;
    r.Itens = caso.Itens;

    // Generation happens in its own block, so the generated data and its XML are freed before
    // anything is measured.
    QByteArray vqz;
    {
        const auto gerada = GerarCotacao(caso);
        // As the public body's system writes it: the flag as "Y".
        const QByteArray xml =
            GerarXmlCotacao(*gerada).replace("<licregistroprecos>-1<", "<licregistroprecos>Y<");
        r.TamanhoXml = xml.size();
        // The XML is compressed with the format version, giving the bytes of the received file.
        vqz = CompactarBytes(VersaoFormatoCotacao(), xml);
    }

    // Two copies of the received file are made. The one in abrir is opened again and again and
    // never changes. The one in gravar is replaced by the first save. The temporary directory is
    // removed when raiz goes out of scope.
    const QTemporaryDir raiz;
    if (!raiz.isValid())
        Abortar(QStringLiteral("pasta temporária"));
    const QString pastaTemp = raiz.filePath(QStringLiteral("tmp"));
    const QString pastaAbrir = raiz.filePath(QStringLiteral("abrir"));
    const QString pastaGravar = raiz.filePath(QStringLiteral("gravar"));
    for (const QString& pasta : {pastaTemp, pastaAbrir, pastaGravar})
        if (!QDir().mkpath(pasta))
            Abortar(QStringLiteral("não foi possível criar ") + pasta);
    const QString recebidaAbrir = pastaAbrir + QStringLiteral("/LIC-87-2024.vqz");
    const QString recebidaGravar = pastaGravar + QStringLiteral("/LIC-87-2024.vqz");
    GravarBytes(recebidaAbrir, vqz);
    GravarBytes(recebidaGravar, vqz);

    // Open: a fresh editor each time, as after starting the program.
    {
        // One unmeasured open checks that the file loads with all its items before any timing
        // starts.
        auto editor = NovoEditor(pastaTemp);
        editor->Abrir(recebidaAbrir);
        ConferirAbertura(*editor, caso);
    }
    std::unique_ptr<TEditorCotacao> editor;
    r.Abertura = Comparar(
        p,
        [&] {
            // The editor is created before the clock starts and destroyed in `depois`, so only
            // Abrir is timed.
            editor = NovoEditor(pastaTemp);
            malloc_trim(0);
            return Cronometrar([&] { editor->Abrir(recebidaAbrir); }, [&] { editor.reset(); });
        },
        [&] {
            std::unique_ptr<pugi::xml_document> dom;
            // The floor works on the bytes already in memory, so its time includes no file read.
            return Cronometrar([&] { dom = LerPiso(vqz); }, [&] { dom.reset(); });
        });

    // The automatic save: one editor, one price typed and posted each time.
    editor = NovoEditor(pastaTemp);
    editor->Abrir(recebidaGravar);
    ConferirAbertura(*editor, caso);
    int vez = 0;
    DigitarPreco(*editor, vez++);  // the first save replaces the received file
    if (QFile::exists(recebidaGravar))
        Abortar(QStringLiteral("o arquivo recebido não foi substituído"));
    // The answer's XML is parsed once here. Each floor repetition then re-serializes this same
    // DOM.
    pugi::xml_document dom;
    {
        const QByteArray resposta = LerBytes(Resposta(pastaGravar));
        const QByteArray xml = DescompactarBytes(VersaoFormatoCotacao(), resposta, QStringLiteral("resposta"));
        if (!dom.load_buffer(xml.constData(), std::size_t(xml.size())))
            Abortar(QStringLiteral("pugixml load_buffer da resposta"));
        // Body size of the editor's answer, compared in the report with a one-shot compress2 of
        // the same XML. For example 101,000 against 100,000 bytes is a 1 % cost.
        r.CorpoNosso = resposta.size() - TCabecalhoVqz::Tamanho;
        uLongf tamanho = compressBound(uLong(xml.size()));
        std::string sequencial(tamanho, '\0');
        if (compress2(reinterpret_cast<Bytef*>(sequencial.data()), &tamanho,
                      reinterpret_cast<const Bytef*>(xml.constData()), uLong(xml.size()), Z_DEFAULT_COMPRESSION)
            != Z_OK)
            Abortar(QStringLiteral("compress2"));
        r.CorpoSequencial = qsizetype(tamanho);
    }
    // `vez` keeps counting across the comparisons, so every post still changes the price.
    r.Gravacao = Comparar(
        p, [&] { return Cronometrar([&] { DigitarPreco(*editor, vez++); }); },
        [&] {
            std::string saida;
            return Cronometrar([&] { saida = GravarPiso(dom); }, [&] { saida = std::string(); });
        });
    Resposta(pastaGravar);  // still exactly one answer file

    // With the background save on, the timed body ends when the post returns. AguardarGravacao
    // runs outside the measure, so the next repetition never starts with a save still pending.
    editor->SetGravacaoEmSegundoPlano(true);
    r.PostPronto = Comparar(
        p, [&] { return Cronometrar([&] { DigitarPreco(*editor, vez++); }, [&] { editor->AguardarGravacao(); }); },
        {}).Nosso;
    editor->SetGravacaoEmSegundoPlano(false);
    Resposta(pastaGravar);

    // CalcularTotais runs alone, on the editor as the last post left it.
    r.Totais = Comparar(p, [&] { return Cronometrar([&] { editor->CalcularTotais(); }); }, {}).Nosso;
    // The editor is destroyed before the message count is taken, so anything it shows while
    // closing counts for this case.
    editor.reset();
    r.Mensagens = mensagens.Total - mensagensAntes;
    return r;
}

void Perfil(const TCaso& caso, const TParametros& p)
{
    const auto gerada = GerarCotacao(caso);
    const QByteArray vqz = CompactarBytes(VersaoFormatoCotacao(), GerarXmlCotacao(*gerada));
    const QTemporaryDir raiz;
    const QString recebida = raiz.filePath(QStringLiteral("LIC-87-2024.vqz"));
    GravarBytes(recebida, vqz);
    const int n = std::max(p.MinimoRepeticoes, 1);
    if (p.Perfil == "open") {
        for (int k = 0; k < n; ++k)
            NovoEditor(raiz.path())->Abrir(recebida);
        return;
    }
    auto editor = NovoEditor(raiz.path());
    editor->Abrir(recebida);
    for (int k = 0; k < n; ++k) {
        if (p.Perfil == "save")
            DigitarPreco(*editor, k);
        else
            editor->CalcularTotais();
    }
}

QString CargaMaquina()
{
    // Reads the 1, 5 and 15 minute load averages. If the file cannot be read, the values stay 0.
    std::ifstream f("/proc/loadavg");
    double l1 = 0, l5 = 0, l15 = 0;
    f >> l1 >> l5 >> l15;
    return QStringLiteral("%1 %2 %3").arg(l1, 0, 'f', 2).arg(l5, 0, 'f', 2).arg(l15, 0, 'f', 2);
}

std::vector<int> LerTamanhos(const char* texto)
{
    std::vector<int> tamanhos;
    // Empty parts are skipped, so "1000,,500" gives {1000, 500}. Any part that is not a number
    // from 1 to 32767 aborts. An empty list leaves no cases to run.
    for (const QString& s : QString::fromLatin1(texto).split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int n = s.toInt(&ok);
        if (!ok || n <= 0 || n > 32767)
            Abortar(QStringLiteral("--sizes espera números de 1 a 32767 separados por vírgula"));
        tamanhos.push_back(n);
    }
    return tamanhos;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The regional settings and the message presenter are set up before any editor exists. Every
    // message then reaches the counter instead of waiting for an answer.
    DefinirConfiguracaoRegional(ConfiguracaoBrasileira());
    TApresentadorContador mensagens;
    DefinirApresentadorMensagens(&mensagens);

    TParametros p;
    std::string forma;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::printf("Uso: bench_editor [--sizes 1000,10000,32767] [--reps N] [--time S]\n"
                        "                  [--profile open|save|totals] [--form Pi|Gi|Gl]\n"
                        "  --sizes    números de itens das cotações geradas (até 32767)\n"
                        "  --reps     repetições mínimas de cada medida (padrão 7)\n"
                        "  --time     segundos mínimos de cada medida (padrão 1)\n"
                        "  --profile  só a operação do editor, repetida --reps vezes (para um profiler)\n"
                        "  --form     só as cotações dessa forma de julgamento\n");
            return 0;
        }
        // Every option except help takes a value, so a trailing option with no value aborts.
        if (i + 1 >= argc)
            Abortar(QStringLiteral("opção sem valor (veja --help)"));
        if (a == "--sizes")
            p.Tamanhos = LerTamanhos(argv[++i]);
        else if (a == "--reps")
            p.MinimoRepeticoes = std::max(1, std::atoi(argv[++i]));
        else if (a == "--time")
            p.MinimoSegundos = std::max(0.0, std::atof(argv[++i]));
        else if (a == "--profile")
            p.Perfil = argv[++i];
        else if (a == "--form")
            forma = argv[++i];
        else
            Abortar(QStringLiteral("opção desconhecida (veja --help)"));
    }

    std::vector<TCaso> casos;
    for (const int n : p.Tamanhos) {
        // Each size yields the three forms. --form compares only the first two letters, so "Gi"
        // selects "Gi/10" and "Gl" selects "Gl cotas".
        for (const TCaso& c : {TCaso{TForma::PorItem, n, "Pi"}, TCaso{TForma::PorLote, n, "Gi/10"},
                               TCaso{TForma::Global, n, "Gl cotas"}})
            if (forma.empty() || std::strncmp(c.Nome, forma.c_str(), 2) == 0)
                casos.push_back(c);
    }

    // An unknown profile aborts only after the cases are built, before anything runs.
    if (!p.Perfil.empty()) {
        if (p.Perfil != "open" && p.Perfil != "save" && p.Perfil != "totals")
            Abortar(QStringLiteral("--profile espera open, save ou totals"));
        for (const TCaso& caso : casos)
            Perfil(caso, p);
        std::printf("mensagens: %d\n", mensagens.Total);
        return 0;
    }

    const QString cargaInicio = CargaMaquina();
    // PUGIXML_VERSION is split into its major and minor parts for the header line.
    Imprimir("bench_editor: o editor contra o piso (zlib + MD5 + pugixml %d.%d)\n", PUGIXML_VERSION / 1000,
             PUGIXML_VERSION % 1000 / 10);
    Imprimir("tempo de CPU da thread, mediana de >= %d repetições e >= %.1f s por medida; carga no início: %s\n\n",
             p.MinimoRepeticoes, p.MinimoSegundos, qPrintable(cargaInicio));

    std::vector<TResultado> resultados;
    for (const TCaso& caso : casos) {
        Imprimir("  medindo %s, %d itens...\n", caso.Nome, caso.Itens);
        resultados.push_back(Medir(caso, p, mensagens));
    }
    const QString cargaFim = CargaMaquina();

    const auto marca = [](bool ok) { return ok ? "ok" : "FALHA"; };
    Imprimir("\n%-9s %6s %7s | %8s %8s %6s %-5s | %8s %8s %6s %-5s | %8s %6s %-5s | %4s\n", "caso", "itens",
             "XML KiB", "abrir ms", "piso ms", "razão", "<=1,5", "salv ms", "piso ms", "razão", "<=1,3",
             "totais", "% salv", "<5%", "msgs");
    Imprimir("%s\n", std::string(123, '-').c_str());
    bool tudoOk = true;
    for (const TResultado& r : resultados) {
        // CPU ratios against the floors. For the totals, a save of 20 ms with totals of 0.8 ms
        // gives 4 %, which meets the 5 % goal.
        const double razaoA = r.Abertura.Nosso.Cpu / r.Abertura.Piso.Cpu;
        const double razaoG = r.Gravacao.Nosso.Cpu / r.Gravacao.Piso.Cpu;
        const double fracao = 100 * r.Totais.Cpu / r.Gravacao.Nosso.Cpu;
        const bool okA = razaoA <= 1.5, okG = razaoG <= 1.3, okT = fracao < 5;
        tudoOk = tudoOk && okA && okG && okT;
        Imprimir("%-9s %6d %7.0f | %8.2f %8.2f %5.2fx %-5s | %8.2f %8.2f %5.2fx %-5s | %8.3f %5.1f%% %-5s | %4d\n",
                 r.Caso, r.Itens, r.TamanhoXml / 1024.0, r.Abertura.Nosso.Cpu, r.Abertura.Piso.Cpu, razaoA,
                 marca(okA), r.Gravacao.Nosso.Cpu, r.Gravacao.Piso.Cpu, razaoG, marca(okG), r.Totais.Cpu, fracao,
                 marca(okT), r.Mensagens);
    }
    Imprimir("\nTempo de parede (mediana, ms) e repetições:\n");
    Imprimir("%-9s %6s | %8s %8s %4s | %8s %8s %4s | %8s %4s\n", "caso", "itens", "abrir", "piso", "n",
             "salvar", "piso", "n", "totais", "n");
    for (const TResultado& r : resultados)
        Imprimir("%-9s %6d | %8.2f %8.2f %4d | %8.2f %8.2f %4d | %8.3f %4d\n", r.Caso, r.Itens,
                 r.Abertura.Nosso.Parede, r.Abertura.Piso.Parede, r.Abertura.Nosso.Repeticoes,
                 r.Gravacao.Nosso.Parede, r.Gravacao.Piso.Parede, r.Gravacao.Nosso.Repeticoes, r.Totais.Parede,
                 r.Totais.Repeticoes);

    Imprimir("\nSalvamento em segundo plano (tempo de parede, mediana):\n");
    Imprimir("%-9s %6s | %9s %6s %-5s | %8s %8s %6s %-5s | %9s %9s %6s %-5s | %6s %-5s\n", "caso", "itens",
             "post ms", "meta", "ok", "salv ms", "piso ms", "razão", "<=0,8", "corpo KiB", "seq KiB", "custo",
             "<0,5%", "abrir", "<=1,2");
    Imprimir("%s\n", std::string(133, '-').c_str());
    bool fundoOk = true;
    for (const TResultado& r : resultados) {
        // The post goal is 5 ms up to 1,000 items and 50 ms above that. The save ratio uses wall
        // time here, so the editor's parallel blocks count against the floor's single thread.
        const double meta = r.Itens <= 1000 ? 5 : 50;
        const double razao = r.Gravacao.Nosso.Parede / r.Gravacao.Piso.Parede;
        const double custo = 100.0 * double(r.CorpoNosso - r.CorpoSequencial) / double(r.CorpoSequencial);
        const double razaoA = r.Abertura.Nosso.Parede / r.Abertura.Piso.Parede;
        const bool okP = r.PostPronto.Parede <= meta, okR = razao <= 0.8, okC = custo < 0.5, okA = razaoA <= 1.2;
        fundoOk = fundoOk && okP && okR && okC && okA;
        Imprimir("%-9s %6d | %9.2f %6.0f %-5s | %8.2f %8.2f %5.2fx %-5s | %9.1f %9.1f %5.2f%% %-5s | %5.2fx %-5s\n",
                 r.Caso, r.Itens, r.PostPronto.Parede, meta, marca(okP), r.Gravacao.Nosso.Parede,
                 r.Gravacao.Piso.Parede, razao, marca(okR), r.CorpoNosso / 1024.0, r.CorpoSequencial / 1024.0, custo,
                 marca(okC), razaoA, marca(okA));
    }
    Imprimir("Metas: post até a grade aceitar a próxima tecla <= 5 ms (1.000 itens), <= 50 ms (mais);\n"
             "       salvamento <= 0,8x o piso sequencial (serializar + MD5 + deflate); tamanho < +0,5%%;\n"
             "       abrir <= 1,2x o piso sequencial de leitura (inflate + MD5 + parse): %s\n",
             fundoOk ? "todas atendidas" : "HÁ METAS NÃO ATENDIDAS");

    Imprimir("\nMetas: abrir <= 1,5x o piso de leitura; salvamento automático <= 1,3x o piso de gravação;\n"
             "       CalcularTotais < 5%% do salvamento automático: %s\n",
             tudoOk ? "todas atendidas" : "HÁ METAS NÃO ATENDIDAS");
    Imprimir("Mensagens exibidas (todas respondidas \"Ok\"): %d\n", mensagens.Total);
    for (const QString& texto : mensagens.Exemplos)
        Imprimir("  \"%s\"\n", qPrintable(texto));
    Imprimir("Carga da máquina (1, 5, 15 min): início %s, fim %s\n", qPrintable(cargaInicio),
             qPrintable(cargaFim));
    // Returns 0 when both sets of goals are met and 2 otherwise. Status 1 is left to Abortar.
    return tudoOk && fundoOk ? 0 : 2;
}
