// The spreadsheet export and import of a large tender (by item, pregão),
// measured against floors made of the bare libraries and against the
// editor's own save of the same quotation:
//
//   export XLSX   ItensDaCotacao + GravarPlanilhaXlsx (formats, formulas,
//                 protection); floor: libxlsxwriter writing the same cells
//                 without formats
//   export CSV    ItensDaCotacao + GravarPlanilhaCsv
//   import XLSX   LerPlanilha + PreverImportacao + AplicarImportacao, every
//                 price changed (two sheets used in turn), totals and one
//                 save; floor: minizip inflating the sheet + pugixml parse
//   import CSV    the same from the CSV
//   save          SalvarCotacao of the same quotation (the reference)
//
// Times are wall-clock medians of the repetitions.

#include "app/ImportacaoPlanilha.h"
#include "app/PlanilhaItens.h"
#include "app/uEditorCotacao.h"
#include "common/ConfiguracaoRegional.h"
#include "common/Excecoes.h"
#include "common/ExibeMensagens.h"
#include "exchange/ArquivoCotacao.h"
#include "exchange/uZelCompactador.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <pugixml.hpp>
#include <unzip.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "../Aleatorio.h"

namespace {

// Runs one quotation of generated items through every timed step and prints a Markdown table of
// medians and ratios. main writes the received quotation, opens it in TEditorCotacao, derives two
// priced sheets from ItensDaCotacao and writes each as XLSX and CSV. Each repetition then saves,
// exports, runs both library floors and imports the four files in turn, with every call sharing
// the one editor. Any failed step or any shown message goes through Abortar, which prints the
// reason and ends the process with status 1, so a finished table means every step succeeded.
[[noreturn]] void Abortar(const QString& motivo)
{
    std::fprintf(stderr, "bench_planilha: %s\n", qPrintable(motivo));
    std::exit(1);
}

// Any message means the run went wrong.
class TSemMensagens : public TApresentadorMensagens {
public:
    // Because Abortar never returns, this override needs no return value, and the first message
    // ends the run.
    int Apresentar(const TMensagem& m) override { Abortar(QStringLiteral("mensagem: ") + m.Texto); }
};

// Runs f once and returns the elapsed steady-clock time in seconds; the steady clock does not move
// with changes to the system time.
double Segundos(const std::function<void()>& f)
{
    const auto inicio = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
}

// Takes the vector by value so it can sort its own copy. The result is the element at size/2: with
// 3 runs {0.8, 1.0, 1.4} it is 1.0, and with 4 runs it is the upper of the two middle values. The
// repetition count is kept at 1 or more in main.
double Mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

QString Dec(double v)
{
    // Two decimals with a decimal comma: 1234.5 becomes "1234.50" and then "1234,50", with no
    // thousands separator.
    return QString::number(v, 'f', 2).replace(u'.', u',');
}

// Builds the received quotation's XML with a fixed seed, so every run draws the same quantities,
// materials and maximum prices. Items are numbered from 1 to quantidade. The material code is 1000
// + i, and the item number is repeated in the description.
QByteArray GerarLicitacao(int quantidade)
{
    TAleatorio aleatorio(20261213);
    QString xml = QStringLiteral("<?xml version = \"1.0\" encoding=\"ISO-8859-1\"?>\n<dados><cotacao>"
                                 "<tipocotacao>0</tipocotacao><entidadecodigo>1</entidadecodigo>"
                                 "<entidadeserie>1</entidadeserie><entidadenome>Prefeitura de Teste</entidadenome>"
                                 "<licano>2026</licano><licsequencia>1</licsequencia><lictratamento>1</lictratamento>"
                                 "<licvalortotalcotado>0</licvalortotalcotado><licvalortotallicitado>0</licvalortotallicitado>"
                                 "<licregistroprecos>Y</licregistroprecos><licmodalidade>Pr</licmodalidade>"
                                 "<lictipo>Mp</lictipo><licformajulgamento>Pi</licformajulgamento>"
                                 "<licnralfa>99/2026</licnralfa><liccpfcnpjfornecedor/>"
                                 "<licformaentrega>Un</licformaentrega><itens>");
    static const char* const Materiais[] = {"Caneta esferográfica azul", "Papel sulfite A4 75 g/m²",
                                            "Detergente neutro 500 ml", "Luva de procedimento tamanho M",
                                            "Cabo de rede categoria 6, caixa com 305 m"};
    for (int i = 1; i <= quantidade; ++i) {
        xml += QStringLiteral("<item><itemcodigo>%1</itemcodigo><itemqtdlicitada>%2</itemqtdlicitada>"
                              "<itemvalorcotado>0</itemvalorcotado><matservidigo>%3</matservidigo>"
                              "<matservidescricao>%4, lote de fornecimento %1</matservidescricao>"
                              "<unidademedida>Unidade</unidademedida><itemvlestimado>1</itemvlestimado>"
                              "<itemvalormaximo>%5</itemvalormaximo><itemtratamento>1</itemtratamento></item>")
                   .arg(i)
                   .arg(aleatorio.Entre(1, 5000))
                   .arg(1000 + i)
                   .arg(QString::fromUtf8(aleatorio.Um(Materiais)))
                   .arg(Dec(aleatorio.Valor(10, 1000, 2)));
    }
    xml += QStringLiteral("</itens></cotacao></dados>\n");
    // toLatin1 matches the ISO-8859-1 declaration in the XML prolog, and the accented material
    // names fit in Latin-1.
    return xml.toLatin1();
}

// The floor of the export: the same cells written by libxlsxwriter alone.
void PisoEscritaXlsx(const std::vector<std::vector<std::string>>& textos, const std::vector<std::vector<double>>& numeros,
                     const QString& caminho)
{
    // The cells are written without formats, formulas or protection, so the time covers only what
    // libxlsxwriter must do for the same values. The file is written when workbook_close is
    // called.
    lxw_workbook* livro = workbook_new(QFile::encodeName(caminho).constData());
    lxw_worksheet* folha = workbook_add_worksheet(livro, "Itens");
    // One worksheet row per item, with no header row: the strings first, then the numbers, in
    // increasing columns.
    for (size_t l = 0; l < textos.size(); ++l) {
        lxw_col_t c = 0;
        for (const std::string& t : textos[l])
            worksheet_write_string(folha, lxw_row_t(l), c++, t.c_str(), nullptr);
        for (double n : numeros[l])
            worksheet_write_number(folha, lxw_row_t(l), c++, n, nullptr);
    }
    if (workbook_close(livro) != LXW_NO_ERROR)
        Abortar(QStringLiteral("piso de escrita"));
}

// The floor of the import: the sheet inflated and parsed.
size_t PisoLeituraXlsx(const QString& caminho)
{
    // Only sheet1.xml is inflated. If the archive will not open, or that entry is missing or
    // cannot be opened, the run aborts.
    unzFile zip = unzOpen64(QFile::encodeName(caminho).constData());
    if (!zip || unzLocateFile(zip, "xl/worksheets/sheet1.xml", 0) != UNZ_OK || unzOpenCurrentFile(zip) != UNZ_OK)
        Abortar(QStringLiteral("piso de leitura"));
    std::string dados;
    char bloco[65536];
    // Reads in 64 KiB chunks until the read returns 0 or less.
    for (int n; (n = unzReadCurrentFile(zip, bloco, sizeof bloco)) > 0;)
        dados.append(bloco, size_t(n));
    unzCloseCurrentFile(zip);
    unzClose(zip);
    pugi::xml_document documento;
    // The in-place parse works inside dados' own buffer. dados is declared before documento, so it
    // outlives the tree.
    documento.load_buffer_inplace(dados.data(), dados.size());
    size_t celulas = 0;
    // Counts the c elements of every row, so the parse result is used.
    for (pugi::xml_node linha : documento.child("worksheet").child("sheetData").children("row"))
        celulas += size_t(std::distance(linha.children("c").begin(), linha.children("c").end()));
    return celulas;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int quantidade = 32767;
    int repeticoes = 3;
    // Any argument other than the two options, and either option given without a value, prints the
    // usage. The exit status is 0 for --help and 2 otherwise.
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a == u"--itens" && i + 1 < argc)
            quantidade = QString::fromLocal8Bit(argv[++i]).toInt();
        else if (a == u"--repeticoes" && i + 1 < argc)
            repeticoes = std::max(1, QString::fromLocal8Bit(argv[++i]).toInt());
        else {
            std::printf("uso: bench_planilha [--itens N (32767)] [--repeticoes R (3)]\n");
            return a == u"--help" ? 0 : 2;
        }
    }
    // The Brazilian regional configuration is set before the quotation is opened or any sheet is
    // read.
    DefinirConfiguracaoRegional(ConfiguracaoBrasileira());
    TSemMensagens semMensagens;
    // The presenter is installed for the whole run and reset at the end, before semMensagens
    // leaves scope.
    DefinirApresentadorMensagens(&semMensagens);

    QTemporaryDir pasta;
    const QString recebida = pasta.filePath(QStringLiteral("recebida.vqz"));
    {
        QFile f(recebida);
        if (!f.open(QIODevice::WriteOnly))
            Abortar(QStringLiteral("pasta"));
        f.write(CompactarBytes(VersaoFormatoCotacao(), GerarLicitacao(quantidade)));
    }
    TEditorCotacao editor;
    editor.SetPastaTemporaria(pasta.path());
    editor.Abrir(recebida);
    // Opening must give the expected kind of quotation with exactly quantidade items, or the
    // timings would measure something else.
    if (!editor.ExpImpCotacao() || editor.mmItens().RecordCount() != quantidade)
        Abortar(QStringLiteral("abertura"));

    // Two filled sheets, every price different between them.
    const TCotacaoPlanilha base = ItensDaCotacao(editor);
    TCotacaoPlanilha a = base, b = base;
    for (size_t i = 0; i < base.Itens.size(); ++i) {
        // For a maximum of 12.34, sheet a gets round(1110.6)/100 = 11.11 and sheet b gets
        // round(987.2)/100 = 9.87. Importing a, b, a, b in turn therefore changes every price on
        // each import, which the check on Gravadas requires.
        a.Itens[i].Cotado = std::round(base.Itens[i].Maximo * 90) / 100;
        b.Itens[i].Cotado = std::round(base.Itens[i].Maximo * 80) / 100;
        // Only sheet a carries brands, cycling through 97 different names.
        a.Itens[i].Marca = QStringLiteral("Marca %1").arg(i % 97);
    }
    const QString xlsxA = pasta.filePath(QStringLiteral("a.xlsx")), xlsxB = pasta.filePath(QStringLiteral("b.xlsx"));
    const QString csvA = pasta.filePath(QStringLiteral("a.csv")), csvB = pasta.filePath(QStringLiteral("b.csv"));
    GravarPlanilha(a, xlsxA);
    GravarPlanilha(b, xlsxB);
    GravarPlanilha(a, csvA);
    GravarPlanilha(b, csvB);

    // The floor's cells: five strings and five numbers per item, taken from the unpriced base
    // sheet.
    std::vector<std::vector<std::string>> textos;
    std::vector<std::vector<double>> numeros;
    for (const TItemPlanilha& i : base.Itens) {
        textos.push_back({"Normal", std::to_string(i.Material), i.Descricao.toStdString(), i.Unidade.toStdString(),
                          ChaveItem(i.Lote, i.Item, i.Material, i.Tratamento).toStdString()});
        numeros.push_back({double(i.Item), i.Quantidade, i.Maximo, i.Cotado, TotalItemPlanilha(i)});
    }

    std::vector<double> salvar, exportarXlsx, exportarCsv, pisoEscrita, importarXlsx, importarCsv, pisoLeitura,
        ler, prever, aplicar;
    // Times one full import and its three parts. The result checks run after the clock stops, so
    // they are not in the times. The preview rereads ItensDaCotacao from the editor, which holds
    // the state the previous import left. Only calls with partes true feed the per-part columns.
    const auto importar = [&](const QString& caminho, std::vector<double>& total, bool partes) {
        TPlanilhaLida planilha;
        TPreviaImportacao previa;
        TResultadoRespostas r;
        double tLer = 0, tPrever = 0, tAplicar = 0;
        total.push_back(Segundos([&] {
            tLer = Segundos([&] { planilha = LerPlanilha(caminho); });
            tPrever = Segundos([&] { previa = PreverImportacao(ItensDaCotacao(editor), planilha); });
            tAplicar = Segundos([&] { r = AplicarImportacao(editor, previa, true); });
        }));
        if (r.Gravadas != quantidade || !r.Salvou)
            Abortar(QStringLiteral("importação: %1 gravadas").arg(r.Gravadas));
        if (partes) {
            ler.push_back(tLer);
            prever.push_back(tPrever);
            aplicar.push_back(tAplicar);
        }
    };
    const QString saida = pasta.filePath(QStringLiteral("saida.xlsx"));
    // Save and the exports come first in each repetition. From the second repetition on, they work
    // on the prices left by the last CSV import.
    for (int r = 0; r < repeticoes; ++r) {
        salvar.push_back(Segundos([&] {
            if (!editor.SalvarCotacao(false, false))
                Abortar(QStringLiteral("salvar"));
        }));
        exportarXlsx.push_back(Segundos([&] { GravarPlanilhaXlsx(ItensDaCotacao(editor), saida); }));
        exportarCsv.push_back(
            Segundos([&] { GravarPlanilhaCsv(ItensDaCotacao(editor), pasta.filePath(QStringLiteral("saida.csv"))); }));
        pisoEscrita.push_back(Segundos([&] { PisoEscritaXlsx(textos, numeros, pasta.filePath(QStringLiteral("piso.xlsx"))); }));
        pisoLeitura.push_back(Segundos([&] { PisoLeituraXlsx(xlsxA); }));
        // Four imports per repetition give importarXlsx and importarCsv two samples each per
        // repetition. The per-part columns come only from sheet a in XLSX.
        importar(xlsxA, importarXlsx, true);
        importar(xlsxB, importarXlsx, false);
        importar(csvA, importarCsv, false);
        importar(csvB, importarCsv, false);
    }

    // Every ratio divides medians, so each row compares medians, not single runs.
    std::printf("%d itens, %d repetições (medianas, tempo de relógio)\n\n", quantidade, repeticoes);
    std::printf("| operação | s | razão |\n|---|---:|---|\n");
    const double s = Mediana(salvar);
    const double pe = Mediana(pisoEscrita);
    const double pl = Mediana(pisoLeitura);
    std::printf("| salvar a resposta (referência) | %.3f | 1.00 × salvar |\n", s);
    std::printf("| exportar XLSX | %.3f | %.2f × piso libxlsxwriter, %.2f × salvar |\n", Mediana(exportarXlsx),
                Mediana(exportarXlsx) / pe, Mediana(exportarXlsx) / s);
    std::printf("| piso: libxlsxwriter, mesmas células sem formatos | %.3f | |\n", pe);
    std::printf("| exportar CSV | %.3f | %.2f × salvar |\n", Mediana(exportarCsv), Mediana(exportarCsv) / s);
    std::printf("| importar XLSX (todos os preços) | %.3f | %.2f × piso leitura, %.2f × salvar |\n",
                Mediana(importarXlsx), Mediana(importarXlsx) / pl, Mediana(importarXlsx) / s);
    std::printf("|   ler a planilha | %.3f | %.2f × piso leitura |\n", Mediana(ler), Mediana(ler) / pl);
    std::printf("|   prévia | %.3f | |\n", Mediana(prever));
    std::printf("|   aplicar (linhas, totais, uma gravação) | %.3f | %.2f × salvar |\n", Mediana(aplicar),
                Mediana(aplicar) / s);
    std::printf("| piso: minizip + pugixml da folha | %.3f | |\n", pl);
    std::printf("| importar CSV (todos os preços) | %.3f | %.2f × salvar |\n", Mediana(importarCsv),
                Mediana(importarCsv) / s);
    // The presenter is cleared before the local object it points to is destroyed.
    DefinirApresentadorMensagens(nullptr);
    return 0;
}
