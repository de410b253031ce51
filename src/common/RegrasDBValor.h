#pragma once
// Typing rules of the value box (TDBValor) and of the data edits' field types,
// as pure functions over the box's text, caret, selection and the key typed.
// The widgets apply them; refusals beep there.
//
// Positions count characters from 0. A selection is given by its start and
// length; with nothing selected the start is the caret and the length 0.

#include "common/uCampos.h"

#include <QChar>
#include <QString>

#include <optional>

struct TParametrosDBValor {
    int CasasDecimais = 2;      // outside 0..14 counts as 0
    int NumeroDigitos = 14;     // 0, negative or above 14 counts as 14
    bool AceitaNegativo = false;
    bool AceitaNulo = false;
};

int CasasDecimaisEfetivas(int casasDecimais);
int NumeroDigitosEfetivo(int numeroDigitos);

// Whether the base data edit lets a typed character through for a field of
// this type: integers take digits and signs, decimals also the regional
// separator and the exponent letters; other types take everything. Control
// characters always pass.
bool CaractereAceitoPeloCampo(QChar caractere, TTipoCampo tipo);

// A printable character typed into the value box: the character to insert
// ("." and "," may become the regional separator), or nothing when the key is
// refused. Control characters pass unchanged.
std::optional<QChar> FiltrarTeclaDBValor(const QString& texto, int inicioSelecao, int tamanhoSelecao,
                                          QChar tecla, const TParametrosDBValor& parametros);

// On key release: a minus sign that is not in the first position is moved to
// the front; any other text comes back unchanged.
QString MoverSinalMenos(const QString& texto);

// Whether a pasted text may go in: only digits, and the minus sign when
// negatives are allowed (so never a separator), and the box's text with the
// selection replaced by it fits NumeroDigitos.
bool ColagemAceitaDBValor(const QString& texto, int inicioSelecao, int tamanhoSelecao, const QString& colado,
                          const TParametrosDBValor& parametros);

// The text stored when the box is left: "0" for a blank text when the box may
// not be empty and its field is being edited and writable; else the text.
QString TextoAoSairDBValor(const QString& texto, bool aceitaNulo, bool campoEditavelEmEdicao);

// The text a speed-button click stores from the box: every character but the
// signs, the digits and the regional separator removed; "0" when none is left.
QString TextoDBValorParaGravar(const QString& texto);
