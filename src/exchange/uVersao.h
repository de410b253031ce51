#pragma once
// Four-part version: .vqz header, window caption and update check.

#include <QString>
#include <QtGlobal>

struct TVersao {
    quint32 Major = 0;
    quint32 Minor = 0;
    quint32 Release = 0;
    quint32 Build = 0;

    bool operator==(const TVersao&) const = default;
};

// Decimal text of n, left-filled with c to width w and cut to w characters.
QString PreencherEsquerda(qint64 n, int largura, QChar caractere);

// "02.00.00.0000" -> 2, 0, 0, 0. Reads positions 1-2, 4-5, 7-8 and 10-13;
// separators are not looked at. A piece that is not an integer throws EConversao.
TVersao StrToVersao(const QString& texto);
QString VersaoToStr(const TVersao& versao);

// 1 when a is greater, -1 when b is greater, 0 when equal.
int CompararVersao(const TVersao& a, const TVersao& b);

// The version embedded in an executable (see cmake/VersionNote.cmake).
// A file without it, or one that cannot be read, gives 0.0.0.0.
TVersao VersaoArquivo(const QString& caminho);
QString VersaoArquivoStr(const QString& caminho);
