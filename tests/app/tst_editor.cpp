// The editor engine on a tender by item: creation, the main road (open, type a
// price, post, totals, words, automatic save), the CPF/CNPJ check, the save
// command and its validation, the unit-price check, refused insertions and
// the texts the window and the reports ask for.

#include "CotacoesTeste.h"
#include "common/uFuncoes.h"
#include "exchange/uImpExpLog.h"
#include "support/TesteComum.h"
#include "support/XmlEstrito.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace cotacao_teste;
using P = TEstadoJanela::TPainel;
using C = TEstadoJanela::TComando;
using F = TEstadoJanela::TControle;

namespace {

// The name each test gives the received tender inside its own temporary folder. Until a save
// replaces it, the file checks below expect this to be the only file there.
const QString Recebido = QStringLiteral("RECEBIDO.vqz");
// The answer name for tender 12/2019 of the main road is "COT-" followed by number and year joined
// by a hyphen. In the same way, "8/2024" gives COT-8-2024 and "9/2024" gives COT-9-2024. Once a
// CPF or CNPJ is known, its digits are added to the name, as salvarComCnpj shows.
const QString Resposta = QStringLiteral("COT-12-2019.vqz");

// Opens the tender of the main road, received as RECEBIDO.vqz in pasta.
void AbrirPrincipal(TEditorCotacao& editor, const QString& pasta, const QString& modalidade = QStringLiteral("Pr"))
{
    // Packs the main-road XML with the chosen modality, so precoAcimaDoMaximo can vary only that,
    // and writes it where Abrir then reads it.
    GravarBytes(pasta + u'/' + Recebido, Empacotar(XmlPrincipal(modalidade)));
    editor.Abrir(pasta + u'/' + Recebido);
    // A failing QVERIFY or QCOMPARE here returns from this helper only. The test is still marked
    // failed, but the calling slot carries on with whatever was loaded.
    QVERIFY(!editor.Carregando());
    // Four items is the size of the main road, and later tests rely on it: SetRecNo(3) picks the
    // item whose maximum is 10,00, and SetRecNo(4) picks the one with no maximum.
    QCOMPARE(editor.mmItens().RecordCount(), 4);
}

// Reads a field as a double by its ASCII name, so totals are compared as numbers and not as
// formatted text.
double Valor(TMemoryTable& tabela, const char* campo)
{
    return tabela.FieldByName(QString::fromLatin1(campo)).AsFloat();
}

// Returns the stored string, as opposed to DisplayText, which applies the field's display pattern.
QString Texto(TMemoryTable& tabela, const char* campo)
{
    return tabela.FieldByName(QString::fromLatin1(campo)).AsString();
}

} // namespace

// Each slot builds its own editor and, where it writes files, its own QTemporaryDir, so no state
// passes from one test to the next. QtTest pairs each data-driven slot with its _data slot by
// name.
class TstEditor : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void criacao()
    {
        // A fresh editor with no file loaded: only the item grid is shown, and only opening, the
        // update check and exit are allowed.
        TEditorCotacao editor;
        const TEstadoJanela& janela = editor.Janela();
        for (const P painel : {P::pnLicitacao, P::pnPesquisaPrecos, P::pnTratamento, P::pnGrupoItens, P::pnCotas})
            QVERIFY(!janela.PainelVisivel(painel));
        QVERIFY(janela.PainelVisivel(P::pnItens));
        for (const C comando : {C::mnAbrir, C::mnVerificarAtualizacao, C::mnSair})
            QVERIFY(janela.ComandoHabilitado(comando));
        for (const C comando : {C::mnSalvar, C::mnDetalhesLic, C::mnDetalhesPesquisa, C::mnImprimir, C::mnFornecedor})
            QVERIFY(!janela.ComandoHabilitado(comando));
        // The header is 125 high while no tender is loaded; caminhoPrincipal expects 175 once the
        // tender panel is shown.
        QCOMPARE(janela.AlturaCabecalho(), 125);
        QCOMPARE(janela.AlturaMinimaCabecalho(), 125);
        QVERIFY(janela.Titulo().startsWith(QStringLiteral("Tarvena ")));
        // TituloJanela is the bare title. After an open, the window title adds " - Licitação:
        // <number>", as caminhoPrincipal checks.
        QCOMPARE(janela.Titulo(), editor.TituloJanela());

        QVERIFY(editor.NomeArquivo().isEmpty());
        QVERIFY(editor.Diretorio().isEmpty());
        QVERIFY(!editor.Carregando());
        QVERIFY(!editor.ExpImpCotacao());
        // All five tables are active before any load. LocalData and CEPFornecedor below depend on
        // this, since they append rows straight after construction.
        for (TMemoryTable* t : {&editor.mmDados(), &editor.mmGrupos(), &editor.mmItens(), &editor.mmCotas(),
                                &editor.mmForneced()})
            QVERIFY(t->Active());
        QVERIFY(editor.mmGrupos().EventEnabled(TEventoTabela::BeforeScroll));
        QVERIFY(editor.mmCotas().EventEnabled(TEventoTabela::BeforeScroll));
        QVERIFY(!editor.mmItens().EventEnabled(TEventoTabela::BeforeScroll));

        // Display and edit patterns, set as the tables opened.
        TMemoryTable& itens = editor.mmItens();
        // The unit price is shown with five decimals and thousands separators. The third, blank
        // section of the pattern is why a zero price displays as " " in textosExibidos.
        QCOMPARE(itens.FieldByName(QStringLiteral("VlCotado")).DisplayFormat(), QStringLiteral("#,##0.00000;0; "));
        QCOMPARE(itens.FieldByName(QStringLiteral("VlCotado")).EditFormat(), QStringLiteral("0.00000;0"));
        QCOMPARE(itens.FieldByName(QStringLiteral("VlEstimado")).DisplayFormat(),
                 QStringLiteral("#,#####0.00000###;0; "));
        QCOMPARE(itens.FieldByName(QStringLiteral("QtdLicitada")).DisplayFormat(), QStringLiteral("#.#####"));
        QCOMPARE(editor.mmGrupos().FieldByName(QStringLiteral("VlTotal")).EditFormat(), QStringLiteral("0.00;0"));
        QCOMPARE(editor.mmDados().FieldByName(QStringLiteral("ValorTotalCotado")).DisplayFormat(),
                 QStringLiteral("#,##0.00"));
        QCOMPARE(editor.mmCotas().FieldByName(QStringLiteral("ValorTotal")).DisplayFormat(),
                 QStringLiteral("#,##0.00;0; "));
    }

    void iniciar()
    {
        // Both hooks are optional callbacks. The lambdas record each call, so the order of the
        // calls can be compared.
        TEditorCotacao editor;
        QStringList chamadas;
        editor.CarregarFornecedor = [&](TMemoryTable& tabela) {
            // CarregarFornecedor must receive the editor's own supplier table, checked by address.
            QCOMPARE(&tabela, &editor.mmForneced());
            chamadas << QStringLiteral("fornecedor");
        };
        editor.VerificarAtualizacao = [&](bool mostrarMensagens) {
            chamadas << (mostrarMensagens ? QStringLiteral("atualização com mensagens")
                                          : QStringLiteral("atualização silenciosa"));
        };
        // Iniciar loads the supplier first and then checks for updates with mostrarMensagens
        // false, so the start-up check shows no messages.
        editor.Iniciar();
        QCOMPARE(chamadas, QStringList({QStringLiteral("fornecedor"), QStringLiteral("atualização silenciosa")}));

        // With no hooks set, Iniciar must still run through and set the window title.
        TEditorCotacao semGanchos;
        semGanchos.Iniciar();
        QCOMPARE(semGanchos.Janela().Titulo(), semGanchos.TituloJanela());
    }

    void caminhoPrincipal()
    {
        QTemporaryDir pasta;
        TEditorCotacao editor;
        // The spy is connected before the open, so it counts the single ObservacaoEsvaziada signal
        // that the load emits.
        QSignalSpy observacao(&editor.Janela(), &TEstadoJanela::ObservacaoEsvaziada);
        AbrirPrincipal(editor, pasta.path());

        QCOMPARE(observacao.count(), 1);
        // NomeArquivo is the base name without ".vqz". Diretorio keeps a trailing slash, so
        // directory and name can be joined directly.
        QCOMPARE(editor.NomeArquivo(), QStringLiteral("RECEBIDO"));
        QCOMPARE(editor.Diretorio(), pasta.path() + u'/');
        // Only the last line of the shared import/export log is checked, so lines left by earlier
        // opens do not matter.
        QCOMPARE(ImpExpLog().Linhas.last(), QStringLiteral("Dados carregados com sucesso."));
        QVERIFY(SemTemporarios());

        const TEstadoJanela& janela = editor.Janela();
        // For tender 12/2019 the title becomes "<bare title> - Licitação: 12/2019".
        QCOMPARE(janela.Titulo(), editor.TituloJanela() + QStringLiteral(" - Licitação: 12/2019"));
        QVERIFY(janela.PainelVisivel(P::pnLicitacao));
        QVERIFY(!janela.PainelVisivel(P::pnPesquisaPrecos));
        QVERIFY(!janela.PainelVisivel(P::pnTratamento));
        QVERIFY(!janela.PainelVisivel(P::pnGrupoItens));
        QVERIFY(!janela.PainelVisivel(P::pnCotas));
        QVERIFY(janela.PainelVisivel(P::pnItens));
        // Showing the tender panel raises the header from 125 to 175.
        QCOMPARE(janela.AlturaCabecalho(), 175);
        QCOMPARE(janela.AlturaMinimaCabecalho(), 175);
        // Loading a tender enables saving, printing, the supplier and the tender details. The
        // price-research details stay disabled for this tender.
        for (const C comando : {C::mnSalvar, C::mnImprimir, C::mnFornecedor, C::mnDetalhesLic})
            QVERIFY(janela.ComandoHabilitado(comando));
        QVERIFY(!janela.ComandoHabilitado(C::mnDetalhesPesquisa));

        // Only the answer fields can be typed into.
        TMemoryTable& dados = editor.mmDados();
        TMemoryTable& itens = editor.mmItens();
        // Every header field except the three the supplier fills in must be read-only. QVERIFY2
        // prints the name of any field that breaks this rule.
        for (int i = 0; i < dados.FieldCount(); ++i) {
            const TCampo& campo = dados.Field(i);
            const bool resposta = campo.FieldName() == QStringLiteral("FornecedorCPFCNPJ")
                                  || campo.FieldName() == QStringLiteral("PropostaData")
                                  || campo.FieldName() == QStringLiteral("PropostaValidade");
            QVERIFY2(campo.ReadOnly() != resposta, qPrintable(campo.FieldName()));
        }
        // In the item grid, only the price, brand, note and computed total are left editable;
        // every other column must be read-only.
        for (int i = 0; i < itens.FieldCount(); ++i) {
            const TCampo& campo = itens.Field(i);
            const bool resposta = campo.FieldName() == QStringLiteral("VlCotado")
                                  || campo.FieldName() == QStringLiteral("ITEMMARCA")
                                  || campo.FieldName() == QStringLiteral("itemobservacao")
                                  || campo.FieldName() == QStringLiteral("calcVlTotalCotado");
            QVERIFY2(campo.ReadOnly() != resposta, qPrintable(campo.FieldName()));
        }

        // Totals of the prices received: 2,5 x 7,333 = 18,3325 -> 18,333 -> 18,33.
        QCOMPARE(Valor(dados, "ValorTotalCotado"), 18.33);
        // The words follow the rounded 18,33: reais and centavos are spelled out inside
        // parentheses.
        QCOMPARE(Texto(dados, "ValorTotalCotadoExtenso"), QStringLiteral("(dezoito Reais e trinta e três Centavos)"));
        // After loading, the cursor starts on the first item.
        QCOMPARE(itens.RecNo(), 1);

        // Type a unit price and a brand into the first item and store the row.
        Digitar(itens, QStringLiteral("VlCotado"), QStringLiteral("12,5"));
        Digitar(itens, QStringLiteral("ITEMMARCA"), QStringLiteral("Acme"));
        // Posting stores the row and also triggers the automatic save, which the checks further
        // down inspect.
        itens.Post();
        // The post and the save must leave the table browsing and on the same record; the cursor
        // must not move.
        QCOMPARE(itens.State(), TEstadoTabela::Navegacao);
        QCOMPARE(itens.RecNo(), 1);
        // Worked example: typing 12,5 gives an item total of 125, so the first item's quantity is
        // 10. The proposal becomes 125 + 18,333 = 143,333, shown as 143,33.
        QCOMPARE(Valor(itens, "calcVlTotalCotado"), 125.0);
        QCOMPARE(itens.FieldByName(QStringLiteral("calcVlTotalCotado")).DisplayText(), QStringLiteral("125,00"));
        QCOMPARE(Valor(dados, "ValorTotalCotado"), 143.33);
        QCOMPARE(dados.FieldByName(QStringLiteral("ValorTotalCotado")).DisplayText(), QStringLiteral("143,33"));
        QCOMPARE(Texto(dados, "ValorTotalCotadoExtenso"),
                 QStringLiteral("(cento e quarenta e três Reais e trinta e três Centavos)"));

        // Saved at once under the tender's name; the received file is gone.
        QCOMPARE(Arquivos(pasta.path()), QStringList{Resposta});
        QVERIFY(SemTemporarios());
        QCOMPARE(ImpExpLog().Linhas.last(), QStringLiteral("Arquivo VQZ salvo com sucesso."));
        // After the save, the exchange object holds the answer's base name instead of the received
        // one.
        QCOMPARE(editor.ExpImpCotacao()->NomeArquivo, QStringLiteral("COT-12-2019"));

        // A second item: the cursor stays on it after the automatic save.
        itens.Next();
        Digitar(itens, QStringLiteral("VlCotado"), QStringLiteral("8"));
        Digitar(itens, QStringLiteral("itemobservacao"), QStringLiteral("Entrega em 5 dias"));
        itens.Post();
        QCOMPARE(itens.RecNo(), 2);
        // The 8 replaces the received 7,333 on the second item, whose quantity is 2,5, giving 20.
        // The proposal is then 125 + 20 = 145 exactly, so the words carry no centavos.
        QCOMPARE(Valor(itens, "calcVlTotalCotado"), 20.0);
        QCOMPARE(Valor(dados, "ValorTotalCotado"), 145.0);
        QCOMPARE(Texto(dados, "ValorTotalCotadoExtenso"), QStringLiteral("(cento e quarenta e cinco Reais)"));
        // There is still one file, because the second save overwrites COT-12-2019.vqz in place.
        QCOMPARE(Arquivos(pasta.path()), QStringList{Resposta});

        // Reading the answer back checks the saved values and not just the grid: the CPF/CNPJ is
        // still blank, and the third item, never typed, is saved with 0.
        TDadosCotacao resposta;
        LerResposta(pasta.filePath(Resposta), resposta);
        QCOMPARE(resposta.ValorTotalCotado, 145.0);
        QVERIFY(resposta.FornecedorCPFCNPJ.isEmpty());
        QCOMPARE((*resposta.Itens)[0].ValorCotado, 12.5);
        QCOMPARE((*resposta.Itens)[0].Marca, QStringLiteral("Acme"));
        QCOMPARE((*resposta.Itens)[1].ValorCotado, 8.0);
        QCOMPARE((*resposta.Itens)[1].Observacao, QStringLiteral("Entrega em 5 dias"));
        QCOMPARE((*resposta.Itens)[2].ValorCotado, 0.0);
    }

    void cpfCnpj_data()
    {
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("gravado");
        // An 11-character entry is judged as a CPF, a 14-character one as a CNPJ, and any other
        // length gets the size message. Spaces count as characters, so "529 982 247 25" is judged
        // as a CNPJ.
        const QString cpf = QStringLiteral("O CPF do fornecedor é inválido.");
        const QString cnpj = QStringLiteral("O CNPJ do fornecedor é inválido.");
        const QString tamanho = QStringLiteral("O CPF/CNPJ do fornecedor está inválido.");
        // Accepted entries are stored with punctuation whether or not it was typed, so 52998224725
        // becomes 529.982.247-25.
        QTest::newRow("CPF sem pontuação") << "52998224725" << QString() << "529.982.247-25";
        QTest::newRow("CPF com pontuação") << "529.982.247-25" << QString() << "529.982.247-25";
        // A CPF made of one repeated digit is accepted here and formatted like any other.
        QTest::newRow("CPF de um só dígito") << "11111111111" << QString() << "111.111.111-11";
        QTest::newRow("CNPJ sem pontuação") << "11222333000181" << QString() << "11.222.333/0001-81";
        QTest::newRow("CNPJ com pontuação") << "11.222.333/0001-81" << QString() << "11.222.333/0001-81";
        // Blank text is accepted and stored empty. It is the save command that asks for it, as
        // validacaoAoSalvar checks.
        QTest::newRow("em branco") << "   " << QString() << "";
        // A refused entry stays in the field exactly as it was typed.
        QTest::newRow("CPF inválido") << "52998224724" << cpf << "52998224724";
        QTest::newRow("CPF com letra") << "5299822472a" << cpf << "5299822472a";
        QTest::newRow("CNPJ inválido") << "11.222.333/0001-82" << cnpj << "11.222.333/0001-82";
        // Ten digits fits neither length, so the size message is shown instead of a CPF or CNPJ
        // message.
        QTest::newRow("dez dígitos") << "5299822472" << tamanho << "5299822472";
        QTest::newRow("CPF com espaços") << "529 982 247 25" << cnpj << "529 982 247 25";  // 14 characters
        // Twelve characters likewise fit neither length and get the size message.
        QTest::newRow("doze caracteres") << "529 98224725" << tamanho << "529 98224725";
    }

    void cpfCnpj()
    {
        QFETCH(QString, digitado);
        QFETCH(QString, mensagem);
        QFETCH(QString, gravado);
        QTemporaryDir pasta;
        TEditorCotacao editor;
        AbrirPrincipal(editor, pasta.path());

        // An answer is queued only when a message is expected. The scripted presenter records
        // every message it is shown, so an unexpected one makes the size checks fail.
        TApresentadorRoteirizado mensagens;
        if (!mensagem.isEmpty())
            mensagens.Responder(mrOk);
        QSignalSpy foco(&editor.Janela(), &TEstadoJanela::FocoSolicitado);
        Digitar(editor.mmDados(), QStringLiteral("FornecedorCPFCNPJ"), digitado);
        // edFornecedorExit returns whether leaving the field is allowed. It is true exactly when
        // no message is expected.
        QCOMPARE(editor.edFornecedorExit(), mensagem.isEmpty());

        if (mensagem.isEmpty()) {
            QVERIFY(mensagens.Mensagens().isEmpty());
            QCOMPARE(foco.count(), 0);
        } else {
            QCOMPARE(mensagens.Mensagens().size(), 1);
            ConferirAviso(mensagens.Mensagens().first(), mensagem);
            QCOMPARE(foco.count(), 1);
            // On a refusal, the window is asked to give focus back to the supplier field, which is
            // carried as the signal's first argument.
            QCOMPARE(foco.first().first().value<F>(), F::edFornecedor);
        }
        QCOMPARE(Texto(editor.mmDados(), "FornecedorCPFCNPJ"), gravado);
        // Leaving the field never saves anything: only the received file is present.
        QCOMPARE(Arquivos(pasta.path()), QStringList{Recebido});
    }

    // The check puts the header row into editing by itself, and a refused
    // text cancels leaving the field silently (EAbort).
    void validarCpfCnpjDireto()
    {
        QTemporaryDir pasta;
        TEditorCotacao editor;
        AbrirPrincipal(editor, pasta.path());
        TMemoryTable& dados = editor.mmDados();
        // Posting first puts the header back to browsing. The next lines then show ValidarCPFCNPJ
        // opening the edit by itself.
        dados.Post();
        QCOMPARE(dados.State(), TEstadoTabela::Navegacao);
        // Called directly with an unpunctuated CNPJ, the check stores it formatted.
        editor.ValidarCPFCNPJ(QStringLiteral("11222333000181"));
        QCOMPARE(dados.State(), TEstadoTabela::Edicao);
        QCOMPARE(Texto(dados, "FornecedorCPFCNPJ"), QStringLiteral("11.222.333/0001-81"));

        TApresentadorRoteirizado mensagens;
        mensagens.Responder(mrOk);
        // Three characters give a message followed by EAbort, and the earlier formatted CNPJ is
        // left as it was.
        QVERIFY_THROWS_EXCEPTION(EAbort, editor.ValidarCPFCNPJ(QStringLiteral("123")));
        QCOMPARE(Texto(dados, "FornecedorCPFCNPJ"), QStringLiteral("11.222.333/0001-81"));
        QCOMPARE(mensagens.Mensagens().size(), 1);
    }

    // The first save writes COT-12-2019; once the CNPJ is known, the save
    // command writes the longer name and deletes the shorter one.
    void salvarComCnpj()
    {
        QTemporaryDir pasta;
        TEditorCotacao editor;
        AbrirPrincipal(editor, pasta.path());
        TMemoryTable& itens = editor.mmItens();
        Digitar(itens, QStringLiteral("VlCotado"), QStringLiteral("1"));
        // This post saves as COT-12-2019.vqz because no CPF/CNPJ is known yet.
        itens.Post();
        QCOMPARE(Arquivos(pasta.path()), QStringList{Resposta});

        TMemoryTable& dados = editor.mmDados();
        Digitar(dados, QStringLiteral("FornecedorCPFCNPJ"), QStringLiteral("11222333000181"));
        QVERIFY(editor.edFornecedorExit());
        Digitar(dados, QStringLiteral("PropostaData"), QStringLiteral("05/03/2024"));
        Digitar(dados, QStringLiteral("PropostaValidade"), QStringLiteral("60"));

        TApresentadorRoteirizado mensagens;
        mensagens.Responder(mrOk);
        // Salvar returns true on success, tells the user once, and leaves the header row posted.
        QVERIFY(editor.Salvar());
        QCOMPARE(mensagens.Mensagens().size(), 1);
        ConferirAviso(mensagens.Mensagens().first(), QStringLiteral("Arquivo salvo com sucesso."));
        QCOMPARE(dados.State(), TEstadoTabela::Navegacao);
        const QString comCnpj = QStringLiteral("COT-12-2019-11222333000181.vqz");
        // Only the long name remains, with the CNPJ's digits without punctuation; the short file
        // from the automatic save has been deleted.
        QCOMPARE(Arquivos(pasta.path()), QStringList{comCnpj});
        QVERIFY(SemTemporarios());

        TDadosCotacao resposta;
        LerResposta(pasta.filePath(comCnpj), resposta);
        QCOMPARE(resposta.FornecedorCPFCNPJ, QStringLiteral("11.222.333/0001-81"));
        QCOMPARE(resposta.ValorTotalCotado, 28.33);  // 10 x 1 + 18,333
    }

    void salvarDuasVezes()
    {
        QTemporaryDir pasta;
        TEditorCotacao editor;
        AbrirPrincipal(editor, pasta.path());
        TMemoryTable& dados = editor.mmDados();
        Digitar(dados, QStringLiteral("FornecedorCPFCNPJ"), QStringLiteral("529.982.247-25"));
        Digitar(dados, QStringLiteral("PropostaData"), QStringLiteral("05/03/2024"));

        TApresentadorRoteirizado mensagens;
        // Two answers are queued, one for the success message of each Salvar.
        mensagens.Responder(mrOk);
        mensagens.Responder(mrOk);
        QVERIFY(editor.Salvar());
        // A CPF gives the same kind of name: its 11 digits follow the tender number and year.
        const QString nome = QStringLiteral("COT-12-2019-52998224725.vqz");
        QCOMPARE(Arquivos(pasta.path()), QStringList{nome});
        const QByteArray primeira = LerBytes(pasta.filePath(nome));
        // A second save with nothing changed writes byte-for-byte the same file under the same
        // name.
        QVERIFY(editor.Salvar());
        QCOMPARE(Arquivos(pasta.path()), QStringList{nome});
        QCOMPARE(LerBytes(pasta.filePath(nome)), primeira);
        // The answer is also parsed by a strict XML reader.
        CONFERIR_XML_ESTRITO(pasta.filePath(nome));
        QCOMPARE(mensagens.Mensagens().size(), 2);
        QVERIFY(SemTemporarios());
    }

    // A save that cannot pack the file: the pipeline's message; the item row
    // stays stored and the received file stays in place.
    void salvarComFalha()
    {
        QTemporaryDir pasta;
        TEditorCotacao editor;
        AbrirPrincipal(editor, pasta.path());
        TMemoryTable& itens = editor.mmItens();
        // The answer's name is taken by a folder: writing it fails with an error.
        QVERIFY(QDir(pasta.path()).mkdir(Resposta));
        TApresentadorRoteirizado mensagens;
        mensagens.Responder(mrOk);
        Digitar(itens, QStringLiteral("VlCotado"), QStringLiteral("2"));
        // The failure of the automatic save comes out of Post as EErro, after the user has been
        // shown the message.
        QVERIFY_THROWS_EXCEPTION(EErro, itens.Post());
        QCOMPARE(mensagens.Mensagens().size(), 1);
        const TMensagem& erro = mensagens.Mensagens().first();
        ConferirMensagem(erro, tmInforma,
                         QStringLiteral("Ocorreu um erro ao exportar os dados. Contate a administração pública."));
        // Besides its text, the message carries details of the failure.
        QVERIFY(!erro.Detalhes.isEmpty());
        QCOMPARE(ImpExpLog().Linhas.last(), QStringLiteral("[Erro] Erro ao salvar o arquivo VQZ."));
        QCOMPARE(itens.State(), TEstadoTabela::Navegacao);
        // The row keeps the price 2: the first item, quantity 10, gives 20, and the proposal is 20
        // + 18,333 = 38,333, shown as 38,33. The failed save does not roll back the stored row.
        QCOMPARE(Valor(itens, "VlCotado"), 2.0);
        QCOMPARE(Valor(editor.mmDados(), "ValorTotalCotado"), 38.33);
        // The received file is deleted only after a successful save, so it is still here.
        QVERIFY(QFile::exists(pasta.filePath(Recebido)));
        QVERIFY(SemTemporarios());

        // The folder is gone: packing reports false, the save command too.
        const QString caminho = pasta.path();
        // Removing the temporary folder takes away the directory the editor saves into.
        QVERIFY(pasta.remove());
        Digitar(editor.mmDados(), QStringLiteral("FornecedorCPFCNPJ"), QStringLiteral("529.982.247-25"));
        Digitar(editor.mmDados(), QStringLiteral("PropostaData"), QStringLiteral("05/03/2024"));
        mensagens.Limpar();
        mensagens.Responder(mrOk);
        // With the folder gone, Salvar returns false and shows a message worded differently from
        // the automatic save's.
        QVERIFY(!editor.Salvar());
        QCOMPARE(mensagens.Mensagens().size(), 1);
        ConferirAviso(mensagens.Mensagens().first(),
                      QStringLiteral("Ocorreu um erro ao exportar as propostas. Contate a administração pública."));
        // The failed save does not create the folder again.
        QVERIFY(!QFileInfo::exists(caminho));
        QVERIFY(SemTemporarios());
    }

    void validacaoAoSalvar_data()
    {
        QTest::addColumn<QString>("cpfCnpj");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<F>("foco");
        // The CPF/CNPJ is checked before the date, so "nada informado" reports the CPF/CNPJ. Each
        // message sends focus to its own control.
        const QString semCpf = QStringLiteral("Informe o CPF/CNPJ do fornecedor.");
        const QString semData = QStringLiteral("Informe a data da proposta.");
        QTest::newRow("nada informado") << QString() << QString() << semCpf << F::edFornecedor;
        // Spaces alone count as no CPF/CNPJ at all.
        QTest::newRow("CPF/CNPJ em branco") << "    " << "05/03/2024" << semCpf << F::edFornecedor;
        QTest::newRow("sem data") << "529.982.247-25" << QString() << semData << F::cbDataProposta;
    }

    void validacaoAoSalvar()
    {
        QFETCH(QString, cpfCnpj);
        QFETCH(QString, data);
        QFETCH(QString, mensagem);
        QFETCH(F, foco);
        QTemporaryDir pasta;
        TEditorCotacao editor;
        AbrirPrincipal(editor, pasta.path());
        TMemoryTable& dados = editor.mmDados();
        // Posting first makes the state check below meaningful. With nothing typed the header
        // stays browsing; otherwise Digitar has left it in editing, and the refused save has not
        // posted it.
        dados.Post();
        if (!cpfCnpj.isEmpty())
            Digitar(dados, QStringLiteral("FornecedorCPFCNPJ"), cpfCnpj);
        if (!data.isEmpty())
            Digitar(dados, QStringLiteral("PropostaData"), data);

        TApresentadorRoteirizado mensagens;
        mensagens.Responder(mrOk);
        QSignalSpy focos(&editor.Janela(), &TEstadoJanela::FocoSolicitado);
        // Either missing value makes Salvar return false after exactly one message and one focus
        // request.
        QVERIFY(!editor.Salvar());
        QCOMPARE(mensagens.Mensagens().size(), 1);
        ConferirAviso(mensagens.Mensagens().first(), mensagem);
        QCOMPARE(focos.count(), 1);
        QCOMPARE(focos.first().first().value<F>(), foco);
        // Nothing posted, nothing written.
        QCOMPARE(dados.State(), cpfCnpj.isEmpty() && data.isEmpty() ? TEstadoTabela::Navegacao : TEstadoTabela::Edicao);
        QCOMPARE(Arquivos(pasta.path()), QStringList{Recebido});
    }

    void precoAcimaDoMaximo_data()
    {
        QTest::addColumn<QString>("modalidade");
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("preco");
        QTest::addColumn<int>("resposta");  // -1: no message expected
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("botoes");
        QTest::addColumn<bool>("gravado");
        // Both texts show the price with five decimals and the maximum with two. Item 3 of the
        // main road has a maximum of 10,00.
        const QString pergunta = QStringLiteral(
            "O valor da proposta (R$ 12,50000) é maior que o preço máximo (R$ 10,00).\rContinuar mesmo assim?");
        const QString aviso = QStringLiteral("O valor cotado (R$ 12,50000) é maior que o preço máximo (R$ 10,00).");
        // A pregão asks a question with Sim and Não buttons.
        const int simNao = bmSim | bmNao;
        // Answering Não refuses the price, and answering Sim stores it.
        QTest::newRow("pregão, Não") << "Pr" << 3 << "12,5" << mrNao << int(tmPergunta) << pergunta << simNao << false;
        QTest::newRow("pregão, Sim") << "Pr" << 3 << "12,5" << mrSim << int(tmPergunta) << pergunta << simNao << true;
        // Closing the question without an answer (mrNenhum) stores the price, as Sim does.
        QTest::newRow("pregão, fechada") << "Pr" << 3 << "12,5" << mrNenhum << int(tmPergunta) << pergunta << simNao
                                         << true;
        // 10,00001 is above 10 by only 0,00001, and this still triggers the question.
        QTest::newRow("pregão, um centésimo de centavo acima")
            << "Pr" << 3 << "10,00001" << mrNao << int(tmPergunta)
            << QStringLiteral("O valor da proposta (R$ 10,00001) é maior que o preço máximo (R$ 10,00).\r"
                              "Continuar mesmo assim?")
            << simNao << false;
        // Leilão and concurso show no message at all and store the price.
        QTest::newRow("leilão") << "Le" << 3 << "12,5" << -1 << 0 << QString() << 0 << true;
        QTest::newRow("concurso") << "Cs" << 3 << "12,5" << -1 << 0 << QString() << 0 << true;
        // Convite, concorrência and a tender without a modality only inform the user, with a
        // single Continuar button, and the price is stored.
        QTest::newRow("convite") << "Cv" << 3 << "12,5" << mrOk << int(tmInforma) << aviso << int(bmContinuar) << true;
        QTest::newRow("concorrência") << "Cc" << 3 << "12,5" << mrOk << int(tmInforma) << aviso << int(bmContinuar)
                                      << true;
        QTest::newRow("sem modalidade") << "" << 3 << "12,5" << mrOk << int(tmInforma) << aviso << int(bmContinuar)
                                        << true;
        // A price equal to the maximum is not above it, so no message appears.
        QTest::newRow("igual ao máximo") << "Pr" << 3 << "10" << -1 << 0 << QString() << 0 << true;
        // Item 4 has no maximum, so even 999 passes without a message.
        QTest::newRow("sem máximo") << "Pr" << 4 << "999" << -1 << 0 << QString() << 0 << true;
    }

    void precoAcimaDoMaximo()
    {
        QFETCH(QString, modalidade);
        QFETCH(int, item);
        QFETCH(QString, preco);
        QFETCH(int, resposta);
        QFETCH(int, tipo);
        QFETCH(QString, texto);
        QFETCH(int, botoes);
        QFETCH(bool, gravado);
        QTemporaryDir pasta;
        TEditorCotacao editor;
        AbrirPrincipal(editor, pasta.path(), modalidade);
        TMemoryTable& itens = editor.mmItens();
        TMemoryTable& dados = editor.mmDados();

        TApresentadorRoteirizado mensagens;
        // A response of -1 queues nothing, so any message that does appear is caught by the size
        // checks.
        if (resposta >= 0)
            mensagens.Responder(resposta);
        itens.SetRecNo(item);
        Digitar(itens, QStringLiteral("VlCotado"), preco);
        // The price is read back from the field, so later comparisons use the parsed double and
        // not the typed text.
        const double digitado = Valor(itens, "VlCotado");
        bool recusado = false;
        try {
            // A refusal arrives from Post as EAbort; any other exception escapes and fails the
            // test.
            itens.Post();
        } catch (const EAbort&) {
            recusado = true;
        }
        QCOMPARE(recusado, !gravado);
        if (resposta < 0) {
            QVERIFY(mensagens.Mensagens().isEmpty());
        } else {
            QCOMPARE(mensagens.Mensagens().size(), 1);
            ConferirMensagem(mensagens.Mensagens().first(), TTipoMensagem(tipo), texto, TBotoesMensagem(botoes));
        }

        const double quantidade = Valor(itens, "QtdLicitada");
        if (!gravado) {
            // The row stays in editing with the typed value; nothing is saved.
            QCOMPARE(itens.State(), TEstadoTabela::Edicao);
            QCOMPARE(itens.RecNo(), item);
            QCOMPARE(Valor(itens, "VlCotado"), digitado);
            // 18,33 is the total from before the typed price: the refused row has not entered the
            // totals.
            QCOMPARE(Valor(dados, "ValorTotalCotado"), 18.33);
            QCOMPARE(Arquivos(pasta.path()), QStringList{Recebido});
            // Cancel discards the typed price and brings item 3 back to 0.
            itens.Cancel();
            QCOMPARE(Valor(itens, "VlCotado"), 0.0);
            return;
        }
        QCOMPARE(itens.State(), TEstadoTabela::Navegacao);
        // The item total is rounded to three decimals. The proposal adds it to the untouched
        // second item's 18,333 and rounds to two.
        QCOMPARE(Valor(itens, "calcVlTotalCotado"), Arredondar(3, quantidade * digitado));
        QCOMPARE(Valor(dados, "ValorTotalCotado"), Arredondar(2, 18.333 + Arredondar(3, quantidade * digitado)));
        QCOMPARE(Arquivos(pasta.path()), QStringList{Resposta});
        CONFERIR_XML_ESTRITO(pasta.filePath(Resposta));

        // Reopening the answer shows no unit-price message while it loads.
        TEditorCotacao outro;
        // A second editor reopens the saved answer with the price above the maximum. The message
        // count must stay as it was before the reopen.
        outro.Abrir(pasta.filePath(Resposta));
        QVERIFY(!outro.Carregando());
        outro.mmItens().SetRecNo(item);
        QCOMPARE(Valor(outro.mmItens(), "VlCotado"), digitado);
        QCOMPARE(mensagens.Mensagens().size(), resposta < 0 ? 0 : 1);
    }

    // A pregão price refused while the save command posts it: the save ends
    // silently and writes nothing.
    void salvarComPrecoRecusado()
    {
        QTemporaryDir pasta;
        TEditorCotacao editor;
        AbrirPrincipal(editor, pasta.path());
        TMemoryTable& dados = editor.mmDados();
        Digitar(dados, QStringLiteral("FornecedorCPFCNPJ"), QStringLiteral("529.982.247-25"));
        Digitar(dados, QStringLiteral("PropostaData"), QStringLiteral("05/03/2024"));
        TMemoryTable& itens = editor.mmItens();
        itens.SetRecNo(3);
        Digitar(itens, QStringLiteral("VlCotado"), QStringLiteral("11"));

        TApresentadorRoteirizado mensagens;
        // The answer to the pregão question is Não, refusing the price.
        mensagens.Responder(mrNao);
        // Salvar posts the pending item row before writing. The refusal ends the save with false
        // and no success message, so there is one message in all.
        QVERIFY(!editor.Salvar());
        QCOMPARE(mensagens.Mensagens().size(), 1);
        QCOMPARE(mensagens.Mensagens().first().Tipo, tmPergunta);
        QCOMPARE(itens.State(), TEstadoTabela::Edicao);
        QCOMPARE(Arquivos(pasta.path()), QStringList{Recebido});
    }

    // A total exactly halfway in decimal but stored just below the half in
    // binary: 7 x 2273120,105 = 15911840,735. The item total, the lot or
    // quota total, the proposal total, its words and the answer file all
    // round it up, as a person would.
    void totalNaMetade_data()
    {
        QTest::addColumn<QString>("forma");
        QTest::addColumn<int>("tratamento");
        // Treatment 1 is used for the per-item and per-lot rows; the global row uses 4, the
        // reserved-quota case named in the row.
        QTest::newRow("por item") << "Pi" << 1;
        QTest::newRow("por lote") << "Gi" << 1;
        QTest::newRow("global com cota reservada") << "Gl" << 4;
    }

    void totalNaMetade()
    {
        QFETCH(QString, forma);
        QFETCH(int, tratamento);
        // One item with quantity 7; its treatment comes from the data row.
        const TItemTeste item{1, 4410, QStringLiteral("Cimento"), 7, 0, 0, tratamento};
        // For "Gi" the item is wrapped in a single lot; otherwise it is a plain item list.
        const QString lista = forma == u"Gi" ? XmlLotes({{1, QStringLiteral("Obra"), 0, 1, {item}}})
                                             : XmlItens({item});
        QTemporaryDir pasta;
        GravarBytes(pasta.filePath(Recebido),
                    Empacotar(XmlLicitacao(QStringLiteral("8/2024"), QStringLiteral("Pr"), forma, tratamento, lista)));
        TEditorCotacao editor;
        editor.Abrir(pasta.filePath(Recebido));
        QVERIFY(!editor.Carregando());
        TMemoryTable& itens = editor.mmItens();
        TMemoryTable& dados = editor.mmDados();
        QCOMPARE(itens.RecordCount(), 1);

        Digitar(itens, QStringLiteral("VlCotado"), QStringLiteral("2273120,105"));
        itens.Post();
        // The item total keeps three decimals: 7 × 2273120,105 = 15911840,735.
        QCOMPARE(Valor(itens, "calcVlTotalCotado"), 15911840.735);
        QCOMPARE(itens.FieldByName(QStringLiteral("calcVlTotalCotado")).DisplayText(), QStringLiteral("15.911.840,74"));
        // Rounded to two decimals, the half goes up, so ,735 becomes ,74 rather than ,73.
        QCOMPARE(Valor(dados, "ValorTotalCotado"), 15911840.74);
        QCOMPARE(dados.FieldByName(QStringLiteral("ValorTotalCotado")).DisplayText(), QStringLiteral("15.911.840,74"));
        QCOMPARE(Texto(dados, "ValorTotalCotadoExtenso"),
                 QStringLiteral("(quinze milhões, novecentos e onze mil, oitocentos e quarenta Reais e setenta e "
                                "quatro Centavos)"));
        if (forma == u"Gi")
            QCOMPARE(Valor(editor.mmGrupos(), "VlTotal"), 15911840.74);
        // With treatment 4 the quota table has two rows. Only the row with CotaCodigo 4 carries
        // the total; the other stays 0.
        if (tratamento == 4) {
            TMemoryTable& cotas = editor.mmCotas();
            QCOMPARE(cotas.RecordCount(), 2);
            // Column indexes let ValueAt read both rows without moving the cursor.
            const int codigo = cotas.FieldByName(QStringLiteral("CotaCodigo")).Index();
            const int total = cotas.FieldByName(QStringLiteral("ValorTotal")).Index();
            for (int linha = 0; linha < 2; ++linha) {
                const bool reservada = cotas.ValueAt(linha, codigo).toInt() == 4;
                QCOMPARE(cotas.ValueAt(linha, total).toDouble(), reservada ? 15911840.74 : 0.0);
            }
        }

        // The answer carries the same total and the price as typed.
        const QString resposta = QStringLiteral("COT-8-2024.vqz");
        QCOMPARE(Arquivos(pasta.path()), QStringList{resposta});
        // The packed answer is unpacked to raw XML, so the numbers can be checked exactly as
        // written, with a decimal comma.
        const QByteArray xml = DescompactarBytes(VersaoFormatoCotacao(), LerBytes(pasta.filePath(resposta)), resposta);
        QVERIFY(xml.contains("<licvalortotalcotado>15911840,74</licvalortotalcotado>"));
        // The unit price is written with the three decimals as typed, not rounded to the total's
        // two.
        QVERIFY(xml.contains("<itemvalorcotado>2273120,105</itemvalorcotado>"));
        TDadosCotacao lida;
        LerResposta(pasta.filePath(resposta), lida);
        QCOMPARE(lida.ValorTotalCotado, 15911840.74);
        if (forma == u"Gi") {
            QVERIFY(xml.contains("<grupovalor>15911840,74</grupovalor>"));
            QCOMPARE((*lida.Grupos)[0].Valor, 15911840.74);
            QCOMPARE((*lida.Grupos)[0].Itens[0].ValorCotado, 2273120.105);
        } else {
            QCOMPARE((*lida.Itens)[0].ValorCotado, 2273120.105);
        }
    }

    // Control characters typed or pasted into a brand or a note, or received
    // in the file, reach neither a field nor the answer, which a strict XML
    // parser then reads.
    void caracteresDeControle()
    {
        QList<TItemTeste> lista = ItensPrincipais();
        // The received description carries one raw control character and two given as character
        // references. After loading, the grid must show "Caneta azul preta".
        lista[0].Descricao = QStringLiteral("Caneta\u0001azul&#11;preta&#1;");
        QTemporaryDir pasta;
        GravarBytes(pasta.filePath(Recebido),
                    Empacotar(XmlLicitacao(QStringLiteral("12/2019"), QStringLiteral("Pr"), QStringLiteral("Pi"), 1,
                                           XmlItens(lista))));
        TEditorCotacao editor;
        editor.Abrir(pasta.filePath(Recebido));
        QVERIFY(!editor.Carregando());
        TMemoryTable& itens = editor.mmItens();
        QCOMPARE(Texto(itens, "DescMaterial"), QStringLiteral("Caneta azul preta"));

        Digitar(itens, QStringLiteral("VlCotado"), QStringLiteral("2"));
        // The brand mixes a vertical tab, a NUL, a lone high surrogate and U+FFFF. Only "Acme
        // Plus" may remain, and this is checked before Post.
        Digitar(itens, QStringLiteral("ITEMMARCA"),
                QStringLiteral("Acme\u000BPlus") + QChar(0) + QChar(0xD800) + QStringLiteral("\uFFFF"));
        // The two adjacent control characters in the note give a single space, and the trailing
        // ESC is dropped. CR LF survives as a line break.
        Digitar(itens, QStringLiteral("itemobservacao"),
                QStringLiteral("Entrega\u0001\u001F5 dias\r\nsem custo\u001B"));
        QCOMPARE(Texto(itens, "ITEMMARCA"), QStringLiteral("Acme Plus"));
        itens.Post();
        // Post leaves the already cleaned values unchanged.
        QCOMPARE(Texto(itens, "ITEMMARCA"), QStringLiteral("Acme Plus"));
        QCOMPARE(Texto(itens, "itemobservacao"), QStringLiteral("Entrega 5 dias\r\nsem custo"));

        QCOMPARE(Arquivos(pasta.path()), QStringList{Resposta});
        TDadosCotacao resposta;
        // Reading the answer back shows the strings were written as cleaned and the file can still
        // be parsed.
        LerResposta(pasta.filePath(Resposta), resposta);
        QCOMPARE((*resposta.Itens)[0].Marca, QStringLiteral("Acme Plus"));
        QCOMPARE((*resposta.Itens)[0].Observacao, QStringLiteral("Entrega 5 dias\r\nsem custo"));
        QCOMPARE((*resposta.Itens)[0].DescricaoMatServ, QStringLiteral("Caneta azul preta"));
    }

    // A unit price too large for the totals the proposal can write, print and
    // say in words is refused as it is stored: a message naming the item, the
    // row left in editing with the typed value, nothing saved.
    void precoGrandeDemais_data()
    {
        QTest::addColumn<double>("quantidade");
        QTest::addColumn<QString>("preco");
        QTest::addColumn<QString>("mensagem");
        const QString inicio = QStringLiteral("O valor cotado do item 1 (%1) é grande demais: ");
        const QString fim = QStringLiteral(" R$ 999.999.999.999,99, o maior valor que a proposta pode conter.");
        // 1E308 is quoted exactly as typed, and the price alone is past the limit.
        QTest::newRow("1E308") << 10.0 << "1E308" << inicio.arg(QStringLiteral("1E308")) + "passa de" + fim;
        // 10^12 at quantity 0,5 would give an item total under the limit, but the price itself
        // passes it and is refused.
        QTest::newRow("preço acima do limite, quantidade pequena")
            << 0.5 << "1000000000000" << inicio.arg(QStringLiteral("R$ 1.000.000.000.000,00000")) + "passa de" + fim;
        // 10^11 × 10 = 10^12, so the item total goes over.
        QTest::newRow("total do item acima")
            << 10.0 << "100000000000" << inicio.arg(QStringLiteral("R$ 100.000.000.000,00000"))
                                            + "o total do item passaria de" + fim;
        // 499999999999,998 × 2 = 999999999999,996, which rounds to 1.000.000.000.000,00 and so
        // passes the limit.
        QTest::newRow("total do item arredonda para cima")
            << 2.0 << "499999999999,998" << inicio.arg(QStringLiteral("R$ 499.999.999.999,99800"))
                                              + "o total do item passaria de" + fim;
        // 0,01 × 1E308 is still far past the limit.
        QTest::newRow("quantidade recebida 1E308")
            << 1e308 << "0,01" << inicio.arg(QStringLiteral("R$ 0,01000")) + "o total do item passaria de" + fim;
        // 99999999999 × 10 = 999999999990. With the second item's 18,333, the proposal is
        // 1000000000008,333, which is over.
        QTest::newRow("total da proposta acima")
            << 10.0 << "99999999999" << inicio.arg(QStringLiteral("R$ 99.999.999.999,00000"))
                                           + "o total da proposta passaria de" + fim;
        // 99999999998,1 × 10 = 999999999981, plus 18,333 gives 999999999999,333. Rounded to
        // 999999999999,33, this is inside the limit.
        QTest::newRow("no limite") << 10.0 << "99999999998,1" << QString();
        // A zero price against a quantity of 1E308 gives a zero total and is accepted.
        QTest::newRow("quantidade recebida 1E308, preço zero") << 1e308 << "0" << QString();
    }

    void precoGrandeDemais()
    {
        QFETCH(double, quantidade);
        QFETCH(QString, preco);
        QFETCH(QString, mensagem);
        QList<TItemTeste> lista = ItensPrincipais();
        lista[0].Quantidade = quantidade;
        // With Maximo 0 the maximum-price check never adds its own message.
        lista[0].Maximo = 0;
        QTemporaryDir pasta;
        GravarBytes(pasta.filePath(Recebido),
                    Empacotar(XmlLicitacao(QStringLiteral("12/2019"), QStringLiteral("Pr"), QStringLiteral("Pi"), 1,
                                           XmlItens(lista))));
        TEditorCotacao editor;
        editor.Abrir(pasta.filePath(Recebido));
        QVERIFY(!editor.Carregando());
        TMemoryTable& itens = editor.mmItens();
        TMemoryTable& dados = editor.mmDados();
        QCOMPARE(Valor(itens, "QtdLicitada"), quantidade);

        TApresentadorRoteirizado mensagens;
        if (!mensagem.isEmpty())
            mensagens.Responder(mrOk);
        Digitar(itens, QStringLiteral("VlCotado"), preco);
        const double digitado = Valor(itens, "VlCotado");
        if (mensagem.isEmpty()) {
            itens.Post();
            QVERIFY(mensagens.Mensagens().isEmpty());
            // An accepted price leaves the proposal at or under the limit, saved and readable by
            // the strict parser.
            QVERIFY(Valor(dados, "ValorTotalCotado") <= 999999999999.99);
            QCOMPARE(Arquivos(pasta.path()), QStringList{Resposta});
            CONFERIR_XML_ESTRITO(pasta.filePath(Resposta));
            return;
        }
        // A refused price comes out of Post as EAbort after a single message.
        QVERIFY_THROWS_EXCEPTION(EAbort, itens.Post());
        QCOMPARE(mensagens.Mensagens().size(), 1);
        ConferirAviso(mensagens.Mensagens().first(), mensagem);
        QCOMPARE(itens.State(), TEstadoTabela::Edicao);
        QCOMPARE(itens.RecNo(), 1);
        QCOMPARE(Valor(itens, "VlCotado"), digitado);
        // The proposal still shows the received 18,33, so the refused price was never counted.
        QCOMPARE(Valor(dados, "ValorTotalCotado"), 18.33);
        QCOMPARE(Arquivos(pasta.path()), QStringList{Recebido});

        // The save command posts the row first: refused the same way, nothing written.
        Digitar(dados, QStringLiteral("FornecedorCPFCNPJ"), QStringLiteral("529.982.247-25"));
        Digitar(dados, QStringLiteral("PropostaData"), QStringLiteral("05/03/2024"));
        mensagens.Responder(mrOk);
        // Salvar first posts the row that is still being edited; it is refused with the same
        // message and nothing is written.
        QVERIFY(!editor.Salvar());
        // That makes two messages in all, the second one identical to the first.
        QCOMPARE(mensagens.Mensagens().size(), 2);
        QCOMPARE(mensagens.Mensagens().last().Texto, mensagem);
        QCOMPARE(Arquivos(pasta.path()), QStringList{Recebido});
    }

    // An item with a quota is named with it: the same number is in both.
    void precoGrandeDemaisNaCota()
    {
        // The same item 1 appears twice: with quantity 750 under treatment 3, and with quantity
        // 1E308 under treatment 4.
        const QList<TItemTeste> lista{{1, 10, QStringLiteral("Luva"), 750, 0, 0, 3},
                                      {1, 10, QStringLiteral("Luva"), 1e308, 0, 0, 4}};
        QTemporaryDir pasta;
        GravarBytes(pasta.filePath(Recebido),
                    Empacotar(XmlLicitacao(QStringLiteral("40/2022"), QStringLiteral("Pr"), QStringLiteral("Gl"), 4,
                                           XmlItens(lista))));
        TEditorCotacao editor;
        editor.Abrir(pasta.filePath(Recebido));
        QVERIFY(!editor.Carregando());
        TMemoryTable& itens = editor.mmItens();
        QCOMPARE(Valor(itens, "QtdLicitada"), 1e308);  // the reserved quota is shown first

        TApresentadorRoteirizado mensagens;
        mensagens.Responder(mrOk);
        // 0,45 × 1E308 goes far past the limit, and the message names the reserved quota.
        Digitar(itens, QStringLiteral("VlCotado"), QStringLiteral("0,45"));
        QVERIFY_THROWS_EXCEPTION(EAbort, itens.Post());
        QCOMPARE(mensagens.Mensagens().size(), 1);
        ConferirAviso(mensagens.Mensagens().first(),
                      QStringLiteral("O valor cotado do item 1 da Cota Reservada (R$ 0,45000) é grande demais: o total "
                                     "do item passaria de R$ 999.999.999.999,99, o maior valor que a proposta pode "
                                     "conter."));
        QCOMPARE(itens.State(), TEstadoTabela::Edicao);
        QCOMPARE(Arquivos(pasta.path()), QStringList{Recebido});
    }

    // The proposal total counts every item, whatever lot the grid shows; a
    // price that lowers its item's total is always taken, so a proposal
    // received past the limit can be brought back under it.
    void limiteDaPropostaPorLote()
    {
        // Two lots, each holding one item of quantity 1 that arrives at 6e11. The received
        // proposal is therefore 1,2e12, already past the limit.
        const QList<TLoteTeste> lotes{{1, QStringLiteral("A"), 0, 1, {{1, 10, QStringLiteral("X"), 1, 6e11, 0, 1}}},
                                      {2, QStringLiteral("B"), 0, 1, {{1, 11, QStringLiteral("Y"), 1, 6e11, 0, 1}}}};
        QTemporaryDir pasta;
        GravarBytes(pasta.filePath(Recebido),
                    Empacotar(XmlLicitacao(QStringLiteral("9/2024"), QStringLiteral("Pr"), QStringLiteral("Gi"), 1,
                                           XmlLotes(lotes))));
        TEditorCotacao editor;
        editor.Abrir(pasta.filePath(Recebido));
        QVERIFY(!editor.Carregando());
        TMemoryTable& itens = editor.mmItens();
        // The grid shows only the first lot's item, yet the proposal total still counts lot 2's
        // 6e11.
        QCOMPARE(itens.RecordCount(), 1);  // the first lot's item only

        TApresentadorRoteirizado mensagens;
        mensagens.Responder(mrOk);
        // 600000000000,01 raises item 1's total above the 6e11 it arrived with, so it is refused
        // and lot 1 is named.
        Digitar(itens, QStringLiteral("VlCotado"), QStringLiteral("600000000000,01"));
        QVERIFY_THROWS_EXCEPTION(EAbort, itens.Post());
        QCOMPARE(mensagens.Mensagens().size(), 1);
        ConferirAviso(mensagens.Mensagens().first(),
                      QStringLiteral("O valor cotado do item 1 do lote 1 (R$ 600.000.000.000,01000) é grande demais: "
                                     "o total da proposta passaria de R$ 999.999.999.999,99, o maior valor que a "
                                     "proposta pode conter."));

        // 5e11 lowers item 1's total, so it is taken even though the proposal, at 1,1e12, is still
        // over the limit.
        Digitar(itens, QStringLiteral("VlCotado"), QStringLiteral("500000000000"));
        itens.Post();
        QCOMPARE(mensagens.Mensagens().size(), 1);
        QCOMPARE(itens.State(), TEstadoTabela::Navegacao);
        // The lot total follows the new price.
        QCOMPARE(Valor(editor.mmGrupos(), "VlTotal"), 5e11);
        CONFERIR_XML_ESTRITO(pasta.filePath(QStringLiteral("COT-9-2024.vqz")));
    }

    // No row can be added outside a load: silently refused.
    void insercaoRecusada()
    {
        QTemporaryDir pasta;
        // Lots with treatment 4 give the lot, item and quota tables at least one row each.
        const QString xml = XmlLicitacao(
            QStringLiteral("3/2020"), QStringLiteral("Pr"), QStringLiteral("Gi"), 4,
            XmlLotes({{1, QStringLiteral("Lote"), 0, 1, {{1, 10, QStringLiteral("A"), 1, 0, 0, 1}}}}));
        GravarBytes(pasta.filePath(QStringLiteral("x.vqz")), Empacotar(xml));
        TEditorCotacao editor;
        editor.Abrir(pasta.filePath(QStringLiteral("x.vqz")));
        QVERIFY(!editor.Carregando());
        for (TMemoryTable* tabela : {&editor.mmGrupos(), &editor.mmItens(), &editor.mmCotas()}) {
            const int linhas = tabela->RecordCount();
            const int atual = tabela->RecNo();
            QVERIFY(linhas > 0);
            // Append and Insert both throw EAbort, and the row count, the displayed rows, the
            // cursor and the browsing state stay as they were.
            QVERIFY_THROWS_EXCEPTION(EAbort, tabela->Append());
            QVERIFY_THROWS_EXCEPTION(EAbort, tabela->Insert());
            QCOMPARE(tabela->State(), TEstadoTabela::Navegacao);
            QCOMPARE(tabela->RecordCount(), linhas);
            QCOMPARE(tabela->DisplayRowCount(), linhas);
            QCOMPARE(tabela->RecNo(), atual);
        }
        // The refused insertions trigger no save.
        QCOMPARE(Arquivos(pasta.path()), QStringList{QStringLiteral("x.vqz")});
    }

    void textosExibidos()
    {
        QTemporaryDir pasta;
        TEditorCotacao editor;
        AbrirPrincipal(editor, pasta.path());
        TMemoryTable& dados = editor.mmDados();
        // The same text for showing and for editing.
        const auto exibido = [&dados](const char* campo) {
            const TCampo& c = dados.FieldByName(QString::fromLatin1(campo));
            // If a field's edit text and display text differ, the result is "<difere>", so the
            // comparison fails.
            return c.Text() == c.DisplayText() ? c.DisplayText() : QStringLiteral("<difere>");
        };
        // Codes received in the file are shown as words.
        QCOMPARE(exibido("FormaJulgamento"), QStringLiteral("Por item"));
        QCOMPARE(exibido("LICMODALIDADE"), QStringLiteral("Pregão"));
        QCOMPARE(exibido("FormaEntregaTipo"), QStringLiteral("Única"));
        QCOMPARE(exibido("LICREGISTROPRECOS"), QStringLiteral("Sim"));
        QCOMPARE(exibido("LICTRATAMENTO"), QStringLiteral("Normal"));
        // Currency is shown with two decimals and a dot between thousands.
        QCOMPARE(dados.FieldByName(QStringLiteral("LICVALORTOTALLICITADO")).DisplayText(), QStringLiteral("15.234,50"));

        TMemoryTable& itens = editor.mmItens();
        QCOMPARE(itens.FieldByName(QStringLiteral("Tratamento")).DisplayText(), QStringLiteral("Normal"));
        // A zero price displays as a single space, from the blank third section of the pattern.
        QCOMPARE(itens.FieldByName(QStringLiteral("VlCotado")).DisplayText(), QStringLiteral(" "));
        QCOMPARE(itens.FieldByName(QStringLiteral("VlMaximo")).DisplayText(), QStringLiteral("15,00"));
        itens.Next();
        // The received 7,333 shows with five decimals, the same for display and for editing.
        QCOMPARE(itens.FieldByName(QStringLiteral("VlCotado")).DisplayText(), QStringLiteral("7,33300"));
        QCOMPARE(itens.FieldByName(QStringLiteral("VlCotado")).Text(), QStringLiteral("7,33300"));
        // The pattern "#.#####" drops trailing zeros, so the quantity shows as 2,5.
        QCOMPARE(itens.FieldByName(QStringLiteral("QtdLicitada")).DisplayText(), QStringLiteral("2,5"));
        QCOMPARE(itens.FieldByName(QStringLiteral("calcVlTotalCotado")).DisplayText(), QStringLiteral("18,33"));

        // The price-registration flag of an empty field reads "Não".
        LimparTabela(dados);
        // With the table cleared, the flag reads "Não".
        QCOMPARE(dados.FieldByName(QStringLiteral("LICREGISTROPRECOS")).DisplayText(), QStringLiteral("Não"));
    }

    void descricaoFormaJulgamento_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("descricao");
        QTest::newRow("Pi") << "Pi" << "Por item";
        QTest::newRow("Gl") << "Gl" << "Global";
        QTest::newRow("Gi") << "Gi" << "Lote";
        // Only the first two letters count, so "Gix" is still a lot.
        QTest::newRow("três letras") << "Gix" << "Lote";
        // Case matters: "gi" maps to nothing.
        QTest::newRow("caixa errada") << "gi" << "";
        // A single letter maps to nothing.
        QTest::newRow("uma letra") << "G" << "";
        QTest::newRow("vazio") << "" << "";
    }

    void descricaoFormaJulgamento()
    {
        QFETCH(QString, codigo);
        QFETCH(QString, descricao);
        QCOMPARE(TEditorCotacao::DescricaoFormaJulgamento(codigo), descricao);
    }

    void localData_data()
    {
        QTest::addColumn<QString>("cidade");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("esperado");
        // The day has no leading zero and the month name is capitalized.
        QTest::newRow("cidade e data") << "Curitiba" << "05/03/2024" << "Curitiba, 5 de Março de 2024.";
        // Spaces around the city are trimmed.
        QTest::newRow("cidade com espaços") << "  Curitiba  " << "01/01/2000" << "Curitiba, 1 de Janeiro de 2000.";
        // An empty or blank city is replaced by "LOCAL".
        QTest::newRow("sem cidade") << "" << "05/03/2024" << "LOCAL, 5 de Março de 2024.";
        QTest::newRow("cidade em branco") << "   " << "05/03/2024" << "LOCAL, 5 de Março de 2024.";
        // Without a date, the text ends after the comma and space.
        QTest::newRow("sem data") << "Curitiba" << "" << "Curitiba, ";
        QTest::newRow("nada") << "" << "" << "LOCAL, ";
    }

    void localData()
    {
        QFETCH(QString, cidade);
        QFETCH(QString, data);
        QFETCH(QString, esperado);
        TEditorCotacao editor;
        // Before any row exists, LocalData already gives "LOCAL, ".
        QCOMPARE(editor.LocalData(), QStringLiteral("LOCAL, "));
        TMemoryTable& fornecedor = editor.mmForneced();
        fornecedor.Append();
        fornecedor.FieldByName(QStringLiteral("FORCIDADE")).SetAsString(cidade);
        fornecedor.Post();
        TMemoryTable& dados = editor.mmDados();
        dados.Append();
        dados.FieldByName(QStringLiteral("PropostaData")).SetAsString(data);
        dados.FieldByName(QStringLiteral("TipoCotacao")).SetAsInteger(0);
        dados.Post();
        QCOMPARE(editor.LocalData(), esperado);
    }

    void cepFornecedor_data()
    {
        QTest::addColumn<QString>("cep");
        QTest::addColumn<QString>("esperado");
        // The digits are grouped 2, 3 and the rest: 80010010 becomes 80.010-010.
        QTest::newRow("com pontuação") << "80.010-010" << "80.010-010";
        QTest::newRow("sem pontuação") << "80010010" << "80.010-010";
        // Any punctuation typed is dropped before grouping.
        QTest::newRow("outra pontuação") << "80 010 010" << "80.010-010";
        // Short inputs get separators only as far as their digits reach: 800 becomes 80.0, and
        // 800100 becomes 80.010-0.
        QTest::newRow("três dígitos") << "800" << "80.0";
        QTest::newRow("dois dígitos") << "80" << "80";
        QTest::newRow("seis dígitos") << "800100" << "80.010-0";
        // Everything after the fifth digit goes after the hyphen: 123456789 becomes 12.345-6789.
        QTest::newRow("nove dígitos") << "123456789" << "12.345-6789";
        QTest::newRow("vazio") << "" << "";
        QTest::newRow("em branco") << "   " << "";
    }

    void cepFornecedor()
    {
        QFETCH(QString, cep);
        QFETCH(QString, esperado);
        TEditorCotacao editor;
        // With no supplier row, the result is empty.
        QCOMPARE(editor.CEPFornecedor(), QString());
        TMemoryTable& fornecedor = editor.mmForneced();
        fornecedor.Append();
        fornecedor.FieldByName(QStringLiteral("FORCEP")).SetAsString(cep);
        fornecedor.Post();
        QCOMPARE(editor.CEPFornecedor(), esperado);
    }

    void imprimirItem_data()
    {
        QTest::addColumn<QString>("forma");
        QTest::addColumn<double>("preco");
        QTest::addColumn<bool>("esperado");
        // For a lot, the result is false even when the item has a price.
        QTest::newRow("lote com preço") << "Gi" << 5.0 << false;
        // Per item, the result is true only with a price above zero; 0,01 is enough.
        QTest::newRow("por item sem preço") << "Pi" << 0.0 << false;
        QTest::newRow("por item com preço") << "Pi" << 0.01 << true;
        // Global, or any other form, gives true even without a price.
        QTest::newRow("global sem preço") << "Gl" << 0.0 << true;
        QTest::newRow("outra forma sem preço") << "" << 0.0 << true;
    }

    void imprimirItem()
    {
        QFETCH(QString, forma);
        QFETCH(double, preco);
        QFETCH(bool, esperado);
        TEditorCotacao editor;
        TMemoryTable& dados = editor.mmDados();
        dados.Append();
        dados.FieldByName(QStringLiteral("FormaJulgamento")).SetAsString(forma);
        dados.Post();
        TMemoryTable& itens = editor.mmItens();
        {
            // Inside this block the two guards turn off the insertion refusal seen in
            // insercaoRecusada and the after-post handling, so a row can be appended directly.
            const TEventoDesligado insercao(itens, TEventoTabela::BeforeInsert);
            const TEventoDesligado aposGravar(itens, TEventoTabela::AfterPost);
            itens.Append();
            itens.FieldByName(QStringLiteral("Item")).SetAsInteger(1);
            itens.FieldByName(QStringLiteral("VlCotado")).SetAsFloat(preco);
            itens.Post();
        }
        // The answer depends only on the judgement form and the current item's price.
        QCOMPARE(editor.ImprimirItem(), esperado);
    }
};

TARVENA_TEST_MAIN(TstEditor)
#include "tst_editor.moc"
