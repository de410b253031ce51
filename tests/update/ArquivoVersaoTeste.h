/*
 * Builds in memory a small little-endian ELF64 image and writes it, or a one-line shell script, as
 * a program file for the update tests. The image has three section headers: a null entry, the
 * section-name table, and a note section whose two 32-bit words pack a TVersao. CriarPrograma
 * names the file after the version text, so files for different versions get different paths, and
 * it returns an empty path when the file cannot be opened.
 */
#pragma once
// Program files for the update tests: a minimal ELF64 file carrying the
// version note that VersaoArquivo reads, or a file without one.

#include "exchange/uVersao.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>

namespace teste {

inline QByteArray ElfComVersao(const TVersao& v)
{
    // Note: name "Tarvena\0", 8 bytes of description (Major:Minor, Release:Build).
    QByteArray nota(12, '\0');
    // Note header fields in order are name size, description size and type. The name size 8 counts
    // the name's terminating NUL.
    qToLittleEndian<quint32>(8, nota.data());
    qToLittleEndian<quint32>(8, nota.data() + 4);
    qToLittleEndian<quint32>(1, nota.data() + 8);
    nota += QByteArray("Tarvena\0", 8);
    QByteArray desc(8, '\0');
    // Major goes in the high 16 bits and Minor is masked into the low 16, so Major 2 with Minor 5
    // gives 0x00020005. The second word packs Release and Build the same way.
    qToLittleEndian<quint32>((v.Major << 16) | (v.Minor & 0xFFFF), desc.data());
    qToLittleEndian<quint32>((v.Release << 16) | (v.Build & 0xFFFF), desc.data() + 4);
    nota += desc;

    // The literal's length of 34 includes its implicit terminator. ".shstrtab" starts at offset 1
    // and the note's name starts at offset 11, which are the sh_name values used below.
    const QByteArray nomes = QByteArray("\0.shstrtab\0.note.tarvena.version\0", 34);
    const quint64 offNomes = 64;
    // With the 64-byte ELF header, the note starts at 64 + 34 = 98 and is 12 + 8 + 8 = 28 bytes
    // long.
    const quint64 offNota = offNomes + quint64(nomes.size());
    QByteArray arquivo(64, '\0');
    arquivo[0] = 0x7f; arquivo[1] = 'E'; arquivo[2] = 'L'; arquivo[3] = 'F';
    // Class 2 means ELF64, data 1 means little-endian, and the third byte is the ELF version 1.
    arquivo[4] = 2; arquivo[5] = 1; arquivo[6] = 1;
    arquivo += nomes + nota;
    // Padding aligns the section header table to 8 bytes, so 126 bytes become 128 and that becomes
    // shoff.
    while (arquivo.size() % 8)
        arquivo += '\0';
    const quint64 shoff = quint64(arquivo.size());
    // Each ELF64 section header is 64 bytes, with sh_name at 0, sh_type at 4, sh_offset at 24 and
    // sh_size at 32. Every other field stays zero.
    const auto secao = [](quint32 nome, quint32 tipo, quint64 off, quint64 tam) {
        QByteArray s(64, '\0');
        qToLittleEndian<quint32>(nome, s.data());
        qToLittleEndian<quint32>(tipo, s.data() + 4);
        qToLittleEndian<quint64>(off, s.data() + 24);
        qToLittleEndian<quint64>(tam, s.data() + 32);
        return s;
    };
    arquivo += secao(0, 0, 0, 0);
    // Type 3 is a string table and type 7 a note.
    arquivo += secao(1, 3, offNomes, quint64(nomes.size()));
    arquivo += secao(11, 7, offNota, quint64(nota.size()));
    // These set e_shoff, e_shentsize, e_shnum and e_shstrndx. The index 1 points at the name
    // table.
    qToLittleEndian<quint64>(shoff, arquivo.data() + 0x28);
    qToLittleEndian<quint16>(64, arquivo.data() + 0x3A);
    qToLittleEndian<quint16>(3, arquivo.data() + 0x3C);
    qToLittleEndian<quint16>(1, arquivo.data() + 0x3E);
    return arquivo;
}

// Writes a program file of the given version text ("" : no version at all).
inline QString CriarPrograma(const QString& pasta, const QString& versao)
{
    const QString caminho = pasta + QStringLiteral("/programa-") + (versao.isEmpty() ? QStringLiteral("sem") : versao);
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly))
        return QString();
    // With no version text the file is a script with no ELF header, so it carries no version note.
    arquivo.write(versao.isEmpty() ? QByteArray("#!/bin/sh\n") : ElfComVersao(StrToVersao(versao)));
    return caminho;
}

} // namespace teste
