// The import/export driver: a .vqz into the editor's tables and the answer
// file back, with its names, messages, log lines and temporary files.

#include "app/uTabelasCotacao.h"
#include "exchange/ArquivoCotacao.h"
#include "exchange/uImpExpLog.h"
#include "exchange/uKVExpImpCotacao.h"
#include "exchange/uZelCompactador.h"
#include "support/ArquivosNaoRegulares.h"
#include "support/TesteComum.h"
#include "support/XmlEstrito.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

// Opens the five memory tables in the constructor, so each test gets freshly opened tables from
// init without further setup. Only four of them are handed to the driver; mmForneced is opened
// along with them.
struct TTabelas : TTabelasCotacao {
    TTabelas()
    {
        for (TMemoryTable* t : {&mmDados, &mmGrupos, &mmItens, &mmCotas, &mmForneced})
            t->Open();
    }
};

// These texts are compared with TMensagem::Texto in ConferirAviso. Import failures show
// MensagemImportacao, an export whose packing returns false shows MensagemExportacao, and an
// export that throws shows MensagemExportacaoDados.
const QString MensagemImportacao =
    QStringLiteral("Ocorreu um erro ao importar as propostas. Contate a administração pública.");
const QString MensagemExportacao =
    QStringLiteral("Ocorreu um erro ao exportar as propostas. Contate a administração pública.");
const QString MensagemExportacaoDados =
    QStringLiteral("Ocorreu um erro ao exportar os dados. Contate a administração pública.");

// Error lines in ImpExpLog carry PrefixoErroLog before their text, so expected logs build those
// lines with this helper rather than spelling out the prefix.
QString Erro(const QString& texto)
{
    return PrefixoErroLog + texto;
}

// Two items, coded 1 and 2. logsDeSucesso counts two rows from it, and importacoesQueFalham and
// falhaAoCopiarRespostas edit it by replacing exact substrings, so those substrings must stay as
// written.
const QString ItensLicitacao = QStringLiteral(
    "<itens><item><itemcodigo>1</itemcodigo><matservidigo>10</matservidigo>"
    "<matservidescricao>Caneta</matservidescricao><itemqtdlicitada>2</itemqtdlicitada>"
    "<itemtratamento>1</itemtratamento></item>"
    "<item><itemcodigo>2</itemcodigo><matservidigo>11</matservidigo>"
    "<matservidescricao>Lápis</matservidescricao><itemqtdlicitada>3</itemqtdlicitada>"
    "<itemtratamento>1</itemtratamento></item></itens>");

QByteArray Documento(const QString& cotacao)
{
    // The prolog declares ISO-8859-1, so the text is encoded with toLatin1 to match. "São" and
    // "Lápis" then take one byte per accented letter.
    return (QStringLiteral("<?xml version = \"1.0\" encoding=\"ISO-8859-1\"?>\n<dados><cotacao>") + cotacao
            + QStringLiteral("</cotacao></dados>\n"))
        .toLatin1();
}

// A tender numbered `numero`, judged by `forma`, with the given lists.
QByteArray Licitacao(const QString& numero, const QString& forma = QStringLiteral("Pi"),
                     const QString& listas = ItensLicitacao)
{
    // The placeholders are filled in one pass: %1 the judging form, %2 the number, %3 the lists.
    // Passing QString() for the lists leaves the tender with no items at all, which the "Gi sem
    // lotes" row uses.
    return Documento(QStringLiteral("<tipocotacao>0</tipocotacao><entidadecodigo>1</entidadecodigo>"
                                    "<entidadenome>Prefeitura de São Paulo</entidadenome>"
                                    "<licano>2019</licano><lictratamento>1</lictratamento>"
                                    "<licmodalidade>Pr</licmodalidade><licformajulgamento>%1</licformajulgamento>"
                                    "<licnralfa>%2</licnralfa>%3<elibrasaorelatorio/>")
                         .arg(forma, numero, listas));
}

QByteArray Pesquisa(int codigo)
{
    // A price survey (tipocotacao 1) with one item. Its answer is named from pesqcodigo, so
    // Pesquisa(345) leads to "COT-PESQ-345".
    return Documento(QStringLiteral("<tipocotacao>1</tipocotacao><pesqcodigo>%1</pesqcodigo>"
                                    "<pesqformacotacao>Pi</pesqformacotacao>"
                                    "<itens><item><itemcodigo>1</itemcodigo><itemqtd>2</itemqtd>"
                                    "<itemservmatcod>10</itemservmatcod></item></itens>")
                         .arg(codigo));
}

QByteArray Vqz(const QByteArray& xml)
{
    // Packs with the current format version, the one import accepts. The "versão" row packs with
    // another TVersao to get a refusal.
    return CompactarBytes(VersaoFormatoCotacao(), xml);
}

template <class F>
QString Falha(F f)
{
    // Only EErro is caught here; any other exception passes through. "<nada>" marks a call that
    // threw nothing, as when the driver reports a failure only by returning false.
    try {
        f();
    } catch (const EErro& e) {
        return e.Mensagem();
    }
    return QStringLiteral("<nada>");
}

// The three lines an import logs once the file opened and validation began. Rows that fail while
// opening log only "Abrindo arquivo...".
const QStringList LogAbertura = {QStringLiteral("Abrindo arquivo..."), QStringLiteral("Arquivo aberto com sucesso."),
                                 QStringLiteral("Validando arquivo...")};

} // namespace

// init gives each test slot new temporary folders and new tables. FDiretorio holds the .vqz files
// the driver reads and writes. FDiretorioTemp is the driver's scratch folder, which the tests
// expect to be empty after each operation.
class TstDriver : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> FPastaVqz;
    std::unique_ptr<QTemporaryDir> FPastaTemp;
    std::unique_ptr<TTabelas> FTabelas;
    // Both paths end in '/', so file names are appended directly, as in Gravar and XmlDe.
    QString FDiretorio;
    QString FDiretorioTemp;

    void Gravar(const QString& nome, const QByteArray& dados)
    {
        QFile arquivo(FDiretorio + nome);
        // A failing QVERIFY or QCOMPARE here returns only from this helper. The failure is still
        // recorded against the test that called it.
        QVERIFY(arquivo.open(QIODevice::WriteOnly));
        QCOMPARE(arquivo.write(dados), dados.size());
    }

    QStringList Arquivos() const
    {
        // Lists files, hidden ones included, sorted by name. Expected lists must be in name order.
        // Folders are left out, which is why the folder made in empacotamentoComErro never shows
        // up here.
        return QDir(FDiretorio).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    // Unlike Arquivos, this counts folders too. temporarioComErro therefore removes its folder
    // before asking.
    bool TemporariaVazia() const { return QDir(FDiretorioTemp).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot); }

    bool Importar(TExpImpCotacao& driver, const QString& nome)
    {
        TTabelas& t = *FTabelas;
        // Omits the extension argument. extensaoEmMaiusculas calls the driver directly to pass
        // one.
        return driver.Importar(nome, FDiretorio, FDiretorioTemp, t.mmDados, t.mmGrupos, t.mmItens, t.mmCotas);
    }

    // A written answer must also pass a strict XML parser other than ours.
    bool Exportar(TExpImpCotacao& driver, const QString& pasta = QString())
    {
        TTabelas& t = *FTabelas;
        // An empty pasta means the test folder. pastaDaRespostaAusente passes a subfolder that
        // does not exist.
        const QString destino = pasta.isEmpty() ? FDiretorio : pasta;
        const bool gravou = driver.Exportar(destino, FDiretorioTemp, t.mmDados, t.mmItens, t.mmGrupos);
        if (gravou) {
            // The name is read from driver.NomeArquivo after the call, so it is the name the
            // export just chose. qFail records the failure, and returning false also fails the
            // caller's QVERIFY.
            const QString erro = ErroVqzXmlEstrito(NomeArquivoVqz(destino, driver.NomeArquivo));
            if (!erro.isEmpty()) {
                QTest::qFail(qPrintable(erro), __FILE__, __LINE__);
                return false;
            }
        }
        return gravou;
    }

    // The XML inside a .vqz of the folder.
    QByteArray XmlDe(const QString& nome) const
    {
        QFile arquivo(FDiretorio + nome);
        // A missing or unreadable file gives an empty array. salvarDeNovo checks for this before
        // comparing two saves.
        if (!arquivo.open(QIODevice::ReadOnly))
            return QByteArray();
        return DescompactarBytes(VersaoFormatoCotacao(), arquivo.readAll(), nome);
    }

    // The quotation in a .vqz of the folder, read as received.
    std::unique_ptr<TDadosCotacao> LerResposta(const QString& nome) const
    {
        auto cotacao = std::make_unique<TDadosCotacao>();
        // Parses the unpacked XML into a fresh TDadosCotacao, so the test inspects what a later
        // reader of the answer would see.
        LerXmlCotacao(XmlDe(nome), *cotacao);
        return cotacao;
    }

    // Types a unit price into an item row and, when given, the CPF/CNPJ.
    void Responder(int recNo, double preco, const QString& cpfCnpj = QString())
    {
        TTabelas& t = *FTabelas;
        // Record numbers start at 1: Responder(1, 3.25) followed by reading Itens[0] gives back
        // 3.25 in nomeDaResposta.
        t.mmItens.SetRecNo(recNo);
        t.mmItens.Edit();
        t.mmItens.FieldByName(QStringLiteral("VlCotado")).SetAsFloat(preco);
        t.mmItens.Post();
        // Only an empty string skips the field. "   " is not empty, so it is written, and the
        // "CPF/CNPJ só de brancos" row expects it to come back empty and to add nothing to the
        // name.
        if (!cpfCnpj.isEmpty()) {
            t.mmDados.Edit();
            t.mmDados.FieldByName(QStringLiteral("FornecedorCPFCNPJ")).SetAsString(cpfCnpj);
            t.mmDados.Post();
        }
    }

    static void ConferirAviso(const TMensagem& m, const QString& texto, const QString& detalhes)
    {
        // Every failure the driver shows is this one informational "Atenção" box with a Continuar
        // button. The details are either the exception message or empty.
        QCOMPARE(m.Tipo, tmInforma);
        QCOMPARE(m.Titulo, QStringLiteral("Atenção"));
        QCOMPARE(m.Texto, texto);
        QCOMPARE(m.Botoes, bmContinuar);
        QCOMPARE(m.Detalhes, detalhes);
    }

private Q_SLOTS:
    void init()
    {
        // Replacing the unique_ptrs destroys the previous QTemporaryDir objects, which remove
        // their folders. The tables are recreated last, so no test sees rows left by another.
        FPastaVqz = std::make_unique<QTemporaryDir>();
        FPastaTemp = std::make_unique<QTemporaryDir>();
        QVERIFY(FPastaVqz->isValid() && FPastaTemp->isValid());
        FDiretorio = FPastaVqz->path() + u'/';
        FDiretorioTemp = FPastaTemp->path() + u'/';
        FTabelas = std::make_unique<TTabelas>();
    }

    // The answer's name; the received file is replaced by it; the answers
    // travel; no temporary file stays.
    void nomeDaResposta_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("cpfCnpj");
        QTest::addColumn<QString>("arquivo");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("gravado");  // the CPF/CNPJ the answer carries
        // The slash in the number becomes a hyphen: "12/2019" gives "COT-12-2019". With no
        // CPF/CNPJ, nothing is appended and the stored field is empty.
        QTest::newRow("licitação") << Licitacao("12/2019") << "" << "COT-12-2019.vqz" << "COT-12-2019" << "";
        // Only the digits of the CNPJ join the name, after a hyphen: "11.111.111/0001-11" gives
        // "-11111111000111". The answer keeps the punctuated form.
        QTest::newRow("com CNPJ") << Licitacao("12/2019") << "11.111.111/0001-11"
                                  << "COT-12-2019-11111111000111.vqz" << "COT-12-2019-11111111000111"
                                  << "11.111.111/0001-11";
        QTest::newRow("CPF/CNPJ só de brancos") << Licitacao("5/2024") << "   " << "COT-5-2024.vqz" << "COT-5-2024"
                                                << "";
        // The stored value keeps its surrounding spaces exactly as typed, while the name takes
        // just the eleven digits "52998224725".
        QTest::newRow("CPF entre brancos") << Licitacao("5/2024") << " 529.982.247-25  "
                                           << "COT-5-2024-52998224725.vqz" << "COT-5-2024-52998224725"
                                           << " 529.982.247-25  ";
        QTest::newRow("pesquisa") << Pesquisa(345) << "" << "COT-PESQ-345.vqz" << "COT-PESQ-345" << "";
        // NomeArquivo keeps "COT-1.2019", but the file written is "COT-1.vqz": the part after the
        // dot is not kept in the file name.
        QTest::newRow("número com ponto") << Licitacao("1.2019") << "" << "COT-1.vqz" << "COT-1.2019" << "";
    }
    void nomeDaResposta()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, cpfCnpj);
        QFETCH(QString, arquivo);
        QFETCH(QString, nome);
        QFETCH(QString, gravado);
        // The received file has a name unlike the answer's, so the export must delete it for the
        // list at the check after export to hold only the answer.
        Gravar(QStringLiteral("recebido.vqz"), Vqz(xml));
        TExpImpCotacao driver;
        QVERIFY(Importar(driver, QStringLiteral("recebido")));
        // Import must leave no unpacked copy behind in the scratch folder.
        QVERIFY(TemporariaVazia());
        Responder(1, 3.25, cpfCnpj);

        QVERIFY(Exportar(driver));
        QCOMPARE(Arquivos(), QStringList{arquivo});
        QCOMPARE(driver.NomeArquivo, nome);
        QVERIFY(TemporariaVazia());
        // Only the last line is checked here; logsDeSucesso compares the whole export log.
        QCOMPARE(ImpExpLog().Linhas.last(), QStringLiteral("Arquivo VQZ salvo com sucesso."));
        const auto resposta = LerResposta(arquivo);
        QCOMPARE((*resposta->Itens)[0].ValorCotado, 3.25);
        QCOMPARE(resposta->FornecedorCPFCNPJ, gravado);
        // Besides the strict XML check inside Exportar, the whole .vqz is run through the test
        // support's strict check.
        QCOMPARE(teste::ErroVqzEstrito(FDiretorio + arquivo), QString());
    }

    // Every line of a successful import and of a successful export, in order.
    void logsDeSucesso()
    {
        Gravar(QStringLiteral("recebido.vqz"), Vqz(Licitacao("12/2019")));
        TExpImpCotacao driver;
        QVERIFY(Importar(driver, QStringLiteral("recebido")));
        // This list holds only import lines and the later one only export lines, so each Importar
        // and Exportar starts the log anew.
        QCOMPARE(ImpExpLog().Linhas,
                 (LogAbertura
                  + QStringList{"Arquivo validado com sucesso.", "Carregando dados do arquivo...",
                                "Carregando itens do arquivo...", "Itens carregados com sucesso.",
                                "Dados carregados com sucesso.", "Carregando dados da cotação.",
                                "Importando propostas dos itens para a tabela de memória",
                                "Propostas dos itens importadas com sucesso.",
                                "Dados da licitação carregados com sucesso.", "Dados carregados com sucesso."}));
        QCOMPARE(FTabelas->mmItens.RecordCount(), 2);
        // The entity name from entidadenome ends up in the ELIDESCRICAO field of mmDados.
        QCOMPARE(FTabelas->mmDados.FieldByName(QStringLiteral("ELIDESCRICAO")).AsString(),
                 QStringLiteral("Prefeitura de São Paulo"));

        QVERIFY(Exportar(driver));
        QCOMPARE(ImpExpLog().Linhas,
                 (QStringList{"Atualizando a licitação da tabela de memória pra o objeto...",
                              "Atualizando os itens da tabela para os objetos...", "Itens atualizados com sucesso.",
                              "Dados da licitação atualizados com sucesso.", "Criando arquivo XML...",
                              "Arquivo XML criado com sucesso.", "Inserindo dados no arquivo XML.",
                              "Carregando dados da licitação...", "Carregando itens para o arquivo...",
                              "Itens exportados com sucesso.", "Dados da licitação carregados com sucesso.",
                              "Dados inseridos com sucesso", "Salvando arquivo VQZ.", "Salvando arquivo temporário.",
                              "Arquivo temporário salvo com sucesso.", "Comprimindo arquivo...",
                              "Arquivo comprimido com sucesso.", "Arquivo temporário deletado.",
                              "Arquivo VQZ salvo com sucesso."}));
    }

    // Saving again without changes rewrites the same document and deletes
    // nothing; a CNPJ typed later writes the longer name and deletes the
    // shorter one.
    void salvarDeNovo()
    {
        Gravar(QStringLiteral("recebido.vqz"), Vqz(Licitacao("12/2019")));
        TExpImpCotacao driver;
        QVERIFY(Importar(driver, QStringLiteral("recebido")));
        Responder(2, 1.5);
        QVERIFY(Exportar(driver));
        // Captures the unpacked XML of the first save, to compare the unchanged second save
        // against it.
        const QByteArray primeira = XmlDe(QStringLiteral("COT-12-2019.vqz"));
        QVERIFY(!primeira.isEmpty());

        QVERIFY(Exportar(driver));
        // Rewriting under the same name leaves exactly one file; no scratch or backup copy stays
        // in the folder.
        QCOMPARE(Arquivos(), QStringList{QStringLiteral("COT-12-2019.vqz")});
        QCOMPARE(XmlDe(QStringLiteral("COT-12-2019.vqz")), primeira);

        // Typing a CNPJ changes the answer's name, so this save writes
        // "COT-12-2019-11111111000111.vqz" and the shorter earlier file disappears.
        Responder(1, 2, QStringLiteral("11.111.111/0001-11"));
        QVERIFY(Exportar(driver));
        QCOMPARE(Arquivos(), QStringList{QStringLiteral("COT-12-2019-11111111000111.vqz")});
        QVERIFY(TemporariaVazia());
    }

    // A received file that already bears the answer's name is rewritten in
    // place; so is an answer whose number holds a dot (its name differs from
    // the file's but the file written is the same).
    void reescritaNoLugar_data()
    {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("nome");
        QTest::newRow("mesmo nome") << "12/2019" << "COT-12-2019";
        // A number with a dot yields the file "COT-1.vqz", the same name under which the received
        // file was stored.
        QTest::newRow("número com ponto") << "1.2019" << "COT-1";
    }
    void reescritaNoLugar()
    {
        QFETCH(QString, numero);
        QFETCH(QString, nome);
        const QString arquivo = nome + QStringLiteral(".vqz");
        // The received file is written under the exact name the answer will take, so import and
        // export use one path.
        Gravar(arquivo, Vqz(Licitacao(numero)));
        TExpImpCotacao driver;
        QVERIFY(Importar(driver, nome));
        Responder(1, 7.5);
        QVERIFY(Exportar(driver));
        QCOMPARE(Arquivos(), QStringList{arquivo});
        // The price read back proves the file was rewritten, not left as received.
        QCOMPARE((*LerResposta(arquivo)->Itens)[0].ValorCotado, 7.5);
    }

    // A file chosen as "X.VQZ" is the one read (not "X.vqz", another file on
    // this file system); the answer takes the usual name and extension and
    // replaces it.
    void extensaoEmMaiusculas_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("extensao");
        QTest::newRow("outro nome") << "X" << ".VQZ";
        QTest::newRow("nome da resposta") << "COT-12-2019" << ".VQZ";
        QTest::newRow("caixa mista") << "COT-12-2019" << ".Vqz";
    }
    void extensaoEmMaiusculas()
    {
        QFETCH(QString, nome);
        QFETCH(QString, extensao);
        // Two files differing only in the case of the extension. They are separate files here,
        // since the comparison at the end lists both.
        Gravar(nome + extensao, Vqz(Licitacao("12/2019")));
        Gravar(nome + QStringLiteral(".vqz"), Vqz(Pesquisa(9)));
        TExpImpCotacao driver;
        TTabelas& t = *FTabelas;
        QVERIFY(driver.Importar(nome, FDiretorio, FDiretorioTemp, t.mmDados, t.mmGrupos, t.mmItens, t.mmCotas,
                                extensao));
        // "12/2019" shows the upper-case file was read; the lower-case one holds Pesquisa(9).
        QCOMPARE(driver.Cotacao.NumeroAlfa, QStringLiteral("12/2019"));
        Responder(1, 2.5);

        QVERIFY(Exportar(driver));
        QCOMPARE(driver.NomeArquivo, QStringLiteral("COT-12-2019"));
        // Whatever extension was read, the answer is written with ".vqz".
        QCOMPARE(driver.ExtensaoArquivo, QStringLiteral(".vqz"));
        QVERIFY(!Arquivos().contains(nome + extensao));
        QVERIFY(Arquivos().contains(QStringLiteral("COT-12-2019.vqz")));
        QCOMPARE((*LerResposta(QStringLiteral("COT-12-2019.vqz"))->Itens)[0].ValorCotado, 2.5);
        QCOMPARE(teste::ErroVqzEstrito(FDiretorio + QStringLiteral("COT-12-2019.vqz")), QString());
        // When the chosen name already equals the answer's, the lower-case file is the answer
        // itself and has been overwritten. Only in the "X" row does a second, untouched file
        // remain.
        if (nome != u"COT-12-2019")  // the other file of the same name is left alone
            QCOMPARE(Arquivos(), (QStringList{QStringLiteral("COT-12-2019.vqz"), nome + QStringLiteral(".vqz")}));
        QVERIFY(TemporariaVazia());
    }

    // A named pipe, a socket or a folder under the name read is as no file:
    // refused at once, with the message of a missing file.
    void arquivoNaoRegular_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::newRow("pipe nomeado") << "fifo";
        QTest::newRow("socket") << "socket";
        QTest::newRow("pasta") << "pasta";
    }
    void arquivoNaoRegular()
    {
        QFETCH(QString, tipo);
        const QString caminho = FDiretorio + QStringLiteral("recebido.vqz");
        // Each row puts a different non-regular entry at the path the import will open.
        if (tipo == u"fifo")
            QVERIFY(teste::CriarFifo(caminho));
        else if (tipo == u"socket")
            QVERIFY(teste::CriarSocket(caminho));
        else
            QVERIFY(QDir().mkdir(caminho));
        const teste::TDesbloqueioFifo desbloqueio(caminho);
        // The scripted presenter is given one mrOk answer for the single warning the import is
        // expected to show.
        TApresentadorRoteirizado apresentador;
        apresentador.Responder(mrOk);
        TExpImpCotacao driver;
        bool resultado = true;
        // The refusal comes back as false, not as an exception.
        QCOMPARE(Falha([&] { resultado = Importar(driver, QStringLiteral("recebido")); }), QStringLiteral("<nada>"));
        QVERIFY(!resultado);
        // The log stops right after opening, with the same error line as the "sem arquivo" row of
        // importacoesQueFalham.
        QCOMPARE(ImpExpLog().Linhas,
                 (QStringList{"Abrindo arquivo...", Erro("Não foi possível carregar o arquivo VQZ.")}));
        QCOMPARE(apresentador.Mensagens().size(), 1);
        ConferirAviso(apresentador.Mensagens().first(), MensagemImportacao, QString());
    }

    // Copies a save left behind when it was cut short ("COT-….vqz.XXXXXX",
    // untouched for over an hour) go when the folder is read from or saved
    // to; a fresh one (maybe a save in progress) and other names stay.
    void copiasAbandonadas()
    {
        // Two hours back, beyond the hour after which a leftover copy counts as abandoned.
        const QDateTime antiga = QDateTime::currentDateTime().addSecs(-2 * 60 * 60);
        // Writes a small file and then sets its modification time. Gravar closes its file before
        // this reopens it, so the write cannot overwrite the time afterwards.
        const auto copia = [&](const QString& nome, const QDateTime& quando) {
            Gravar(nome, QByteArray("cópia"));
            QFile arquivo(FDiretorio + nome);
            QVERIFY(arquivo.open(QIODevice::ReadWrite));
            QVERIFY(arquivo.setFileTime(quando, QFileDevice::FileModificationTime));
        };
        // Each of these differs from the removed copies in one way: a five-character suffix, the
        // ".bak" suffix, a fresh time, a name not starting with "COT-", or an upper-case
        // extension.
        const QStringList ficam = {"COT-12-2019.vqz.AbC12", "COT-12-2019.vqz.bak", "COT-7.vqz.q1W2e3",
                                   "outro.vqz.AbC123", "COT-12-2019.VQZ.AbC123"};
        for (const QString& nome : ficam)
            copia(nome, nome == u"COT-7.vqz.q1W2e3" ? QDateTime::currentDateTime() : antiga);
        // These two old copies fit the pattern and must be gone after the import. A suffix of six
        // letters and digits is accepted, as is a name with a CNPJ in it.
        copia(QStringLiteral("COT-12-2019.vqz.AbC123"), antiga);
        copia(QStringLiteral("COT-PESQ-3-11111111000111.vqz.zz9ZZ9"), antiga);
        Gravar(QStringLiteral("recebido.vqz"), Vqz(Licitacao("12/2019")));

        TExpImpCotacao driver;
        QVERIFY(Importar(driver, QStringLiteral("recebido")));
        // After import, the files listed plus the received file are all that remain, sorted to
        // match Arquivos.
        QStringList esperados = ficam + QStringList{QStringLiteral("recebido.vqz")};
        esperados.sort();
        QCOMPARE(Arquivos(), esperados);

        // Created after the import, so only the export's cleanup can remove it.
        copia(QStringLiteral("COT-1.vqz.XyZ789"), antiga);
        QVERIFY(Exportar(driver));
        // The export replaces the received file with the answer and deletes "COT-1.vqz.XyZ789";
        // the others stay.
        esperados.removeOne(QStringLiteral("recebido.vqz"));
        esperados << QStringLiteral("COT-12-2019.vqz");
        esperados.sort();
        QCOMPARE(Arquivos(), esperados);
        QCOMPARE(teste::ErroVqzEstrito(FDiretorio + QStringLiteral("COT-12-2019.vqz")), QString());
    }

    // The file chosen is the one read, dots in its name and all.
    void nomeComPonto()
    {
        // "a.vqz" holds a different quotation, so the number checked at the NumeroAlfa assertion
        // shows which file was read.
        Gravar(QStringLiteral("a.b.vqz"), Vqz(Licitacao("5/2020")));
        Gravar(QStringLiteral("a.vqz"), Vqz(Pesquisa(9)));
        TExpImpCotacao driver;
        QVERIFY(Importar(driver, QStringLiteral("a.b")));
        QCOMPARE(driver.NomeArquivo, QStringLiteral("a.b"));
        QCOMPARE(driver.Cotacao.NumeroAlfa, QStringLiteral("5/2020"));
        QVERIFY(Exportar(driver));
        // The received "a.b.vqz" is replaced by the answer, and "a.vqz" is left alone.
        QCOMPARE(Arquivos(), (QStringList{QStringLiteral("COT-5-2020.vqz"), QStringLiteral("a.vqz")}));
    }

    void importacoesQueFalham_data()
    {
        QTest::addColumn<bool>("existe");
        QTest::addColumn<QByteArray>("conteudo");
        QTest::addColumn<QString>("detalhes");  // %1 the .vqz; empty: no error
        QTest::addColumn<QStringList>("log");

        const QByteArray xml = Licitacao("12/2019");
        QByteArray resumoErrado = Vqz(xml);
        // Flipping bits of one byte of the packed data gives a file with valid framing but wrong
        // content.
        resumoErrado[20] = char(resumoErrado[20] ^ 0x5A);
        // The shared start of the log for rows that fail after validation passed.
        const QStringList validado = LogAbertura + QStringList{"Arquivo validado com sucesso.",
                                                               "Carregando dados do arquivo..."};
        const QStringList tabelas = {"Itens carregados com sucesso.", "Dados carregados com sucesso.",
                                     "Carregando dados da cotação.",
                                     "Importando propostas dos itens para a tabela de memória"};
        QString itens = ItensLicitacao;
        // 40000 is outside the 16-bit range of the Item field, as the expected message shows
        // (-32768 to 32767).
        itens.replace(QStringLiteral("<itemcodigo>2</itemcodigo>"), QStringLiteral("<itemcodigo>40000</itemcodigo>"));

        // With no file, the failure comes as a false return. The empty details make the test
        // expect no exception.
        QTest::newRow("sem arquivo") << false << QByteArray() << ""
                                     << QStringList{"Abrindo arquivo...", Erro("Não foi possível carregar o arquivo VQZ.")};
        // A foreign header fails before "Arquivo aberto com sucesso." is logged.
        QTest::newRow("número mágico") << true << QByteArray("PK\x03\x04 isto não é um arquivo de cotação")
                                       << "Arquivo %1 inválido." << QStringList{"Abrindo arquivo..."};
        // The message shows both versions: the file's 02.00.01.0000 against the program's
        // 02.00.00.0000.
        QTest::newRow("versão") << true << CompactarBytes(TVersao{2, 0, 1, 0}, xml)
                                << "Versão 02.00.01.0000 do arquivo inválida para esta versão 02.00.00.0000."
                                << QStringList{"Abrindo arquivo..."};
        // Read in memory: the digest mismatch names the .vqz itself.
        QTest::newRow("resumo") << true << resumoErrado << "Arquivo %1 inválido." << QStringList{"Abrindo arquivo..."};
        // The expected text ends at the colon; the parser's own message follows it, which the test
        // allows by using startsWith.
        QTest::newRow("XML malformado") << true << Vqz("<dados><cotacao>") << "O arquivo não é um XML válido: "
                                        << LogAbertura + QStringList{Erro("Arquivo inválido.")};
        QTest::newRow("raiz errada") << true << Vqz("<?xml version=\"1.0\"?><outro><cotacao/></outro>")
                                     << "O arquivo não contém uma cotação: falta o elemento \"dados\"."
                                     << LogAbertura + QStringList{Erro("Arquivo inválido.")};
        QTest::newRow("dados sem cotação") << true << Vqz("<?xml version=\"1.0\"?><dados/>")
                                           << "O elemento \"cotacao\" não foi encontrado no arquivo."
                                           << validado + QStringList{Erro("Erro ao carregar os dados do XML.")};
        // A "Gi" tender without lists logs errors but throws nothing. Loading then goes on to
        // "Dados da licitação carregados com sucesso." and still returns false.
        QTest::newRow("Gi sem lotes")
            << true << Vqz(Licitacao("12/2019", "Gi", QString())) << ""
            << validado
                   + QStringList{"Carregando grupos de itens...", Erro("Erro ao carregar os grupos de itens."),
                                 "Dados carregados com sucesso.", "Carregando dados da cotação.",
                                 Erro("Não existe grupos para inserir na tabela de memória."),
                                 "Dados da licitação carregados com sucesso."};
        QTest::newRow("item grande")
            << true << Vqz(Licitacao("12/2019", "Pi", itens))
            << "'40000' não é um valor válido para o campo 'Item'. A faixa permitida é de -32768 a 32767."
            << validado + QStringList{"Carregando itens do arquivo..."} + tabelas
                   + QStringList{Erro("Erro ao importar as propostas dos itens para a tabela de memória."),
                                 Erro("Erro ao inserir as informações na tabela de memória."),
                                 Erro("Erro ao carregar os dados da cotação.")};
    }
    void importacoesQueFalham()
    {
        QFETCH(bool, existe);
        QFETCH(QByteArray, conteudo);
        QFETCH(QString, detalhes);
        QFETCH(QStringList, log);
        if (existe)
            Gravar(QStringLiteral("recebido.vqz"), conteudo);
        // The folder is snapshotted before the import so the end can prove a failed import created
        // or deleted nothing.
        const QStringList antes = Arquivos();
        TApresentadorRoteirizado apresentador;
        apresentador.Responder(mrOk);
        TExpImpCotacao driver;
        bool resultado = true;
        const QString falha = Falha([&] { resultado = Importar(driver, QStringLiteral("recebido")); });

        QCOMPARE(ImpExpLog().Linhas, log);
        QCOMPARE(apresentador.Mensagens().size(), 1);
        const TMensagem& m = apresentador.Mensagens().first();
        if (detalhes.isEmpty()) {
            QCOMPARE(falha, QStringLiteral("<nada>"));
            QVERIFY(!resultado);
            ConferirAviso(m, MensagemImportacao, QString());
        } else {
            // %1 stands for the full path of the received file, as it appears in the messages.
            const QString esperado =
                QString(detalhes).replace(QStringLiteral("%1"), FDiretorio + QStringLiteral("recebido.vqz"));
            // startsWith rather than equality, since some messages go on after the expected text.
            // The whole message must still reach the warning's details.
            QVERIFY2(falha.startsWith(esperado), qPrintable(falha));
            ConferirAviso(m, MensagemImportacao, falha);
        }
        QVERIFY(TemporariaVazia());
        QCOMPARE(Arquivos(), antes);
    }

    // Packing returns false when the folder is gone: the export message,
    // nothing deleted, the name kept.
    void pastaDaRespostaAusente()
    {
        Gravar(QStringLiteral("recebido.vqz"), Vqz(Licitacao("12/2019")));
        TExpImpCotacao driver;
        QVERIFY(Importar(driver, QStringLiteral("recebido")));
        TApresentadorRoteirizado apresentador;
        apresentador.Responder(mrOk);
        // The export's log, its warning and the kept name all show that the packing step reported
        // the missing folder by returning false.
        QVERIFY(!Exportar(driver, FDiretorio + QStringLiteral("sumiu/")));
        QCOMPARE(apresentador.Mensagens().size(), 1);
        ConferirAviso(apresentador.Mensagens().first(), MensagemExportacao, QString());
        // The slice starting at "Comprimindo arquivo..." holds the error line followed by the
        // cleanup lines.
        QCOMPARE(ImpExpLog().Linhas.mid(ImpExpLog().Linhas.indexOf("Comprimindo arquivo...")),
                 (QStringList{"Comprimindo arquivo...", Erro("Problemas ao tentar comprimir o arquivo."),
                              "Arquivo temporário deletado.", "Arquivo VQZ salvo com sucesso."}));
        QCOMPARE(driver.NomeArquivo, QStringLiteral("recebido"));
        QCOMPARE(Arquivos(), QStringList{QStringLiteral("recebido.vqz")});
        QVERIFY(TemporariaVazia());
    }

    // Packing that fails with an error keeps the previous file and name.
    void empacotamentoComErro()
    {
        Gravar(QStringLiteral("recebido.vqz"), Vqz(Licitacao("12/2019")));
        TExpImpCotacao driver;
        QVERIFY(Importar(driver, QStringLiteral("recebido")));
        const QByteArray recebido = XmlDe(QStringLiteral("recebido.vqz"));
        // A folder at the answer's path makes writing the .vqz throw. Arquivos does not list
        // folders, so it does not appear in the later comparisons.
        QVERIFY(QDir(FDiretorio).mkdir(QStringLiteral("COT-12-2019.vqz")));
        Responder(1, 4);
        TApresentadorRoteirizado apresentador;
        apresentador.Responder(mrOk);
        // The thrown message names the path that could not be written, and the same text becomes
        // the warning's details.
        const QString falha = Falha([&] { Exportar(driver); });
        QVERIFY2(falha.contains(QStringLiteral("COT-12-2019.vqz")), qPrintable(falha));
        QCOMPARE(apresentador.Mensagens().size(), 1);
        ConferirAviso(apresentador.Mensagens().first(), MensagemExportacaoDados, falha);
        QCOMPARE(ImpExpLog().Linhas.mid(ImpExpLog().Linhas.indexOf("Comprimindo arquivo...")),
                 (QStringList{"Comprimindo arquivo...", "Arquivo temporário deletado.",
                              Erro("Erro ao salvar o arquivo VQZ.")}));
        // A failed save keeps the received name and file; only a successful save switches to the
        // answer.
        QCOMPARE(driver.NomeArquivo, QStringLiteral("recebido"));
        QCOMPARE(Arquivos(), QStringList{QStringLiteral("recebido.vqz")});
        QCOMPARE(XmlDe(QStringLiteral("recebido.vqz")), recebido);
        QVERIFY(TemporariaVazia());
    }

    // The temporary XML file cannot be written (its name is taken by a
    // folder): the packing written beside it is dropped, the previous file
    // and name stay, and the log ends as when the temporary file fails first.
    void temporarioComErro()
    {
        Gravar(QStringLiteral("recebido.vqz"), Vqz(Licitacao("12/2019")));
        TExpImpCotacao driver;
        QVERIFY(Importar(driver, QStringLiteral("recebido")));
        const QByteArray recebido = XmlDe(QStringLiteral("recebido.vqz"));
        // A folder named like the answer, without extension, in the scratch folder blocks the
        // temporary XML file.
        QVERIFY(QDir(FDiretorioTemp).mkdir(QStringLiteral("COT-12-2019")));
        Responder(1, 4);
        TApresentadorRoteirizado apresentador;
        apresentador.Responder(mrOk);
        const QString falha = Falha([&] { Exportar(driver); });
        QVERIFY2(falha.contains(QStringLiteral("COT-12-2019")), qPrintable(falha));
        QCOMPARE(apresentador.Mensagens().size(), 1);
        ConferirAviso(apresentador.Mensagens().first(), MensagemExportacaoDados, falha);
        // The log stops at the temporary file; no compression lines appear.
        QCOMPARE(ImpExpLog().Linhas.mid(ImpExpLog().Linhas.indexOf("Salvando arquivo VQZ.")),
                 (QStringList{"Salvando arquivo VQZ.", "Salvando arquivo temporário.",
                              Erro("Erro ao salvar o arquivo VQZ.")}));
        QCOMPARE(driver.NomeArquivo, QStringLiteral("recebido"));
        QCOMPARE(Arquivos(), QStringList{QStringLiteral("recebido.vqz")});
        QCOMPARE(XmlDe(QStringLiteral("recebido.vqz")), recebido);
        // The blocking folder is removed here so the emptiness check concerns only what the driver
        // left.
        QVERIFY(QDir(FDiretorioTemp).rmdir(QStringLiteral("COT-12-2019")));
        QVERIFY(TemporariaVazia());
    }

    // An error while copying the answers back ends the save before any file
    // is written; a silent cancellation shows nothing. A repeated item makes
    // the copy walk the rows, where a hook can fail.
    void falhaAoCopiarRespostas_data()
    {
        QTest::addColumn<bool>("silenciosa");
        QTest::newRow("erro") << false;
        QTest::newRow("cancelamento") << true;
    }
    void falhaAoCopiarRespostas()
    {
        QFETCH(bool, silenciosa);
        // Adds a third item repeating code 1 and material 10. Per the test's comment, this makes
        // the copy walk the rows and so fire the AfterScroll hook.
        const QString repetido = QString(ItensLicitacao).replace(
            QStringLiteral("</itens>"), QStringLiteral("<item><itemcodigo>1</itemcodigo><matservidigo>10</matservidigo>"
                                                       "<itemtratamento>1</itemtratamento></item></itens>"));
        Gravar(QStringLiteral("recebido.vqz"), Vqz(Licitacao("12/2019", QStringLiteral("Pi"), repetido)));
        TExpImpCotacao driver;
        QVERIFY(Importar(driver, QStringLiteral("recebido")));
        // The silent row calls Abort, which the test expects to surface as EAbort; the other row
        // throws an EErro whose message must reach the warning.
        FTabelas->mmItens.SetEvent(TEventoTabela::AfterScroll, [silenciosa](TMemoryTable&) {
            if (silenciosa)
                Abort();
            throw EErro(QStringLiteral("falha simulada"));
        });
        TApresentadorRoteirizado apresentador;
        // The presenter is scripted only when a warning is expected. The silent row must show
        // nothing at all.
        if (!silenciosa)
            apresentador.Responder(mrOk);
        bool cancelada = false;
        QString falha;
        try {
            Exportar(driver);
        } catch (const EAbort&) {
            cancelada = true;
        } catch (const EErro& e) {
            falha = e.Mensagem();
        }
        QCOMPARE(cancelada, silenciosa);
        // Both rows end the log at the same error line, before any XML, temporary or .vqz step.
        QCOMPARE(ImpExpLog().Linhas.last(),
                 Erro(QStringLiteral("Ao atualizar os dados da licitação da tabela em memória para os objetos.")));
        if (silenciosa) {
            QVERIFY(apresentador.Mensagens().isEmpty());
        } else {
            QCOMPARE(falha, QStringLiteral("falha simulada"));
            QCOMPARE(apresentador.Mensagens().size(), 1);
            ConferirAviso(apresentador.Mensagens().first(), MensagemExportacaoDados, falha);
        }
        // Nothing was written, so the received file remains the only one.
        QCOMPARE(Arquivos(), QStringList{QStringLiteral("recebido.vqz")});
        QVERIFY(TemporariaVazia());
    }

    // Without a folder of its own the driver saves through the program's
    // private temporary folder, outside the program's folder, and leaves
    // nothing in it but its lock.
    void pastaTemporariaPropria()
    {
        const QString pasta = PastaTemporariaCotacao();
        // A second call gives the same path, so the folder is fixed for the run.
        QCOMPARE(PastaTemporariaCotacao(), pasta);
        QVERIFY(pasta.endsWith(u'/'));
        QVERIFY(QFileInfo(pasta).isDir());
        QVERIFY(pasta.startsWith(QDir::tempPath()));
        // The folder must be under the system temporary path and not inside the program's own
        // folder.
        QVERIFY(!pasta.startsWith(QCoreApplication::applicationDirPath() + u'/'));

        Gravar(QStringLiteral("recebido.vqz"), Vqz(Licitacao("12/2019")));
        TExpImpCotacao driver;
        TTabelas& t = *FTabelas;
        // An empty scratch folder argument makes the driver use PastaTemporariaCotacao, which the
        // check on its entries at the end confirms.
        QVERIFY(driver.Importar(QStringLiteral("recebido"), FDiretorio, QString(), t.mmDados, t.mmGrupos, t.mmItens,
                                t.mmCotas));
        QVERIFY(driver.Exportar(FDiretorio, QString(), t.mmDados, t.mmItens, t.mmGrupos));
        QCOMPARE(Arquivos(), QStringList{QStringLiteral("COT-12-2019.vqz")});
        // After import and export, that folder holds only the lock named by
        // NomeBloqueioPastaTemporaria.
        QCOMPARE(QDir(pasta).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{NomeBloqueioPastaTemporaria()});
    }
};

TARVENA_TEST_MAIN(TstDriver)
#include "tst_driver.moc"
