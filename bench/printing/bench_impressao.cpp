// The printed proposal of a large tender by item written as a PDF, in three
// steps timed apart:
//
//   layout   the report produced from the editor's tables (events, field
//            texts, word wrap with the real font's widths)
//   pages    pagination on A4 with the proposal's margins
//   pdf      painting every page into a PDF file (fonts embedded)
//
// Each quotation has n items, every seventh with a description of four
// lines, all priced, with brand and an observation on every third; times are
// medians of 5 runs, wall clock.

#include "app/uEditorCotacao.h"
#include "common/ConfiguracaoRegional.h"
#include "exchange/ArquivoCotacao.h"
#include "exchange/uZelCompactador.h"
#include "printing/ImpressaoProposta.h"
#include "printing/ui/ImprimirCotacao.h"
#include "printing/ui/PinturaRelatorio.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Times the printed proposal of generated quotations of one or more sizes, with one table row per
// size. For each size, main writes the compressed quotation from Cotacao to a fresh temporary
// folder and opens it in TEditorCotacao. It then sets the supplier's CPF/CNPJ and the proposal
// date, and runs layout, pagination and PDF writing five times on that same editor. Longa is the
// description of every seventh item.
const QString Longa = QStringLiteral(
    "Registro de preços para a eventual aquisição de material de expediente e suprimentos de escritório, "
    "destinados ao atendimento das secretarias municipais durante o exercício, conforme as quantidades e "
    "especificações do Termo de Referência.");

// Builds and compresses the quotation XML. Every item is priced "1,25", and its quantity 1 + i %
// 13 lies between 1 and 13. Multiples of 3 get an observation and the others an empty one. For i =
// 21 the item gets Longa, quantity 9 and the observation. The multi-argument arg fills %1 to %5 in
// a single pass, so both uses of %1 get the item number.
QByteArray Cotacao(int n)
{
    QString xml = QStringLiteral("<?xml version = \"1.0\" encoding=\"ISO-8859-1\"?>\n<dados><cotacao>"
                                 "<tipocotacao>0</tipocotacao><entidadecodigo>1</entidadecodigo>"
                                 "<entidadeserie>1</entidadeserie><entidadenome>Prefeitura</entidadenome>"
                                 "<licano>2024</licano><licsequencia>1</licsequencia><lictratamento>1</lictratamento>"
                                 "<licmodalidade>Pr</licmodalidade><licformajulgamento>Pi</licformajulgamento>"
                                 "<licnralfa>1/2024</licnralfa><itens>");
    for (int i = 1; i <= n; ++i) {
        const QString descricao = i % 7 == 0 ? Longa : QStringLiteral("Material de consumo número %1").arg(i);
        xml += QStringLiteral("<item><itemcodigo>%1</itemcodigo><itemqtdlicitada>%2</itemqtdlicitada>"
                              "<itemvalorcotado>%3</itemvalorcotado><matservidigo>%1</matservidigo>"
                              "<matservidescricao>%4</matservidescricao><unidademedida>Unidade</unidademedida>"
                              "<itemmarca>Marca %1</itemmarca><itemobservacao>%5</itemobservacao>"
                              "<itemtratamento>1</itemtratamento></item>")
                   .arg(QString::number(i), QString::number(1 + i % 13), QStringLiteral("1,25"), descricao,
                        i % 3 == 0 ? QStringLiteral("Entrega parcelada") : QString());
    }
    xml += QStringLiteral("</itens></cotacao></dados>\n");
    return CompactarBytes(VersaoFormatoCotacao(), xml.toLatin1());
}

// With five runs this is the element at index 2, the true middle.
double Mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    DefinirConfiguracaoRegional(ConfiguracaoBrasileira());
    // Each argument is one item count read with atoi. With no arguments, 1000 and 10000 are
    // measured.
    std::vector<int> tamanhos;
    for (int i = 1; i < argc; ++i)
        tamanhos.push_back(std::atoi(argv[i]));
    if (tamanhos.empty())
        tamanhos = {1000, 10000};

    std::printf("%8s %6s %10s %10s %10s %10s %10s\n", "itens", "pags", "layout ms", "pages ms", "pdf ms",
                "total ms", "pdf KiB");
    for (const int n : tamanhos) {
        // A new folder for each size keeps the received file and the PDF of one size apart from
        // the next.
        QTemporaryDir pasta;
        const QString recebido = pasta.path() + QStringLiteral("/RECEBIDO.vqz");
        QFile arquivo(recebido);
        if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(Cotacao(n)) < 0)
            return 1;
        arquivo.close();
        TEditorCotacao editor;
        editor.Abrir(recebido);
        TMemoryTable& dados = editor.mmDados();
        // The two supplier fields are changed in an Edit/Post pair on mmDados before any report is
        // built.
        dados.Edit();
        dados.FieldByName(QStringLiteral("FornecedorCPFCNPJ")).SetAsString(QStringLiteral("111.111.111-11"));
        dados.FieldByName(QStringLiteral("PropostaData")).SetAsString(QStringLiteral("05/03/2024"));
        dados.Post();

        std::vector<double> layout, paginas, pdf;
        int quantidade = 0;
        qint64 tamanho = 0;
        for (int r = 0; r < 5; ++r) {
            QElapsedTimer t;
            t.start();
            // The layout time covers creating the report, the font measurer and the assembly of
            // every run.
            const std::unique_ptr<TfmQRCotacao> relatorio = CriarProposta(editor, QStringLiteral("Observação"));
            const TMedidorFonteQt medidor;
            const TRelatorioMontado montado = MontarProposta(editor, *relatorio, medidor);
            layout.push_back(t.nsecsElapsed() / 1e6);
            t.restart();
            // quantidade and tamanho keep the values of the last run, and the same input gives the
            // same values in each run.
            quantidade = int(montado.Paginar(LarguraUtilProposta, AlturaUtilProposta).Paginas.size());
            paginas.push_back(t.nsecsElapsed() / 1e6);
            t.restart();
            const QString saida = pasta.path() + QStringLiteral("/proposta.pdf");
            GravarPropostaPdf(montado, saida);  // paginates again, as printing does
            pdf.push_back(t.nsecsElapsed() / 1e6);
            tamanho = QFileInfo(saida).size();
        }
        // The total adds layout and pdf only. The pdf step repaginates, so adding the pages time
        // as well would count pagination twice.
        const double l = Mediana(layout), p = Mediana(paginas), w = Mediana(pdf);
        // The PDF size is shown in whole KiB, with the remainder dropped by integer division.
        std::printf("%8d %6d %10.1f %10.1f %10.1f %10.1f %10lld\n", n, quantidade, l, p, w, l + w,
                    static_cast<long long>(tamanho / 1024));
    }
    return 0;
}
