#pragma once
// A strict XML 1.0 parser that is not the program's own (Python's expat, run
// as python3), for the answer files the tests write: the public body's
// systems read them with such parsers, which refuse what ours may forgive.
//
//     CONFERIR_XML_ESTRITO(pasta.filePath(Resposta));  // inside a test slot

#include <QByteArray>
#include <QDebug>
#include <QString>
#include <QTest>

// Empty when expat accepts the XML text, else what went wrong.
QString ErroXmlEstrito(const QByteArray& xml);
// The same for a .vqz, unpacked with the program's own container reader.
QString ErroVqzXmlEstrito(const QString& caminhoVqz);

#define CONFERIR_XML_ESTRITO(caminhoVqz)                               \
    do {                                                               \
        const QString erroXmlEstrito_ = ErroVqzXmlEstrito(caminhoVqz); \
        QVERIFY2(erroXmlEstrito_.isEmpty(), qPrintable(erroXmlEstrito_)); \
    } while (false)

namespace teste {

// The same check for a .vqz, by the names some tests use.
inline QString ErroVqzEstrito(const QString& caminhoVqz)
{
    return ErroVqzXmlEstrito(caminhoVqz);
}

} // namespace teste

// True when expat accepts the answer file's XML; the reason is logged when not.
inline bool XmlEstritoAceita(const QString& caminhoVqz)
{
    const QString erro = ErroVqzXmlEstrito(caminhoVqz);
    if (!erro.isEmpty())
        qWarning().noquote() << erro;
    return erro.isEmpty();
}
