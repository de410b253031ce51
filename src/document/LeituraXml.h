#pragma once
// Loading of a quotation's XML text into a pugixml DOM, and the lookup of
// the elements the readers take.
//
// The bytes are decoded by their byte-order mark or, without one, by the
// encoding the XML declaration names: ISO-8859-1 (its aliases and US-ASCII
// read as ISO-8859-1), Windows-1252 or UTF-8; UTF-16 and UTF-32 by their mark
// or their first characters. No declaration (or none naming an encoding)
// means UTF-8. Another encoding is refused.
//
// An import reads the document like this (the root check and the log lines
// around it are the caller's):
//
//     pugi::xml_document documento;
//     CarregarXml(documento, bytes);              // false leaves it empty
//     const pugi::xml_node dados = documento.child("dados");
//     if (!dados) ...                             // "Arquivo inválido."
//     cotacao.CarregarXML(dados.child("cotacao")); // null when absent: fails
//
// The nodes handed to the readers belong to the document, which must outlive
// the call.

#include <QByteArray>
#include <QString>
#include <pugixml.hpp>

#include <array>
#include <cstddef>
#include <cstring>

enum class TCodificacaoXml {
    Utf8,
    Latin1,
    Windows1252,
    PelaMarca,    // UTF-16 or UTF-32, left to the parser's detection
    NaoSuportada  // named in the declaration but not decoded here
};

// The encoding of an XML text; nome receives the name the declaration gives.
TCodificacaoXml CodificacaoXml(const char* dados, std::size_t tamanho, QString* nome = nullptr);

// Parses the bytes into documento (its earlier content is dropped). On a
// failure (text that is not well formed, an encoding not supported) the
// document is left empty and false returned, with the reason in erro.
bool CarregarXml(pugi::xml_document& documento, const char* dados, std::size_t tamanho,
                 QString* erro = nullptr);
bool CarregarXml(pugi::xml_document& documento, const QByteArray& dados, QString* erro = nullptr);
// The same, releasing the bytes (when not shared) as soon as the document
// holds its own copy, before the tree is built: less memory at the peak.
bool CarregarXml(pugi::xml_document& documento, QByteArray&& dados, QString* erro = nullptr);
// The same from a file; a file that cannot be read is a failure too.
bool CarregarXmlArquivo(pugi::xml_document& documento, const QString& caminho, QString* erro = nullptr);

// Throws EErro saying that the element an operation needs is missing.
[[noreturn]] void ElementoAusente(const char* nome);

// The first child element of each name, in one pass over the direct children
// of pai; a name without a child gives a null node. Children of other names
// are ignored. The names are best given in the order in which they usually
// come: each search starts after the name found last.
template <std::size_t N>
std::array<pugi::xml_node, N> FilhosPorNome(const pugi::xml_node& pai, const std::array<const char*, N>& nomes)
{
    std::array<pugi::xml_node, N> achados{};
    std::size_t proximo = 0;
    for (pugi::xml_node filho = pai.first_child(); filho; filho = filho.next_sibling()) {
        if (filho.type() != pugi::node_element)
            continue;
        const char* nome = filho.name();
        for (std::size_t k = 0; k < N; ++k) {
            const std::size_t j = proximo + k < N ? proximo + k : proximo + k - N;
            if (std::strcmp(nome, nomes[j]) == 0) {
                if (!achados[j])
                    achados[j] = filho;
                proximo = j + 1 < N ? j + 1 : 0;
                break;
            }
        }
    }
    return achados;
}

// Whether no is an element named nome.
inline bool ElementoChamado(const pugi::xml_node& no, const char* nome)
{
    return no.type() == pugi::node_element && std::strcmp(no.name(), nome) == 0;
}
