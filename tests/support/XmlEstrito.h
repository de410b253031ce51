#pragma once
// An answer file checked by a strict XML parser that is not ours: Python's
// expat, which refuses what XML 1.0 forbids.

#include "exchange/ArquivoCotacao.h"
#include "exchange/uZelCompactador.h"

#include <QByteArray>
#include <QDebug>
#include <QProcess>
#include <QString>

namespace teste {

// Empty when expat accepts xml; else its reason.
inline QString ErroXmlEstrito(const QByteArray& xml)
{
    static const QString programa = QStringLiteral(
        "import sys, xml.parsers.expat as expat\n"
        "parser = expat.ParserCreate()\n"
        "try:\n"
        "    parser.Parse(sys.stdin.buffer.read(), True)\n"
        "except expat.ExpatError as erro:\n"
        "    print(erro)\n"
        "    sys.exit(1)\n");
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), programa});
    if (!python.waitForStarted())
        return QStringLiteral("python3 não pôde ser executado");
    python.write(xml);
    python.closeWriteChannel();
    if (!python.waitForFinished(60000))
        return QStringLiteral("python3 não terminou");
    if (python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0)
        return QString::fromUtf8(python.readAllStandardOutput() + python.readAllStandardError()).trimmed();
    return QString();
}

// The same for the XML inside the .vqz at caminho.
inline QString ErroVqzEstrito(const QString& caminho)
{
    QByteArray xml;
    try {
        if (!LerVqzEmMemoria(VersaoFormatoCotacao(), caminho, xml))
            return QStringLiteral("%1 não encontrado").arg(caminho);
    } catch (const EErro& e) {
        return e.Mensagem();
    }
    return ErroXmlEstrito(xml);
}

} // namespace teste

// True when expat accepts the answer file's XML; the reason is logged when not.
inline bool XmlEstritoAceita(const QString& caminhoVqz)
{
    const QString erro = teste::ErroVqzEstrito(caminhoVqz);
    if (!erro.isEmpty())
        qWarning().noquote() << "XML recusado:" << caminhoVqz << erro;
    return erro.isEmpty();
}
