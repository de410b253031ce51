// The item search typed into the box above the items grid, one keystroke at
// a time ("p", "pa", … "papel a4"), at 1,000, 10,000 and 32,767 items:
//
//   busca   TProcuraItens::LinhasEncontradas over the rows shown
//   modelo  the same through the grid's model (view filter and refresh of
//           its rows), as each keystroke does on screen
//   piso    reading the six searched fields of every shown row, nothing else
//
// Medians of repetitions, wall clock. Goal: a keystroke under 30 ms at 32,767.

#include "app/ProcuraItens.h"
#include "app/uEditorCotacao.h"
#include "common/ConfiguracaoRegional.h"
#include "common/ExibeMensagens.h"
#include "common/ui/ModeloTabela.h"
#include "exchange/ArquivoCotacao.h"
#include "exchange/uZelCompactador.h"

#include "../Aleatorio.h"
#include "../Mediana.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

// The names and qualifiers mix accented letters with "º" and "²". All of these are in Latin-1, so
// the toLatin1 in Cotacao keeps them. The first name holds "Papel" for the "papel a4" keystrokes
// to find.
const char16_t* const Produtos[] = {u"Papel sulfite A4 75 g/m²", u"Água mineral sem gás 500 ml", u"Caneta esferográfica azul",
                                    u"Clipe niquelado nº 2/0", u"Detergente líquido neutro", u"Sabão em pó",
                                    u"Toner para impressora laser", u"Pasta AZ lombo largo", u"Grampeador de mesa",
                                    u"Café torrado e moído"};
// Zero to three of these are appended to a name, each after ", ", so descriptions vary in length.
const char16_t* const Qualificadores[] = {u"pacote com 500 folhas", u"caixa com 12 unidades", u"embalagem econômica",
                                          u"cor preta", u"referência técnica anexa", u"marca de primeira linha"};
const char16_t* const Unidades[] = {u"Unidade", u"Caixa", u"Pacote", u"Resma", u"Litro", u"Quilograma"};

// Builds the <itens> element with item codes 1..quantos. The generator's seed depends only on
// quantos, so each size draws from its own fixed seed.
QString XmlItens(int quantos)
{
    TAleatorio r(0x5EA2C400u + std::uint64_t(quantos));
    QString xml = QStringLiteral("<itens>");
    for (int i = 1; i <= quantos; ++i) {
        // r.Um draws one entry of the array, and r.Entre(0, 3) the number of qualifiers appended.
        QString descricao = QString::fromUtf16(r.Um(Produtos));
        for (int k = r.Entre(0, 3); k > 0; --k)
            descricao += QStringLiteral(", ") + QString::fromUtf16(r.Um(Qualificadores));
        // Each item is unpriced (valor cotado 0) and carries a random quantity, a random material
        // code, the built description and a unit.
        xml += QStringLiteral("<item><itemcodigo>%1</itemcodigo><itemqtdlicitada>%2</itemqtdlicitada>"
                              "<itemvalorcotado>0</itemvalorcotado><matservidigo>%3</matservidigo>"
                              "<matservidescricao>%4</matservidescricao><unidademedida>%5</unidademedida>"
                              "<itemvlestimado>1</itemvlestimado><itemvalormaximo>100</itemvalormaximo>"
                              "<itemtratamento>1</itemtratamento></item>")
                   .arg(i)
                   .arg(r.Entre(1, 5000))
                   .arg(r.Entre(1, 999999))
                   .arg(descricao, QString::fromUtf16(r.Um(Unidades)));
    }
    return xml + QStringLiteral("</itens>");
}

// Wraps the items in a quotation header and packs the XML into .vqz bytes for the current format
// version. The text is converted with toLatin1 to match the ISO-8859-1 encoding the header
// declares.
QByteArray Cotacao(int quantos)
{
    const QString xml = QStringLiteral("<?xml version = \"1.0\" encoding=\"ISO-8859-1\"?>\n<dados><cotacao>"
                                       "<tipocotacao>0</tipocotacao><entidadecodigo>1</entidadecodigo>"
                                       "<entidadeserie>1</entidadeserie><entidadenome>Prefeitura</entidadenome>"
                                       "<licano>2024</licano><licsequencia>1</licsequencia><lictratamento>1</lictratamento>"
                                       "<licvalortotalcotado>0</licvalortotalcotado><licvalortotallicitado>1</licvalortotallicitado>"
                                       "<licregistroprecos>N</licregistroprecos><licmodalidade>Cc</licmodalidade>"
                                       "<lictipo>Mp</lictipo><licformajulgamento>Pi</licformajulgamento>"
                                       "<licnralfa>1/2024</licnralfa><liccpfcnpjfornecedor/><licformaentrega>Un</licformaentrega>")
                        + XmlItens(quantos) + QStringLiteral("</cotacao></dados>\n");
    return CompactarBytes(VersaoFormatoCotacao(), xml.toLatin1());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The editor then reads numbers and texts under the same regional settings as the program.
    DefinirConfiguracaoRegional(ConfiguracaoBrasileira());
    // The eight keystrokes, each a prefix of the next; "papel " keeps its trailing space as a step
    // of its own.
    const QStringList teclas = {QStringLiteral("p"),      QStringLiteral("pa"),      QStringLiteral("pap"),
                                QStringLiteral("pape"),   QStringLiteral("papel"),   QStringLiteral("papel "),
                                QStringLiteral("papel a"), QStringLiteral("papel a4")};
    // The b/piso and m/piso columns divide busca and modelo by the floor. For example, piso 2.00
    // with busca 5.00 prints 2.50x.
    std::printf("%7s | %9s %9s %9s | %7s %7s | %s\n", "itens", "piso ms", "busca ms", "modelo ms", "b/piso", "m/piso",
                "pior tecla (modelo) ms");
    for (int quantos : {1000, 10000, 32767}) {
        // The temporary folder, with the .vqz inside it, goes away at the end of each size's
        // iteration.
        QTemporaryDir pasta;
        QFile arquivo(pasta.filePath(QStringLiteral("r.vqz")));
        if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(Cotacao(quantos)) < 0)
            return 1;
        // Closed before Abrir, so everything written is in the file the editor reads.
        arquivo.close();
        TEditorCotacao editor;
        editor.Abrir(arquivo.fileName());
        TMemoryTable& itens = editor.mmItens();
        // A generated file that opens short would make every timing below meaningless, so the run
        // stops with exit code 1.
        if (itens.RecordCount() != quantos) {
            std::fprintf(stderr, "a cotação gerada não abriu (%d itens)\n", itens.RecordCount());
            return 1;
        }
        // The 32,767 run takes 9 repetitions; the smaller sizes take 25.
        const int repeticoes = quantos > 10000 ? 9 : 25;
        // The six searched fields are looked up by name once, outside the timed code.
        const char* nomes[] = {"Item", "CodMaterial", "DescMaterial", "unidademedida", "ITEMMARCA", "itemobservacao"};
        std::vector<int> campos;
        for (const char* nome : nomes)
            campos.push_back(itens.FieldByName(QString::fromLatin1(nome)).Index());

        // Every timed block adds its result to soma, and the print reads soma, so the measured
        // work has a visible use.
        qsizetype soma = 0;
        const double piso = Mediana(repeticoes, [&] {
            for (int linha = 0; linha < itens.RecordCount(); ++linha)
                for (int campo : campos)
                    soma += itens.ValueAt(linha, campo).toString().size();
        });
        // busca is the mean, over the eight keystrokes, of each keystroke's median.
        double busca = 0;
        for (const QString& tecla : teclas)
            busca += Mediana(repeticoes, [&] { soma += qsizetype(TProcuraItens(tecla).LinhasEncontradas(itens).size()); });
        busca /= double(teclas.size());

        // The model is built once. Each repetition replaces its view filter, which also refreshes
        // the rows, as on screen.
        TModeloTabela modelo(&itens);
        double modeloMedia = 0;
        double pior = 0;
        for (const QString& tecla : teclas) {
            const double t = Mediana(repeticoes, [&] {
                const TProcuraItens procura(tecla);
                // The filter copies procura, so it still holds the search after this repetition's
                // lambda returns.
                modelo.DefinirFiltroVisao(
                    [procura](const TMemoryTable& tabela) { return procura.LinhasEncontradas(tabela); });
                soma += modelo.rowCount();
            });
            modeloMedia += t;
            // pior keeps the largest median among the keystrokes, the number to hold against the
            // 30 ms goal.
            pior = std::max(pior, t);
        }
        modeloMedia /= double(teclas.size());
        std::printf("%7d | %9.2f %9.2f %9.2f | %6.2fx %6.2fx | %.2f%s\n", quantos, piso, busca, modeloMedia,
                    busca / piso, modeloMedia / piso, pior, soma < 0 ? "!" : "");
    }
    return 0;
}
