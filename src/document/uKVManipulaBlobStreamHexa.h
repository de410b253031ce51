#pragma once
// Decoding of the hexadecimal text that carries long header fields.

#include <QByteArray>
#include <QString>

// Value of a short run of hexadecimal digits; any other character throws
// EConversao("Ocorreu um erro ao converter um Inteiro para Hexadecimal").
int HexaParaInteiro(QStringView digitos);
// The bytes of a hexadecimal text, one per digit pair; an odd last digit is
// checked but adds no byte. Throws as HexaParaInteiro.
QByteArray HexaParaStream(const QString& texto);
