/*
 * The value box's typing rules, kept free of widgets. FiltrarTeclaDBValor judges each printable
 * key against the text, the selection and the box's parameters. ColagemAceitaDBValor judges a
 * paste, MoverSinalMenos runs on key release, and TextoAoSairDBValor and TextoDBValorParaGravar
 * shape the text that is stored. The regional separator is read from ConfiguracaoRegional on every
 * call. Decimals and digit count always pass through CasasDecimaisEfetivas and
 * NumeroDigitosEfetivo before they are used.
 */
#include "common/RegrasDBValor.h"

#include "common/ConfiguracaoRegional.h"

#include <algorithm>

namespace {

// ".", "," and the regional separator all count as the separator key, so either key works in any
// region.
bool Separador(QChar c, QChar regional)
{
    return c == u'.' || c == u',' || c == regional;
}

} // namespace

int CasasDecimaisEfetivas(int casasDecimais)
{
    // Example: -1 or 15 gives 0, and 2 stays 2.
    return casasDecimais < 0 || casasDecimais > 14 ? 0 : casasDecimais;
}

int NumeroDigitosEfetivo(int numeroDigitos)
{
    // Example: 0 or 20 gives 14, and 10 stays 10.
    return numeroDigitos <= 0 || numeroDigitos > 14 ? 14 : numeroDigitos;
}

bool CaractereAceitoPeloCampo(QChar caractere, TTipoCampo tipo)
{
    if (caractere.unicode() < 0x20)
        return true;
    const bool sinalOuDigito = (caractere >= u'0' && caractere <= u'9') || caractere == u'+' || caractere == u'-';
    switch (tipo) {
    case TTipoCampo::Inteiro16:
    case TTipoCampo::Inteiro32: return sinalOuDigito;
    case TTipoCampo::Decimal:
        return sinalOuDigito || caractere == ConfiguracaoRegional().SeparadorDecimal || caractere == u'E'
               || caractere == u'e';
    default: return true;
    }
}

std::optional<QChar> FiltrarTeclaDBValor(const QString& texto, int inicioSelecao, int tamanhoSelecao,
                                          QChar tecla, const TParametrosDBValor& parametros)
{
    if (tecla.unicode() < 0x20)
        return tecla;
    const QChar regional = ConfiguracaoRegional().SeparadorDecimal;
    const int casas = CasasDecimaisEfetivas(parametros.CasasDecimais);
    const int digitos = NumeroDigitosEfetivo(parametros.NumeroDigitos);
    const int tamanho = int(texto.size());
    // A caret past the end is pulled back to the end. A negative length counts as 0, so fim always
    // lies between inicio and tamanho.
    const int inicio = std::clamp(inicioSelecao, 0, tamanho);
    const int fim = std::clamp(inicio + std::max(tamanhoSelecao, 0), inicio, tamanho);
    const bool selecao = fim > inicio;
    // Only the regional separator is looked for; a "." in a "," region is not found.
    const int posSeparador = int(texto.indexOf(regional));
    const bool temSeparador = posSeparador >= 0;
    const bool selecaoTemSeparador = temSeparador && posSeparador >= inicio && posSeparador < fim;
    // The characters after the selection, which are the decimals a new separator would leave.
    // Example: "12345" with the caret at 3 and 2 decimals leaves 2, so the key gives "123,45";
    // with the caret at 2 it leaves 3, and the key is refused.
    const int depoisDaSelecao = tamanho - fim;
    const bool separador = Separador(tecla, regional);

    // Refused even though CaractereAceitoPeloCampo lets them into a decimal field.
    if (tecla == u'E' || tecla == u'e' || tecla == u'+')
        return std::nullopt;
    // Also checked in a full box: a replaced selection must not bring in a
    // sign the box does not take.
    if (tecla == u'-' && (!parametros.AceitaNegativo || texto.contains(u'-')))
        return std::nullopt;

    // Separator and sign count toward the limit, because tamanho is the whole text's length.
    if (tamanho < digitos) {
        if (temSeparador) {
            if (!selecao) {
                if (separador)
                    return std::nullopt;
                // Decimals already full and the caret after the separator. Example: "1,25" with 2
                // decimals and the caret at 4 gives 4 > 1 and 4 - 1 - 1 = 2 >= 2, so the key is
                // refused.
                if (inicio > posSeparador && tamanho - posSeparador - 1 >= casas)
                    return std::nullopt;
                return tecla;
            }
            if (separador)
                return selecaoTemSeparador ? std::optional<QChar>(regional) : std::nullopt;
            return tecla;
        }
        if (separador)
            return depoisDaSelecao > casas ? std::nullopt : std::optional<QChar>(regional);
        return tecla;
    }

    // The box is full: only a selection can be replaced.
    if (!selecao)
        return std::nullopt;
    if (separador) {
        if (selecaoTemSeparador || (!temSeparador && depoisDaSelecao <= casas))
            return regional;
        return std::nullopt;
    }
    return tecla;
}

QString MoverSinalMenos(const QString& texto)
{
    const qsizetype pos = texto.indexOf(u'-');
    // -1 (no sign) or 0 (already first) returns the text unchanged. Only the first "-" moves.
    // Example: "12-" becomes "-12".
    if (pos <= 0)
        return texto;
    QString resultado = texto;
    resultado.remove(pos, 1);
    return u'-' + resultado;
}

bool ColagemAceitaDBValor(const QString& texto, int inicioSelecao, int tamanhoSelecao, const QString& colado,
                          const TParametrosDBValor& parametros)
{
    // Without a separator a pasted text holds no decimals, so the character
    // check is all the decimal check needs.
    for (QChar c : colado) {
        const bool digito = c >= u'0' && c <= u'9';
        if (!digito && !(parametros.AceitaNegativo && c == u'-'))
            return false;
    }
    const int tamanho = int(texto.size());
    const int inicio = std::clamp(inicioSelecao, 0, tamanho);
    const int fim = std::clamp(inicio + std::max(tamanhoSelecao, 0), inicio, tamanho);
    // Example: "1234" with one character selected and "56" pasted gives 4 - 1 + 2 = 5 characters,
    // within 14.
    return tamanho - (fim - inicio) + colado.size() <= NumeroDigitosEfetivo(parametros.NumeroDigitos);
}

QString TextoAoSairDBValor(const QString& texto, bool aceitaNulo, bool campoEditavelEmEdicao)
{
    // Trimmed, so a text of spaces counts as blank.
    if (!aceitaNulo && campoEditavelEmEdicao && texto.trimmed().isEmpty())
        return QStringLiteral("0");
    return texto;
}

QString TextoDBValorParaGravar(const QString& texto)
{
    const QChar regional = ConfiguracaoRegional().SeparadorDecimal;
    QString resultado;
    // Example: "1.234,56" in a "," region keeps "1234,56".
    for (QChar c : texto)
        if ((c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == regional)
            resultado += c;
    return resultado.isEmpty() ? QStringLiteral("0") : resultado;
}
