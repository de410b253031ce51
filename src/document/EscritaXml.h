#pragma once
// Output of the quotation's XML text, in ISO-8859-1.
//
// The document is written straight into one byte buffer, element by element,
// without building a DOM. Characters U+0000-U+00FF are written as their single
// byte, so a received Latin-1 text comes back byte for byte; any other
// character (and a carriage return) is written as a numeric character
// reference, so nothing typed is lost. The characters XML 1.0 forbids even as
// references (C0 controls but tab, line feed and carriage return, U+FFFE,
// U+FFFF, lone surrogates) are cleaned away first, as SanearTexto
// (common/uTexto.h) does, so every XML parser accepts the output. "&", "<"
// and ">" are escaped. A CDATA section is closed and reopened around a character that
// needs a reference and inside "]]>", so its text reads back unchanged.
//
// A save writes the document like this (the log lines between the steps are
// the caller's):
//
//     TEscritaXml escrita;
//     escrita.Declaracao();              // <?xml version = "1.0" encoding="ISO-8859-1"?>
//     escrita.AbrirElemento("dados");
//     cotacao.GerarXML(escrita);         // the whole "cotacao" element
//     escrita.FecharElemento();
//     escrita.SalvarEmArquivo(caminho);  // or Dados() / Extrair() for the bytes
//
// A GerarXML that fails takes back everything it wrote (Marca / VoltarA), as
// a DOM element that was never attached, and passes the error on.

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <string_view>
#include <vector>

class TEscritaXml {
public:
    // A point of the output to which a failed element is taken back.
    struct TMarca {
        qsizetype Tamanho = 0;
        qsizetype Nivel = 0;
        qsizetype AposAbertura = -1;
    };

    // The declaration written by Declaracao, without its line end.
    static constexpr std::string_view TextoDeclaracao =
        "<?xml version = \"1.0\" encoding=\"ISO-8859-1\"?>";

    TEscritaXml() = default;

    void Declaracao();

    // Element names are plain ASCII literals (kept by reference until closed).
    void AbrirElemento(std::string_view nome);
    // Closes the innermost open element; one without children is written <nome/>.
    void FecharElemento();

    // Leaf elements: the text escaped, or <nome/> when it is empty.
    void ElementoTexto(std::string_view nome, QStringView texto);
    // The text always inside a CDATA section, also when empty.
    void ElementoCData(std::string_view nome, QStringView texto);

    // Leaves holding a value in the document's text forms (common/Conversoes.h).
    void ElementoInteiro(std::string_view nome, qint32 valor);
    // A value that is not a finite number throws EConversao: its text could
    // not be read back.
    void ElementoDecimal(std::string_view nome, double valor);
    void ElementoDataHora(std::string_view nome, double valor);
    void ElementoBooleano(std::string_view nome, bool valor);

    TMarca Marca() const;
    void VoltarA(const TMarca& marca);

    // An empty writer that goes on from here: the same elements open, its
    // first tag on a new line. What it writes is appended by Anexar, at the
    // same level, as if written here.
    TEscritaXml Continuacao() const;
    void Anexar(const TEscritaXml& parte);

    // Number of elements open.
    qsizetype Nivel() const { return qsizetype(FAbertos.size()); }

    const QByteArray& Dados() const { return FDados; }
    // Hands the bytes over and leaves the writer empty.
    QByteArray Extrair();

    // Writes the bytes to the file (replaced only when complete); throws EErro
    // when it cannot.
    void SalvarEmArquivo(const QString& caminho) const;

private:
    char* Acrescentar(qsizetype quantidade);
    // Line end and indentation before a tag at the current level.
    qsizetype TamanhoRecuo() const;
    char* EscreverRecuo(char* p) const;

    QByteArray FDados;
    std::vector<std::string_view> FAbertos;
    // Size of the output right after the last start tag; -1 when something
    // else has been written since.
    qsizetype FAposAbertura = -1;
    bool FContinuacao = false;  // goes on from another writer's output
};
