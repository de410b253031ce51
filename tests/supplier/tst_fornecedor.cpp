/*
 * Tests the supplier file routines: saving the one supplier record of mmForneced to
 * fornecedor.config, loading it back, deleting it, finding where it lives and masking CEP values.
 * Before each test, init exports a fresh temporary folder as TEMP, so CaminhoArquivoFornecedor
 * resolves inside it, and builds a new TTabelasCotacao with the supplier table open. cleanup tears
 * both down and unsets TEMP. Round trips load into a second TTabelasCotacao, so the values read
 * back cannot come from the table that saved them. Helpers fill and read the table as string lists
 * in CamposArquivoFornecedor order, which are compared with raw file bytes.
 */
#include "app/uTabelasCotacao.h"
#include "supplier/uArquivoFornecedor.h"
#include "support/TesteComum.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <csignal>
#include <memory>
#include <sys/resource.h>

namespace {

// Fifteen distinct values in the file's line order, with accents.
QStringList ValoresCompletos()
{
    return {QStringLiteral("Comércio de Papéis Ação Ltda"), QStringLiteral("Papelaria São João"),
            QStringLiteral("12.345.678/0001-95"), QStringLiteral("Rua Marechal Deodoro, 1.500 - Conjunto 3"),
            QStringLiteral("Curitiba"), QStringLiteral("Paraná"), QStringLiteral("80.010-000"),
            QStringLiteral("vendas@papelaria.com.br"), QStringLiteral("(41) 3333-4444"),
            QStringLiteral("(41) 3333-4445"), QStringLiteral("Banco do Brasil"), QStringLiteral("1234-5"),
            QStringLiteral("98765-4"), QStringLiteral("José Antônio"), QStringLiteral("(41) 99999-8888")};
}

// Returns the marker "<sem arquivo>" when the file cannot be opened, so a missing file never
// compares equal to empty expected bytes.
QByteArray LerBytes(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return "<sem arquivo>";
    return f.readAll();
}

// A failed QVERIFY or QCOMPARE returns only from this helper, and the calling test goes on.
void GravarBytes(const QString& caminho, const QByteArray& bytes)
{
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Reads fields in CamposArquivoFornecedor order, the file's line order, so index i lines up with
// ValoresCompletos index i.
QStringList ValoresDaTabela(const TMemoryTable& t)
{
    QStringList valores;
    for (const QString& nome : CamposArquivoFornecedor())
        valores << t.FieldByName(nome).AsString();
    return valores;
}

// Edits the current record, writes value i into the i-th file field, then posts. valores must not
// be longer than the field list.
void Preencher(TMemoryTable& t, const QStringList& valores)
{
    t.Edit();
    for (int i = 0; i < valores.size(); ++i)
        t.FieldByName(CamposArquivoFornecedor().at(i)).SetAsString(valores.at(i));
    t.Post();
}

// One empty string per file line. It is the expected empty record and the base for rows that are
// only partly filled.
QStringList Vazios()
{
    return QStringList(QuantidadeLinhasFornecedor, QString());
}

} // namespace

class TstFornecedor : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> FTemp;
    std::unique_ptr<TTabelasCotacao> FTabelas;
    QString FCaminho;

    // Shorthand for the supplier table of the current test's tables.
    TMemoryTable& Forneced() { return FTabelas->mmForneced; }

private Q_SLOTS:
    // Qt test mode points QStandardPaths writable locations at a test-only folder, so
    // localDoArquivo never touches real user data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        FTemp = std::make_unique<QTemporaryDir>();
        QVERIFY(FTemp->isValid());
        // With TEMP set, the routines put fornecedor.config in this folder, which idaEVolta checks
        // against FCaminho.
        qputenv("TEMP", FTemp->path().toLocal8Bit());
        FCaminho = FTemp->path() + QStringLiteral("/fornecedor.config");
        FTabelas = std::make_unique<TTabelasCotacao>();
        Forneced().Open();
    }

    void cleanup()
    {
        // The tables are released before the folder is deleted. TEMP is unset so each test starts
        // from a known environment.
        FTabelas.reset();
        FTemp.reset();
        qunsetenv("TEMP");
    }

    // The file of a full record: the fields in the file's order (which is not
    // the table's), UTF-8, CR LF after each line; read back unchanged.
    void idaEVolta()
    {
        QCOMPARE(CaminhoArquivoFornecedor(), FCaminho);
        Preencher(Forneced(), ValoresCompletos());
        QVERIFY(SalvarArquivoFornecedor(Forneced()));

        // Fifteen values, each followed by CR LF, encoded as UTF-8, so the accented letters take
        // several bytes.
        const QByteArray esperado = (ValoresCompletos().join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
        QCOMPARE(LerBytes(FCaminho), esperado);
        QVERIFY(!esperado.contains("José Antônio\r\n(41) 3333"));  // representative is line 14, not 11

        TTabelasCotacao outra;
        outra.mmForneced.Open();
        CarregarFornecedor(outra.mmForneced);
        QCOMPARE(outra.mmForneced.RecordCount(), 1);
        // After loading, the table is back in browse state and not left in edit.
        QCOMPARE(outra.mmForneced.State(), TEstadoTabela::Navegacao);
        QCOMPARE(ValoresDaTabela(outra.mmForneced), ValoresCompletos());
        QCOMPARE(outra.mmForneced.FieldByName(QStringLiteral("FORBANCO")).AsString(), QStringLiteral("Banco do Brasil"));
        QCOMPARE(outra.mmForneced.FieldByName(QStringLiteral("FORREPRESENTANTE")).AsString(),
                 QStringLiteral("José Antônio"));
    }

    // Saving replaces the old file entirely; saving an empty record (or no
    // record) writes fifteen empty lines, which load as an empty record.
    void salvarVazio_data()
    {
        QTest::addColumn<bool>("comRegistro");
        QTest::newRow("registro vazio") << true;
        QTest::newRow("sem registro") << false;
    }
    void salvarVazio()
    {
        QFETCH(bool, comRegistro);
        // Old content of 5000 bytes is far longer than the 30 bytes of output, so an exact match
        // proves the file was replaced, not overwritten in place.
        GravarBytes(FCaminho, QByteArray(5000, 'x'));
        if (comRegistro)
            Preencher(Forneced(), Vazios());
        QVERIFY(SalvarArquivoFornecedor(Forneced()));
        // Fifteen empty lines, each ended by CR LF: 30 bytes.
        QCOMPARE(LerBytes(FCaminho), QByteArray("\r\n").repeated(15));

        TTabelasCotacao outra;
        outra.mmForneced.Open();
        CarregarFornecedor(outra.mmForneced);
        // Even an all-empty file loads as one record, unlike a missing file.
        QCOMPARE(outra.mmForneced.RecordCount(), 1);
        QCOMPARE(ValoresDaTabela(outra.mmForneced), Vazios());
    }

    void leitura_data()
    {
        QTest::addColumn<QByteArray>("conteudo");
        QTest::addColumn<QStringList>("esperado");

        const QStringList todos = ValoresCompletos();
        // primeiros(n) keeps the first n full values and leaves the rest empty. For example,
        // primeiros(3) gives three values and twelve blanks.
        auto primeiros = [&](int n) {
            QStringList v = Vazios();
            for (int i = 0; i < n; ++i)
                v[i] = todos.at(i);
            return v;
        };
        // junta(n, fim) writes the first n values in UTF-8, each followed by the terminator fim.
        auto junta = [&](int n, const QByteArray& fim) {
            QByteArray b;
            for (int i = 0; i < n; ++i)
                b += todos.at(i).toUtf8() + fim;
            return b;
        };

        QTest::newRow("arquivo sem linhas") << QByteArray() << Vazios();
        QTest::newRow("três linhas") << junta(3, "\r\n") << primeiros(3);
        // chopped(2) drops the final CR LF, so the fourth line has no terminator but is still
        // read.
        QTest::newRow("última sem fim de linha") << junta(4, "\r\n").chopped(2) << primeiros(4);
        QTest::newRow("só LF") << junta(15, "\n") << todos;
        QTest::newRow("só CR") << junta(15, "\r") << todos;
        QTest::newRow("linhas a mais ignoradas")
            << junta(15, "\r\n") + "linha 16\r\nlinha 17\r\n" << todos;
        // The byte-order mark must be skipped and must not become part of the first value.
        QTest::newRow("marca UTF-8") << "\xEF\xBB\xBF" + junta(2, "\r\n") << primeiros(2);

        QStringList vazias = Vazios();
        vazias[0] = QStringLiteral("A");
        vazias[3] = QStringLiteral("D");
        // LF, CR LF and CR each end one line, giving the lines A, empty, empty and D. So only
        // indexes 0 and 3 hold text.
        QTest::newRow("linhas vazias no meio, fins misturados") << QByteArray("A\n\r\n\rD\r\n") << vazias;

        // Written on Windows: code page 1252, not valid UTF-8.
        QStringList latino = Vazios();
        latino[0] = QStringLiteral("Comércio Ação – Ltda");
        latino[1] = QStringLiteral("Preço € “ok”");
        latino[4] = QStringLiteral("São Paulo");
        // The file is not valid UTF-8, so the loader has to pick another encoding. Its two empty
        // lines keep São Paulo on the fifth field.
        QTest::newRow("Windows Latin-1")
            << QByteArray("Com\xE9rcio A\xE7\xE3o \x96 Ltda\r\nPre\xE7o \x80 \x93ok\x94\r\n\r\n\r\nS\xE3o Paulo\r\n")
            << latino;

        // Bytes that only look like UTF-8 in a line past the fifteenth do not
        // decide the encoding.
        QByteArray mistura = junta(15, "\r\n") + "caf\xE9\r\n";
        QTest::newRow("linha ignorada não decide") << mistura << todos;
    }
    void leitura()
    {
        QFETCH(QByteArray, conteudo);
        QFETCH(QStringList, esperado);
        // Raw bytes go straight to disk, then load into the test's own table, which must hold
        // exactly one record in browse state.
        GravarBytes(FCaminho, conteudo);
        CarregarFornecedor(Forneced());
        QCOMPARE(Forneced().RecordCount(), 1);
        QCOMPARE(Forneced().State(), TEstadoTabela::Navegacao);
        QCOMPARE(ValoresDaTabela(Forneced()), esperado);
    }

    // A field longer than its size is cut by the table (CEP: 10).
    void linhaLongaCortada()
    {
        // The seventh line maps to FORCEP. Its 13 characters are cut to the field's 10, leaving
        // "80.010-000".
        GravarBytes(FCaminho, "A\r\nB\r\nC\r\nD\r\nE\r\nF\r\n80.010-000123\r\n");
        CarregarFornecedor(Forneced());
        QCOMPARE(Forneced().FieldByName(QStringLiteral("FORCEP")).AsString(), QStringLiteral("80.010-000"));
    }

    void arquivoAusente()
    {
        // init never creates the file, so this checks the load path for a file that does not
        // exist.
        QVERIFY(!QFile::exists(FCaminho));
        CarregarFornecedor(Forneced());
        // A missing file adds no blank record, unlike an empty file.
        QVERIFY(Forneced().IsEmpty());
        QCOMPARE(Forneced().State(), TEstadoTabela::Navegacao);
    }

    // A line break typed or pasted inside a field must not shift the lines
    // after it: it is written as a blank.
    void quebraDeLinhaNoCampo()
    {
        QStringList valores = ValoresCompletos();
        // The address holds all three break forms: CR LF, lone LF and lone CR.
        valores[3] = QStringLiteral("Rua A, 10\r\nBloco B\nSala 3\rFundos");
        valores[0] = QStringLiteral("\nEmpresa\n");
        Preencher(Forneced(), valores);
        QVERIFY(SalvarArquivoFornecedor(Forneced()));
        // Both counts are 15, so every LF in the file belongs to a line terminator and no break
        // from a field survives.
        QCOMPARE(LerBytes(FCaminho).count("\r\n"), 15);
        QCOMPARE(LerBytes(FCaminho).count('\n'), 15);

        TTabelasCotacao outra;
        outra.mmForneced.Open();
        CarregarFornecedor(outra.mmForneced);
        QStringList esperado = ValoresCompletos();
        // Each break becomes one space, with CR LF counted as one break: "10\r\nBloco" turns into
        // "10 Bloco".
        esperado[3] = QStringLiteral("Rua A, 10 Bloco B Sala 3 Fundos");
        // The leading and trailing LF each become a space, and the spaces are kept, not trimmed.
        esperado[0] = QStringLiteral(" Empresa ");
        QCOMPARE(ValoresDaTabela(outra.mmForneced), esperado);
    }

    // TEMP names the folder; without it (unset or empty) the file lives in
    // the user's application data folder, created when first saved.
    void localDoArquivo_data()
    {
        QTest::addColumn<bool>("definida");
        QTest::newRow("TEMP ausente") << false;
        QTest::newRow("TEMP vazia") << true;
    }
    void localDoArquivo()
    {
        QFETCH(bool, definida);
        // An empty TEMP must behave like an absent one.
        if (definida)
            qputenv("TEMP", "");
        else
            qunsetenv("TEMP");
        const QString pasta = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QVERIFY(!pasta.isEmpty());
        // The folder is removed first, so the save has to create it.
        QDir(pasta).removeRecursively();
        QCOMPARE(CaminhoArquivoFornecedor(), pasta + QStringLiteral("/fornecedor.config"));

        Preencher(Forneced(), ValoresCompletos());
        QVERIFY(SalvarArquivoFornecedor(Forneced()));
        QVERIFY(QFile::exists(pasta + QStringLiteral("/fornecedor.config")));
        // The temporary-folder path must stay unused once TEMP no longer names it.
        QVERIFY(!QFile::exists(FCaminho));

        TTabelasCotacao outra;
        outra.mmForneced.Open();
        CarregarFornecedor(outra.mmForneced);
        QCOMPARE(ValoresDaTabela(outra.mmForneced), ValoresCompletos());
        // Deleting resolves the same application-data path that the save used.
        ApagarArquivoFornecedor();
        QVERIFY(!QFile::exists(pasta + QStringLiteral("/fornecedor.config")));
        QDir(pasta).removeRecursively();
    }

    // A folder that cannot hold the file: the save fails and says so.
    void pastaInvalida()
    {
        // A regular file stands where TEMP names a folder, so fornecedor.config cannot be created
        // under it.
        const QString arquivoComum = FTemp->path() + QStringLiteral("/nao-e-pasta");
        GravarBytes(arquivoComum, "x");
        qputenv("TEMP", arquivoComum.toLocal8Bit());
        Preencher(Forneced(), ValoresCompletos());
        QVERIFY(!SalvarArquivoFornecedor(Forneced()));
        // The failed save left the plain file's content untouched.
        QCOMPARE(LerBytes(arquivoComum), QByteArray("x"));
        CarregarFornecedor(Forneced());  // nothing to read: the record stays
        QCOMPARE(ValoresDaTabela(Forneced()), ValoresCompletos());
    }

    // A write that fails half-way (the file-size limit of the process stands
    // for a full disk) leaves the old file whole and no temporary file.
    void falhaNaEscritaPreservaArquivo()
    {
        const QByteArray antigo = "Antiga\r\n";
        GravarBytes(FCaminho, antigo);
        Preencher(Forneced(), ValoresCompletos());

        rlimit antes{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &antes), 0);
        // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of ending the
        // process.
        const auto sinalAntes = std::signal(SIGXFSZ, SIG_IGN);
        rlimit pequeno = antes;
        // The limit is 20 bytes, well below the full record's output, so the write stops part-way.
        pequeno.rlim_cur = 20;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &pequeno), 0);
        const bool gravou = SalvarArquivoFornecedor(Forneced());
        // Limits and signal handling are restored before any check, because a failed QVERIFY
        // returns at once and would leave them in place.
        setrlimit(RLIMIT_FSIZE, &antes);
        std::signal(SIGXFSZ, sinalAntes);

        QVERIFY(!gravou);
        QCOMPARE(LerBytes(FCaminho), antigo);
        // Only the original file remains, so no temporary file is left behind.
        QCOMPARE(QDir(FTemp->path()).entryList(QDir::Files), QStringList{QStringLiteral("fornecedor.config")});
    }

    void apagar()
    {
        GravarBytes(FCaminho, "x\r\n");
        ApagarArquivoFornecedor();
        QVERIFY(!QFile::exists(FCaminho));
        ApagarArquivoFornecedor();  // missing: ignored
        QVERIFY(!QFile::exists(FCaminho));
    }

    void mascararCEP_data()
    {
        QTest::addColumn<QString>("cep");
        QTest::addColumn<QString>("esperado");
        // The mask keeps only digits, puts "." after the second and "-" after the fifth, and keeps
        // extra digits after the hyphen: "8001000012" becomes "80.010-00012".
        QTest::newRow("oito dígitos") << QStringLiteral("80010000") << QStringLiteral("80.010-000");
        QTest::newRow("já no formato") << QStringLiteral("80.010-010") << QStringLiteral("80.010-010");
        QTest::newRow("com brancos") << QStringLiteral("  80010-010 ") << QStringLiteral("80.010-010");
        QTest::newRow("letras e pontuação no meio") << QStringLiteral("8a0/01b0-0.00") << QStringLiteral("80.010-000");
        QTest::newRow("três dígitos") << QStringLiteral("800") << QStringLiteral("80.0");
        QTest::newRow("dois dígitos") << QStringLiteral("80") << QStringLiteral("80");
        QTest::newRow("cinco dígitos") << QStringLiteral("80010") << QStringLiteral("80.010");
        QTest::newRow("dígitos a mais") << QStringLiteral("8001000012") << QStringLiteral("80.010-00012");
        // Input with no digits, including empty or blank input, gives an empty string.
        QTest::newRow("vazio") << QString() << QString();
        QTest::newRow("só brancos") << QStringLiteral("   ") << QString();
        QTest::newRow("sem dígitos") << QStringLiteral("abc") << QString();
    }
    void mascararCEP()
    {
        QFETCH(QString, cep);
        QFETCH(QString, esperado);
        QCOMPARE(MascararCEP(cep), esperado);
    }
};

TARVENA_TEST_MAIN(TstFornecedor)
#include "tst_fornecedor.moc"
