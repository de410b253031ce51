/*
 * Builds quotation XML in the layout the editor reads, for tenders by item or by lot and for price
 * surveys, and packs it into the compressed format. It also offers file, message and strict-parser
 * checks for tests. The XML builders nest: XmlItem feeds XmlItens, which XmlLotes and XmlLicitacao
 * embed, and Empacotar turns the text into file bytes that GravarBytes writes. The checks use
 * QTest macros, so a failure returns from the helper that hit it, not from the calling test.
 */
#pragma once
// Small quotation files for the editor's tests: XML texts built here and
// packed into .vqz files, plus helpers to look at the folder and the answer.

#include "app/uEditorCotacao.h"
#include "common/ExibeMensagens.h"
#include "document/uKVExpImpCotacaoDados.h"
#include "exchange/ArquivoCotacao.h"
#include "exchange/uKVExpImpCotacao.h"
#include "exchange/uZelCompactador.h"
#include "support/XmlEstrito.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTest>

namespace cotacao_teste {

// One item row. Quantidade, Cotado and Maximo are written as decimals with commas, and the other
// fields as plain whole numbers.
struct TItemTeste {
    int Codigo;
    int Material;
    QString Descricao;
    double Quantidade;
    double Cotado;
    double Maximo;
    int Tratamento;
};

// A lot with its own items, written as a grupo element holding an itens list.
struct TLoteTeste {
    int Codigo;
    QString Descricao;
    double Valor;
    int Tratamento;
    QList<TItemTeste> Itens;
};

// A decimal as the document writes it under the Brazilian settings.
inline QString Dec(double valor)
{
    // Rounds to fifteen significant digits, then the point becomes a comma. Example: 2.5 gives
    // 2,5, 7.333 gives 7,333, and 10 gives 10 with no decimals.
    return QString::number(valor, 'g', 15).replace(u'.', u',');
}

inline QString XmlItem(const TItemTeste& i)
{
    // All placeholders are filled in one arg() call, so a description holding text such as %2 is
    // left as it is. The unit and the estimated value are fixed.
    return QStringLiteral("<item><itemcodigo>%1</itemcodigo><itemqtdlicitada>%2</itemqtdlicitada>"
                          "<itemvalorcotado>%3</itemvalorcotado><matservidigo>%4</matservidigo>"
                          "<matservidescricao>%5</matservidescricao><unidademedida>Unidade</unidademedida>"
                          "<itemvlestimado>1</itemvlestimado><itemvalormaximo>%6</itemvalormaximo>"
                          "<itemtratamento>%7</itemtratamento></item>")
        .arg(QString::number(i.Codigo), Dec(i.Quantidade), Dec(i.Cotado), QString::number(i.Material),
             i.Descricao, Dec(i.Maximo), QString::number(i.Tratamento));
}

inline QString XmlItens(const QList<TItemTeste>& itens)
{
    QString xml = QStringLiteral("<itens>");
    for (const TItemTeste& i : itens)
        xml += XmlItem(i);
    return xml + QStringLiteral("</itens>");
}

inline QString XmlLotes(const QList<TLoteTeste>& lotes)
{
    QString xml = QStringLiteral("<grupos>");
    for (const TLoteTeste& l : lotes) {
        xml += QStringLiteral("<grupo><grupocodigo>%1</grupocodigo><grupodescricao>%2</grupodescricao>"
                              "<grupovalor>%3</grupovalor><grupotratamento>%4</grupotratamento>")
                   .arg(QString::number(l.Codigo), l.Descricao, Dec(l.Valor), QString::number(l.Tratamento));
        xml += XmlItens(l.Itens) + QStringLiteral("</grupo>");
    }
    return xml + QStringLiteral("</grupos>");
}

// A tender; `lista` is the "itens" or "grupos" element (or nothing).
inline QString XmlLicitacao(const QString& numero, const QString& modalidade, const QString& forma,
                            int tratamento, const QString& lista, int tipo = 0)
{
    // The entity code 1234 and the entity's name are fixed text, so a plain search and replace on
    // either finds one place.
    return QStringLiteral("<?xml version = \"1.0\" encoding=\"ISO-8859-1\"?>\n<dados><cotacao>"
                          "<tipocotacao>%1</tipocotacao><entidadecodigo>1234</entidadecodigo>"
                          "<entidadeserie>2</entidadeserie><entidadenome>Prefeitura de São João</entidadenome>"
                          "<licano>2019</licano><licsequencia>12</licsequencia>"
                          "<lictratamento>%2</lictratamento><licvalortotalcotado>0</licvalortotalcotado>"
                          "<licvalortotallicitado>15234,5</licvalortotallicitado>"
                          "<licregistroprecos>Y</licregistroprecos><licmodalidade>%3</licmodalidade>"
                          "<lictipo>Mp</lictipo><licformajulgamento>%4</licformajulgamento>"
                          "<licnralfa>%5</licnralfa><liccpfcnpjfornecedor/>"
                          "<licformaentrega>Un</licformaentrega>%6</cotacao></dados>\n")
        .arg(QString::number(tipo), QString::number(tratamento), modalidade, forma, numero, lista);
}

inline QString XmlPesquisa(int codigo, const QString& forma, const QString& lista)
{
    // A price survey rather than a tender, with tipocotacao 1 and its own field names.
    return QStringLiteral("<?xml version = \"1.0\" encoding=\"ISO-8859-1\"?>\n<dados><cotacao>"
                          "<tipocotacao>1</tipocotacao><entidadecodigo>55</entidadecodigo>"
                          "<entidadeserie>3</entidadeserie><entidadenome>Secretaria de Educação</entidadenome>"
                          "<pesqano>2021</pesqano><pesqsequencia>7</pesqsequencia>"
                          "<pesqcodigo>%1</pesqcodigo><pesqvalorcotacao>0</pesqvalorcotacao>"
                          "<pesqcnpjfornecedor/><pesqformacotacao>%2</pesqformacotacao>"
                          "<pesqentregaforma>Pa</pesqentregaforma>%3</cotacao></dados>\n")
        .arg(QString::number(codigo), forma, lista);
}

inline QString XmlItensPesquisa(const QList<TItemTeste>& itens)
{
    QString xml = QStringLiteral("<itens>");
    for (const TItemTeste& i : itens)
        xml += QStringLiteral("<item><itemcodigo>%1</itemcodigo><itemqtd>%2</itemqtd>"
                              "<itemvalorunitcotado>%3</itemvalorunitcotado><itemservmatcod>%4</itemservmatcod>"
                              "<itemservmatdesc>%5</itemservmatdesc><unidademedida>Unidade</unidademedida></item>")
                   .arg(QString::number(i.Codigo), Dec(i.Quantidade), Dec(i.Cotado), QString::number(i.Material),
                        i.Descricao);
    return xml + QStringLiteral("</itens>");
}

// The tender of the main road: 12/2019, pregão, by item.
inline QList<TItemTeste> ItensPrincipais()
{
    // Only item 2 comes priced (7.333, written 7,333); item 4 has a maximum of 0.
    return {{1, 4410, QStringLiteral("Caneta"), 10, 0, 15, 1},
            {2, 512, QStringLiteral("Papel"), 2.5, 7.333, 12, 1},
            {3, 77, QStringLiteral("Clipe"), 4, 0, 10, 1},
            {4, 78, QStringLiteral("Grampo"), 1, 0, 0, 1}};
}

inline QString XmlPrincipal(const QString& modalidade = QStringLiteral("Pr"))
{
    // Pregão by default; other modalities reuse the same number and items.
    return XmlLicitacao(QStringLiteral("12/2019"), modalidade, QStringLiteral("Pi"), 1, XmlItens(ItensPrincipais()));
}

inline QByteArray Empacotar(const QString& xml, const TVersao& versao = VersaoFormatoCotacao())
{
    // The header declares ISO-8859-1, so the text is taken as Latin-1; the accented names in these
    // texts fit it.
    return CompactarBytes(versao, xml.toLatin1());
}

inline void GravarBytes(const QString& caminho, const QByteArray& bytes)
{
    QFile arquivo(caminho);
    // On failure the QTest macros return from this helper only; the caller's test goes on unless
    // it checks for a failure.
    QVERIFY2(arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(caminho));
    QCOMPARE(arquivo.write(bytes), bytes.size());
}

inline QByteArray LerBytes(const QString& caminho)
{
    QFile arquivo(caminho);
    // A missing or unreadable file reads as empty.
    if (!arquivo.open(QIODevice::ReadOnly))
        return {};
    return arquivo.readAll();
}

inline QStringList Arquivos(const QString& pasta)
{
    // Hidden and system files count too, sorted by name so that comparisons are stable.
    return QDir(pasta).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// The driver's temporary folder holds nothing between operations but its lock.
inline bool SemTemporarios()
{
    QStringList restos = Arquivos(PastaTemporariaCotacao());
    // Only one lock entry is removed. Any other file is a leftover, which is printed and makes the
    // result false.
    restos.removeOne(NomeBloqueioPastaTemporaria());
    if (!restos.isEmpty())
        qWarning() << PastaTemporariaCotacao() << restos;
    return restos.isEmpty();
}

inline void ConferirMensagem(const TMensagem& m, TTipoMensagem tipo, const QString& texto,
                             TBotoesMensagem botoes = bmContinuar)
{
    QCOMPARE(m.Tipo, tipo);
    QCOMPARE(m.Titulo, QStringLiteral("Atenção"));
    QCOMPARE(m.Texto, texto);
    QCOMPARE(m.Botoes, botoes);
}

inline void ConferirAviso(const TMensagem& m, const QString& texto)
{
    ConferirMensagem(m, tmInforma, texto);
    // A notice carries no details.
    QVERIFY(m.Detalhes.isEmpty());
}

// Reads an answer file the way the next program would, after a strict XML
// parser other than ours has accepted it.
inline void LerResposta(const QString& caminho, TDadosCotacao& cotacao)
{
    CONFERIR_XML_ESTRITO(caminho);
    QVERIFY2(LerArquivoCotacao(caminho, cotacao), qPrintable(caminho));
}

// Types a value into a field of the current row and stores it, as the grid does.
inline void Digitar(TMemoryTable& tabela, const QString& campo, const QString& texto)
{
    tabela.Edit();
    // No Post follows: the value stays in the row being edited.
    tabela.FieldByName(campo).SetAsString(texto);
}

// The XML inside an answer file passes Python's expat, a strict parser of
// its own.
inline void ConferirXmlDaResposta(const QString& caminho)
{
    // The file is unpacked with the current format version, then its raw bytes are piped to the
    // parser.
    const QByteArray xml = DescompactarBytes(VersaoFormatoCotacao(), LerBytes(caminho), caminho);
    QProcess expat;
    // Parse with the final flag set checks the whole document at once. Malformed input raises an
    // error, so python3 exits non-zero and prints the message on stderr.
    expat.start(QStringLiteral("python3"),
                {QStringLiteral("-c"), QStringLiteral("import sys, xml.parsers.expat\n"
                                                      "xml.parsers.expat.ParserCreate().Parse(sys.stdin.buffer.read(), True)")});
    QVERIFY(expat.waitForStarted());
    expat.write(xml);
    expat.closeWriteChannel();
    // waitForFinished uses Qt's default limit of 30 s.
    QVERIFY(expat.waitForFinished());
    QVERIFY2(expat.exitCode() == 0, expat.readAllStandardError().constData());
}

} // namespace cotacao_teste
