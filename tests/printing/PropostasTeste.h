/*
 * Builds quotations ready to print for the printing tests by writing a packed XML text to a file,
 * opening it in the editor and then filling the editor's tables. Each scenario function follows
 * the same order: it composes the items or lots, calls Abrir, then Preparar to fill the supplier
 * and proposal tables, then Responder for some item rows. Abrir checks that loading has finished
 * before anything writes to the tables. Hexa and ComElemento add an encoded long text as one more
 * element of the quotation.
 */
#pragma once
// Proposals ready to print for the printing tests: a quotation opened in the
// editor from a packed XML text, the supplier's particulars, the proposal
// fields and the answers typed into the items.

#include "app/CotacoesTeste.h"

namespace impressao_teste {

using namespace cotacao_teste;

// Text with an embedded line break, so it spans two lines when printed.
inline const QString Observacao = QStringLiteral("Entrega em 10 dias.\nFrete incluso.");

inline void Abrir(TEditorCotacao& editor, const QString& pasta, const QString& xml)
{
    // The file name is fixed, so each call with the same folder overwrites the previous file
    // there.
    const QString caminho = pasta + QStringLiteral("/RECEBIDO.vqz");
    GravarBytes(caminho, Empacotar(xml));
    editor.Abrir(caminho);
    // QVERIFY inside a helper only returns from the helper on failure, so the calling test keeps
    // running unless it checks for failure itself.
    QVERIFY(!editor.Carregando());
    QVERIFY(editor.ExpImpCotacao());
}

inline void Fornecedor(TEditorCotacao& editor, const QString& cidade, const QString& cep)
{
    // Append adds a new supplier row on every call rather than replacing an existing one.
    TMemoryTable& f = editor.mmForneced();
    f.Append();
    // Field names are given as Latin-1 C strings and converted before lookup.
    const auto campo = [&f](const char* nome, const QString& valor) {
        f.FieldByName(QString::fromLatin1(nome)).SetAsString(valor);
    };
    campo("FORRAZAOSOCIAL", QStringLiteral("Papelaria Exemplo Ltda"));
    campo("FORNOMEFANTASIA", QStringLiteral("Papelaria Exemplo"));
    campo("FORENDERECO", QStringLiteral("Rua XV de Novembro, 1000"));
    // City and CEP are the only parameters, so tests can vary just the address line that holds
    // them.
    campo("FORCIDADE", cidade);
    campo("FORESTADO", QStringLiteral("PR"));
    campo("FORCEP", cep);
    campo("FORFONEEMPRESA", QStringLiteral("(41) 3333-4444"));
    campo("FOREMAIL", QStringLiteral("vendas@exemplo.com.br"));
    campo("FORBANCO", QStringLiteral("Banco do Brasil"));
    campo("FORAGENCIA", QStringLiteral("1234-5"));
    campo("FORCONTACORRENTE", QStringLiteral("98765-4"));
    campo("FORREPRESENTANTE", QStringLiteral("Maria Souza"));
    f.Post();
}

inline void Proposta(TEditorCotacao& editor, const QString& validade = QStringLiteral("30"))
{
    TMemoryTable& dados = editor.mmDados();
    // Edit works on the current record, so mmDados must already hold a record after opening.
    dados.Edit();
    dados.FieldByName(QStringLiteral("FornecedorCPFCNPJ")).SetAsString(QStringLiteral("111.111.111-11"));
    // The date and CPF/CNPJ are fixed strings; only the validity varies, defaulting to "30".
    dados.FieldByName(QStringLiteral("PropostaData")).SetAsString(QStringLiteral("05/03/2024"));
    dados.FieldByName(QStringLiteral("PropostaValidade")).SetAsString(validade);
    dados.Post();
}

// Types the answer of the item on row `linha` (1-based) of the items shown.
inline void Responder(TMemoryTable& itens, int linha, const QString& preco, const QString& marca = {},
               const QString& observacao = {})
{
    // Rows are 1-based, so row 1 is the first item shown. The price goes through Digitar as typed
    // text with a decimal comma, such as "1,2".
    itens.SetRecNo(linha);
    Digitar(itens, QStringLiteral("VlCotado"), preco);
    // An empty brand or observation leaves the field as it was, because nothing is written for it.
    if (!marca.isEmpty())
        itens.FieldByName(QStringLiteral("ITEMMARCA")).SetAsString(marca);
    if (!observacao.isEmpty())
        itens.FieldByName(QStringLiteral("itemobservacao")).SetAsString(observacao);
    itens.Post();
}

// Four items with short names. Only the second has fractional values, 2.5 and 7.333.
inline QList<TItemTeste> ItensPorItem()
{
    return {{1, 4410, QStringLiteral("Caneta"), 10, 0, 0, 1},
            {2, 512, QStringLiteral("Papel"), 2.5, 7.333, 0, 2},
            {3, 77, QStringLiteral("Clipe"), 4, 0, 0, 1},
            {4, 78, QStringLiteral("Grampo"), 1, 0, 0, 1}};
}

// A long field as the document carries it: the Latin-1 bytes in hexadecimal.
inline QString Hexa(const QString& texto)
{
    // Each character becomes two uppercase hex digits of its Latin-1 byte. For example, "Aé" gives
    // the bytes 0x41 and 0xE9, so the result is "41E9".
    return QString::fromLatin1(texto.toLatin1().toHex().toUpper());
}

// The quotation with one more element in its header.
inline QString ComElemento(QString xml, const QString& elemento, const QString& valor)
{
    // Every "</cotacao>" is replaced, and the text is unchanged if there is none. Both %1 take the
    // element name. For example, elemento "x" and valor "1" give "<x>1</x></cotacao>".
    return xml.replace(QStringLiteral("</cotacao>"),
                       QStringLiteral("<%1>%2</%1></cotacao>").arg(elemento, valor));
}

// Long enough to need several lines at printing widths.
inline const QString ObjetoLicitacao = QStringLiteral(
    "Registro de preços para a eventual aquisição de material de expediente e suprimentos de escritório, "
    "destinados ao atendimento das secretarias municipais durante o exercício de 2024, conforme as "
    "quantidades e especificações do Termo de Referência.");

// The supplier, the proposal fields and the observation of a proposal ready
// to print.
inline void Preparar(TEditorCotacao& editor)
{
    Fornecedor(editor, QStringLiteral("Curitiba"), QStringLiteral("80010-000"));
    Proposta(editor);
}

// A tender by item (pregão 12/2019): six items, two of them without a price.
inline void PropostaPorItem(TEditorCotacao& editor, const QString& pasta)
{
    // Six items. Rows 3 and 6 get no answer below, so they stay without a price.
    const QList<TItemTeste> itens = {
        {1, 4410, QStringLiteral("Caneta esferográfica azul, ponta média 1,0 mm, corpo transparente"), 500, 0, 1.5, 1},
        {2, 512, QStringLiteral("Papel sulfite A4 75 g/m², caixa com 10 resmas de 500 folhas"), 40, 0, 250, 2},
        {3, 77, QStringLiteral("Clipe para papel nº 2/0, galvanizado, caixa com 100 unidades"), 120, 0, 5, 1},
        {4, 78, QStringLiteral("Grampo para grampeador 26/6, cobreado, caixa com 5000"), 60, 0, 8, 1},
        {5, 79, QStringLiteral("Pasta suspensa marmorizada com ferragens e visor"), 300, 0, 3, 2},
        {6, 80, QStringLiteral("Fita adesiva transparente 12 mm x 30 m"), 200, 0, 2, 1}};
    Abrir(editor, pasta,
          ComElemento(XmlLicitacao(QStringLiteral("12/2019"), QStringLiteral("Pr"), QStringLiteral("Pi"), 1,
                                   XmlItens(itens)),
                      QStringLiteral("licobjetoresumido"), Hexa(ObjetoLicitacao)));
    Preparar(editor);
    TMemoryTable& t = editor.mmItens();
    // The first answer also carries an observation, so the printout has a row with both a brand
    // and an observation.
    Responder(t, 1, QStringLiteral("1,2"), QStringLiteral("Bic"), QStringLiteral("Embalagem com 50 unidades"));
    Responder(t, 2, QStringLiteral("239,9"), QStringLiteral("Chamex"));
    Responder(t, 4, QStringLiteral("7,45"), QStringLiteral("Acme"));
    Responder(t, 5, QStringLiteral("2,875"), QStringLiteral("Dello"));
}

// A tender by lot (convite 3/2020): three lots, the second without a total.
inline void PropostaPorLote(TEditorCotacao& editor, const QString& pasta)
{
    // Lot 2 has 0 in the field that lots 1 and 3 set to 106 and 47.5.
    const QList<TLoteTeste> lotes = {
        {1, QStringLiteral("Lote 1 - Material de escritório"), 106, 1,
         {{1, 100, QStringLiteral("Grampeador de mesa 26/6, capacidade 25 folhas"), 2, 35, 0, 1},
          {2, 101, QStringLiteral("Perfurador de papel 2 furos"), 1, 36, 0, 1}}},
        {2, QStringLiteral("Lote 2 - Copa e cozinha"), 0, 1,
         {{1, 300, QStringLiteral("Café torrado e moído, pacote 500 g"), 50, 0, 0, 1}}},
        {3, QStringLiteral("Lote 3 - Limpeza"), 47.5, 1,
         {{1, 200, QStringLiteral("Detergente líquido neutro 500 ml"), 25, 1.9, 0, 1}}}};
    Abrir(editor, pasta,
          ComElemento(XmlLicitacao(QStringLiteral("3/2020"), QStringLiteral("Cv"), QStringLiteral("Gi"), 1,
                                   XmlLotes(lotes)),
                      QStringLiteral("licobjetoresumido"), Hexa(ObjetoLicitacao)));
    Preparar(editor);
    TMemoryTable& t = editor.mmItens();
    // Only the first two rows of the items shown get answers.
    Responder(t, 1, QStringLiteral("35"), QStringLiteral("Acme"), QStringLiteral("Garantia de 12 meses"));
    Responder(t, 2, QStringLiteral("36"), QStringLiteral("Acme"));
}

// A global tender with a reserved quota (pregão 40/2022).
inline void PropostaGlobalComCotas(TEditorCotacao& editor, const QString& pasta)
{
    // Item 1 appears twice, with 750 and 250, sharing its code and description but differing in
    // the last field, 3 against 4.
    const QList<TItemTeste> itens = {{1, 10, QStringLiteral("Luva de procedimento, látex, tamanho M"), 750, 0.41, 0.45, 3},
                                     {1, 10, QStringLiteral("Luva de procedimento, látex, tamanho M"), 250, 0.41, 0.45, 4},
                                     {2, 11, QStringLiteral("Máscara cirúrgica tripla com elástico"), 1500, 0.2, 0.3, 3}};
    Abrir(editor, pasta,
          ComElemento(XmlLicitacao(QStringLiteral("40/2022"), QStringLiteral("Pr"), QStringLiteral("Gl"), 4,
                                   XmlItens(itens)),
                      QStringLiteral("licobjetoresumido"), Hexa(QStringLiteral("Aquisição de material hospitalar."))));
    Preparar(editor);
    TMemoryTable& t = editor.mmItens();
    // Only the first row is answered; the other two rows stay without a price.
    Responder(t, 1, QStringLiteral("0,41"), QStringLiteral("Supermax"));
}

// A price survey (345) by item.
inline void PropostaPesquisa(TEditorCotacao& editor, const QString& pasta)
{
    const QList<TItemTeste> itens = {{1, 10, QStringLiteral("Caderno universitário 96 folhas"), 200, 0, 0, 1},
                                     {2, 11, QStringLiteral("Lápis preto nº 2"), 1000, 0, 0, 1},
                                     {3, 12, QStringLiteral("Borracha branca"), 500, 0, 0, 1}};
    // Built with XmlPesquisa and XmlItensPesquisa instead of the tender builders, and its extra
    // element is named "pesqbjetoresumido".
    Abrir(editor, pasta,
          ComElemento(XmlPesquisa(345, QStringLiteral("Pi"), XmlItensPesquisa(itens)),
                      QStringLiteral("pesqbjetoresumido"), Hexa(QStringLiteral("Pesquisa de preços de material escolar."))));
    Preparar(editor);
    TMemoryTable& t = editor.mmItens();
    // All three rows get a price and a brand; the second also gets an observation.
    Responder(t, 1, QStringLiteral("12,5"), QStringLiteral("Tilibra"));
    Responder(t, 2, QStringLiteral("0,85"), QStringLiteral("Faber"), QStringLiteral("Caixa com 144"));
    Responder(t, 3, QStringLiteral("0,5"), QStringLiteral("Mercur"));
}

// A tender by item with n items, all priced, every seventh with a long
// description.
inline void PropostaMuitosItens(TEditorCotacao& editor, const QString& pasta, int n)
{
    QList<TItemTeste> itens;
    itens.reserve(n);
    for (int i = 1; i <= n; ++i) {
        // Items 7, 14, 21 and so on get the long text. For example, i = 7 gives "Item 7 - "
        // followed by ObjetoLicitacao.
        const QString descricao = i % 7 == 0 ? QStringLiteral("Item %1 - ").arg(i) + ObjetoLicitacao
                                             : QStringLiteral("Material de consumo número %1").arg(i);
        // The fourth value is 1 + i % 13, in the range 1 to 13; i = 12 gives 13 and i = 13 gives
        // 1. The fifth is 1.25 + i % 5, in the range 1.25 to 5.25; i = 4 gives 5.25.
        itens << TItemTeste{i, 1000 + i, descricao, double(1 + i % 13), 1.25 + i % 5, 0, 1};
    }
    Abrir(editor, pasta,
          ComElemento(XmlLicitacao(QStringLiteral("99/2024"), QStringLiteral("Pr"), QStringLiteral("Pi"), 1,
                                   XmlItens(itens)),
                      QStringLiteral("licobjetoresumido"), Hexa(ObjetoLicitacao)));
    // No answers are typed here. Only the supplier and proposal fields are filled after opening.
    Preparar(editor);
}

} // namespace impressao_teste
