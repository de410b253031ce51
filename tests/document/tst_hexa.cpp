/*
 * Checks the two hex decoders: HexaParaInteiro turns a string of hex digits into an int, and
 * HexaParaStream turns a string of digit pairs into bytes. Each data-driven slot feeds rows of
 * input, a validity flag and the expected result. Valid rows compare the value, and invalid rows
 * go through ErroDe and must yield the conversion error's message. The last slot round-trips a few
 * megabytes made by QByteArray::toHex, in both letter cases, and then plants one bad digit near
 * the end.
 */
#include "common/Excecoes.h"
#include "document/uKVManipulaBlobStreamHexa.h"
#include "support/TesteComum.h"

#include <QRandomGenerator>

#include <functional>

namespace {

// Every rejected input, in either decoder, must carry exactly this message; a different wording
// fails the comparison.
const QString MensagemHexa = QStringLiteral("Ocorreu um erro ao converter um Inteiro para Hexadecimal");

// Returns the EConversao message, or an empty string when fn throws nothing, so a wrongly accepted
// input fails the QCOMPARE against MensagemHexa instead of passing; any other exception type
// escapes to QtTest.
QString ErroDe(const std::function<void()>& fn)
{
    try {
        fn();
    } catch (const EConversao& e) {
        return e.Mensagem();
    }
    return QString();
}

} // namespace

class TstHexa : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void hexaParaInteiro_data()
    {
        QTest::addColumn<QString>("digitos");
        QTest::addColumn<bool>("valido");
        QTest::addColumn<int>("esperado");
        // The empty string is accepted and gives 0 rather than an error.
        QTest::newRow("vazio") << "" << true << 0;
        QTest::newRow("0") << "0" << true << 0;
        QTest::newRow("9") << "9" << true << 9;
        QTest::newRow("A") << "A" << true << 10;
        QTest::newRow("f") << "f" << true << 15;
        QTest::newRow("41") << "41" << true << 0x41;
        QTest::newRow("7F") << "7F" << true << 0x7F;
        QTest::newRow("ff") << "ff" << true << 255;
        QTest::newRow("aB") << "aB" << true << 0xAB;
        QTest::newRow("três dígitos") << "1a2" << true << 0x1A2;
        // Anything but 0-9, a-f and A-F is refused, including whitespace, a 0x prefix and a sign.
        QTest::newRow("G") << "G" << false << 0;
        QTest::newRow("g") << "4g" << false << 0;
        QTest::newRow("branco") << "4 " << false << 0;
        QTest::newRow("x") << "0x" << false << 0;
        QTest::newRow("sinal") << "-1" << false << 0;
        QTest::newRow("acento") << "é" << false << 0;
        // Same low byte as "A", but not a digit.
        QTest::newRow("fora do ASCII") << QString(QChar(0x0141)) << false << 0;
        // A fullwidth digit has the Unicode digit property, so this row demands that only ASCII
        // digits count.
        QTest::newRow("dígito de largura total") << QString(QChar(0xFF11)) << false << 0;
    }
    void hexaParaInteiro()
    {
        QFETCH(QString, digitos);
        QFETCH(bool, valido);
        QFETCH(int, esperado);
        if (valido)
            QCOMPARE(HexaParaInteiro(digitos), esperado);
        else
            QCOMPARE(ErroDe([&] { HexaParaInteiro(digitos); }), MensagemHexa);
    }

    void hexaParaStream_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("valido");
        QTest::addColumn<QByteArray>("esperado");
        // Odd lengths are not errors: the trailing unpaired digit is dropped, so "4" gives no
        // bytes and "414" gives only 0x41.
        QTest::newRow("vazio") << "" << true << QByteArray();
        QTest::newRow("4142") << "4142" << true << QByteArray("AB");
        QTest::newRow("maiúsculas e minúsculas") << "4a4B" << true << QByteArray("\x4A\x4B");
        QTest::newRow("todos os nibbles") << "0123456789abcdefABCDEF" << true
                                          << QByteArray::fromRawData("\x01\x23\x45\x67\x89\xab\xcd\xef\xAB\xCD\xEF", 11);
        // The explicit size is needed because the literal starts with a NUL, where the char*
        // constructor would stop.
        QTest::newRow("zero e FF") << "00ff" << true << QByteArray("\x00\xff", 2);
        QTest::newRow("um dígito só") << "4" << true << QByteArray();
        QTest::newRow("ímpar") << "414" << true << QByteArray("A");
        // 45 digits give 22 bytes: pairs are read as hex even when they look decimal, so 50 to 59
        // give 'P' to 'Y', 60 gives '`', and the final F is dropped.
        QTest::newRow("quarenta e cinco dígitos")
            << QStringLiteral("41424344454647484950515253545556575859606162F")
            << true << QByteArray("ABCDEFGHIPQRSTUVWXY`ab");
        QTest::newRow("vinte e um dígitos") << QStringLiteral("4142434445464748494A7") << true
                                            << QByteArray("ABCDEFGHIJ");
        // The trailing odd digit is still validated: a Z or G there fails the whole call even
        // though it would never become a byte.
        QTest::newRow("41 com último inválido")
            << QStringLiteral("4142434445464748494A4142434445464748494AZ") << false << QByteArray();
        QTest::newRow("último de par ímpar inválido") << "41G" << false << QByteArray();
        QTest::newRow("inválido após vinte") << QStringLiteral("4142434445464748494A41G2") << false << QByteArray();
        QTest::newRow("branco") << "41 42" << false << QByteArray();
        QTest::newRow("quebra de linha") << "41\n42" << false << QByteArray();
        QTest::newRow("CR LF no fim") << "4142\r\n" << false << QByteArray();
        QTest::newRow("prefixo 0x") << "0x4142" << false << QByteArray();
        QTest::newRow("fora do ASCII") << QStringLiteral("41") + QChar(0x0141) + u'2' << false << QByteArray();
    }
    void hexaParaStream()
    {
        QFETCH(QString, texto);
        QFETCH(bool, valido);
        QFETCH(QByteArray, esperado);
        if (valido) {
            const QByteArray bytes = HexaParaStream(texto);
            // Output length is always half the text length, rounded down, e.g. 45 digits give 22
            // bytes.
            QCOMPARE(bytes.size(), texto.size() / 2);
            QCOMPARE(bytes, esperado);
        } else {
            QCOMPARE(ErroDe([&] { HexaParaStream(texto); }), MensagemHexa);
        }
    }

    // A picture of a few megabytes, every byte value included.
    void hexaParaStreamGrande()
    {
        // The first 256 bytes are 0 to 255 in order, so every byte value appears; the rest come
        // from a seeded generator, which makes each run identical.
        QByteArray original(3 * 1024 * 1024 + 7, Qt::Uninitialized);
        QRandomGenerator gerador(42);
        for (qsizetype k = 0; k < original.size(); ++k)
            original[k] = char(k < 256 ? k : gerador.bounded(256));
        const QString minusculas = QString::fromLatin1(original.toHex());
        QCOMPARE(HexaParaStream(minusculas), original);
        QCOMPARE(HexaParaStream(minusculas.toUpper()), original);

        QString comErro = minusculas;
        // The hex text has even length, so this is the second digit of the second-to-last pair, a
        // real byte and not a dropped trailing digit.
        comErro[comErro.size() - 3] = u'g';
        QCOMPARE(ErroDe([&] { HexaParaStream(comErro); }), MensagemHexa);
    }
};

TARVENA_TEST_MAIN(TstHexa)
#include "tst_hexa.moc"
