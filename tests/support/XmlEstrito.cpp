/*
 * Checks XML with Python's expat, run as a separate python3 process, instead of with the program's
 * own parser. ErroVqzXmlEstrito unpacks a .vqz with the program's container reader, then passes
 * the bytes to ErroXmlEstrito. Both return an empty string when the XML is accepted and a readable
 * reason when it is not.
 */
#include "support/XmlEstrito.h"

#include "common/Excecoes.h"
#include "exchange/ArquivoCotacao.h"
#include "exchange/uZelCompactador.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {

// Reads the document from standard input; the encoding is the one its
// declaration names.
constexpr const char* ScriptExpat = R"(
import sys, xml.parsers.expat
p = xml.parsers.expat.ParserCreate()
try:
    p.Parse(sys.stdin.buffer.read(), True)
except xml.parsers.expat.ExpatError as e:
    print(e)
    sys.exit(1)
)";

} // namespace

QString ErroXmlEstrito(const QByteArray& xml)
{
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(ScriptExpat)});
    if (!python.waitForStarted(30000))
        return QStringLiteral("python3 não pôde ser executado: ") + python.errorString();
    python.write(xml);
    // Ends the script's input; without it sys.stdin.buffer.read() would not return and the wait
    // below would time out after 60 seconds.
    python.closeWriteChannel();
    if (!python.waitForFinished(60000)) {
        python.kill();
        python.waitForFinished();
        return QStringLiteral("python3 não terminou");
    }
    // A crash and a nonzero exit both count as refusal; expat's message comes on stdout, a Python
    // traceback on stderr.
    if (python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
        return QStringLiteral("expat recusou o XML: ")
               + QString::fromUtf8(python.readAllStandardOutput() + python.readAllStandardError()).trimmed();
    }
    return {};
}

QString ErroVqzXmlEstrito(const QString& caminhoVqz)
{
    QFile arquivo(caminhoVqz);
    if (!arquivo.open(QIODevice::ReadOnly))
        return QStringLiteral("%1: %2").arg(caminhoVqz, arquivo.errorString());
    QByteArray xml;
    try {
        xml = DescompactarBytes(VersaoFormatoCotacao(), arquivo.readAll(), QFileInfo(caminhoVqz).fileName());
    } catch (const EErro& e) {
        return QStringLiteral("%1: %2").arg(caminhoVqz, e.Mensagem());
    } catch (const std::exception& e) {
        return QStringLiteral("%1: %2").arg(caminhoVqz, QString::fromUtf8(e.what()));
    }
    // A container that unpacks to nothing is reported here, before expat would see an empty
    // document.
    if (xml.isEmpty())
        return caminhoVqz + QStringLiteral(": sem XML");
    const QString erro = ErroXmlEstrito(xml);
    return erro.isEmpty() ? erro : caminhoVqz + QStringLiteral(": ") + erro;
}
