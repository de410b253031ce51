#pragma once
// An independent check of an answer file: Python unpacks the body with its
// own zlib and parses the XML with expat, which refuses everything XML 1.0
// forbids (control characters, references to them, bad encodings).

#include <QDebug>
#include <QProcess>
#include <QString>

inline bool XmlEstritoAceita(const QString& caminhoVqz)
{
    static const char* const programa = R"(
import sys, zlib, xml.parsers.expat
dados = open(sys.argv[1], 'rb').read()
texto = zlib.decompress(dados[36:])
parser = xml.parsers.expat.ParserCreate()
parser.Parse(texto, True)
)";
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(programa), caminhoVqz});
    if (!python.waitForFinished(60000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
        qWarning().noquote() << "XML recusado:" << caminhoVqz << python.readAllStandardError();
        return false;
    }
    return true;
}
