#include "common/uFuncoes.h"

#include "common/Conversoes.h"
#include "common/ExibeMensagens.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace {

constexpr int MaximoCasas = 10;
// Significant digits of the decimal text rounding decides on: the digits the
// number display patterns show, and as many as any decimal text of up to 15
// digits keeps through a double, so a value typed or computed as 1.005 or
// 15911840.735 is decided on that text, not on its binary form just below.
constexpr int DigitosSignificativos = 15;
// From here on 15 digits no longer hold every integral digit; such values are
// taken by their shortest text that reads back as the same double.
constexpr double LimiteDigitos = 1e15;

double LerNumero(const std::string& texto, double seFalhar)
{
    double valor = 0;
    const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
    if (erro != std::errc() || fim != texto.data() + texto.size())
        return seFalhar;
    return valor;
}

// Rounds a fixed-notation text ("-12.3450000000", '.' as the separator) to
// `casas` decimals, half away from zero, on its digits.
double ArredondarTexto(int casas, const std::string& texto, double original)
{
    const bool negativo = !texto.empty() && texto.front() == '-';
    const std::string semSinal = negativo ? texto.substr(1) : texto;
    const std::string::size_type ponto = semSinal.find('.');
    if (ponto == std::string::npos || semSinal.size() - ponto - 1 <= std::string::size_type(casas))
        return LerNumero(texto, original);

    const std::string fracao = semSinal.substr(ponto + 1);
    std::string digitos = semSinal.substr(0, ponto) + fracao.substr(0, std::string::size_type(casas));
    if (fracao[std::string::size_type(casas)] >= '5') {
        // Add one unit of the last kept decimal, carrying to the left.
        std::string::size_type i = digitos.size();
        while (i > 0 && digitos[i - 1] == '9')
            digitos[--i] = '0';
        if (i == 0)
            digitos.insert(digitos.begin(), '1');
        else
            ++digitos[i - 1];
    }

    std::string resultado = negativo ? "-" : "";
    resultado += digitos.substr(0, digitos.size() - std::string::size_type(casas));
    if (casas > 0)
        resultado += '.' + digitos.substr(digitos.size() - std::string::size_type(casas));
    // Adding zero turns a negative zero ("-0.00") into zero.
    return LerNumero(resultado, original) + 0.0;
}

QString PrimeirosDois(const QString& codigo)
{
    return codigo.left(2);
}

bool EhDigito(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Lays out the digits of `texto`, putting separadores[n] before a digit when
// the output has n characters; at most 18 characters.
QString Formatar(const QString& texto, const QChar (&separadores)[19])
{
    constexpr qsizetype Maximo = 18;
    QString saida;
    for (const QChar c : texto) {
        if (!EhDigito(c))
            continue;
        if (saida.size() >= Maximo)
            break;
        if (!separadores[saida.size()].isNull())
            saida += separadores[saida.size()];
        saida += c;
    }
    saida.truncate(Maximo);
    return saida;
}

template <std::size_t N>
int DigitoVerificador(const int* digitos, const std::array<int, N>& pesos)
{
    int soma = 0;
    for (std::size_t i = 0; i < N; ++i)
        soma += digitos[i] * pesos[i];
    const int digito = 11 - soma % 11;
    return digito > 9 ? 0 : digito;
}

// Reads the digits at the given positions (counting from 1); false when a
// position lies past the end or does not hold a digit.
template <std::size_t N>
bool LerPosicoes(const QString& texto, const std::array<int, N>& posicoes, std::array<int, N>& digitos)
{
    for (std::size_t i = 0; i < N; ++i) {
        const qsizetype p = posicoes[i] - 1;
        if (p >= texto.size() || !EhDigito(texto.at(p)))
            return false;
        digitos[i] = texto.at(p).unicode() - u'0';
    }
    return true;
}

// Base digits, then the two given check digits, in `digitos`.
template <std::size_t NBase>
bool ConferirVerificadores(const std::array<int, NBase + 2>& digitos,
                           const std::array<int, NBase>& pesos1, const std::array<int, NBase + 1>& pesos2)
{
    std::array<int, NBase + 1> calculo{};
    std::copy_n(digitos.begin(), NBase, calculo.begin());
    calculo[NBase] = DigitoVerificador(calculo.data(), pesos1);
    const int segundo = DigitoVerificador(calculo.data(), pesos2);
    return calculo[NBase] == digitos[NBase] && segundo == digitos[NBase + 1];
}

// The value in fixed notation ('.' as the separator) from its decimal text of
// 15 significant digits (the shortest exact one from 10^15 on): "-12.345".
std::string TextoDecimal(double valor)
{
    char cientifico[64];
    const bool curto = std::fabs(valor) >= LimiteDigitos;
    const auto [fim, erro] = curto ? std::to_chars(cientifico, cientifico + sizeof cientifico, valor,
                                                   std::chars_format::scientific)
                                   : std::to_chars(cientifico, cientifico + sizeof cientifico, valor,
                                                   std::chars_format::scientific, DigitosSignificativos - 1);
    if (erro != std::errc())
        return {};
    // Mantissa digits and the power of ten of the first one.
    const char* p = cientifico;
    std::string texto;
    if (*p == '-')
        texto += *p++;
    std::string digitos;
    for (; p < fim && *p != 'e'; ++p)
        if (*p != '.')
            digitos += *p;
    int expoente = 0;
    if (p < fim)
        std::from_chars(p + 1 + (p[1] == '+'), fim, expoente);
    while (digitos.size() > 1 && digitos.back() == '0')
        digitos.pop_back();

    if (expoente < 0) {
        texto += "0.";
        texto.append(std::size_t(-expoente - 1), '0');
        texto += digitos;
    } else if (std::size_t(expoente) + 1 >= digitos.size()) {
        texto += digitos;
        texto.append(std::size_t(expoente) + 1 - digitos.size(), '0');
    } else {
        texto += digitos.substr(0, std::size_t(expoente) + 1);
        texto += '.';
        texto += digitos.substr(std::size_t(expoente) + 1);
    }
    return texto;
}

} // namespace

double Arredondar(quint8 casas, double valor)
{
    if (casas > MaximoCasas) {
        ExibeMensagem(tmErro, QStringLiteral("Atenção, Contate Suporte Técnico"),
                      QStringLiteral("O número máximo de casas decimais a serem arredondadas é 10."),
                      bmContinuar);
        return 0;
    }
    if (!std::isfinite(valor) || valor == 0)
        return valor + 0.0;
    const std::string texto = TextoDecimal(valor);
    if (texto.empty())
        return valor;
    return ArredondarTexto(casas, texto, valor);
}

QString NomeModalidade(const QString& codigo)
{
    struct TModalidade {
        const char16_t* Codigo;
        const char16_t* Nome;
    };
    static constexpr TModalidade Modalidades[] = {
        {u"Cv", u"Convite"},
        {u"Tp", u"Tomada de preços"},
        {u"Cc", u"Concorrência"},
        {u"Le", u"Leilão"},
        {u"Di", u"Dispensa"},
        {u"In", u"Inexigibilidade"},
        {u"Cs", u"Concurso"},
        {u"Pr", u"Pregão"},
        {u"Sc", u"Seleção de consultores"},
        {u"Sp", u"Solicitação de proposta"},
        {u"Cp", u"Comparação de preços"},
        {u"Li", u"Licitação pública internacional"},
        {u"Ln", u"Licitação pública nacional"},
        {u"Pe", u"Pregão RGP"},
        {u"Ce", u"Concorrência RGP"},
        {u"Cr", u"Credenciamento"},
    };
    const QString chave = PrimeirosDois(codigo);
    for (const TModalidade& m : Modalidades)
        if (chave == QStringView(m.Codigo))
            return QString::fromUtf16(m.Nome);
    return QString();
}

QString NomeFormaEntrega(const QString& codigo)
{
    const QString chave = PrimeirosDois(codigo);
    if (chave == u"Un")
        return QStringLiteral("Única");
    if (chave == u"Pa")
        return QStringLiteral("Parcelada");
    return QString();
}

QString NomeMes(quint16 mes)
{
    static constexpr const char16_t* Meses[] = {
        u"Janeiro", u"Fevereiro", u"Março",    u"Abril",   u"Maio",     u"Junho",
        u"Julho",   u"Agosto",    u"Setembro", u"Outubro", u"Novembro", u"Dezembro",
    };
    if (mes < 1 || mes > 12)
        return QString();
    return QString::fromUtf16(Meses[mes - 1]);
}

QString DataPorExtenso(double data)
{
    // Day counts of 01/01/0001 and 31/12/9999.
    constexpr double PrimeiroDia = -693593;
    constexpr double UltimoDia = 2958465;
    if (data == 0 || !std::isfinite(data) || std::trunc(data) < PrimeiroDia || std::trunc(data) > UltimoDia)
        return QString();
    const QDate dia = DataHoraParaQDateTime(data).date();
    if (!dia.isValid() || dia.year() < 1 || dia.year() > 9999)
        return QString();
    return QStringLiteral("%1 de %2 de %3.").arg(dia.day()).arg(NomeMes(quint16(dia.month()))).arg(dia.year());
}

QString FormatarCPF(const QString& texto)
{
    static const QChar Separadores[19] = {{}, {}, {}, u'.', {}, {}, {}, u'.', {}, {}, {}, u'-'};
    return Formatar(texto, Separadores);
}

QString FormatarCNPJ(const QString& texto)
{
    static const QChar Separadores[19] = {{}, {}, u'.', {}, {}, {}, u'.', {}, {}, {}, u'/',
                                          {}, {}, {}, {}, u'-'};
    return Formatar(texto, Separadores);
}

bool ConferirDigitos(const QString& tipo, const QString& texto)
{
    constexpr int MaximoDigitos = 14;
    int digitos = 0;
    for (const QChar c : texto)
        if (EhDigito(c) && digitos < MaximoDigitos)
            ++digitos;
    if (digitos == 0)
        return false;
    return (tipo == u"Fi" && digitos == 11) || (tipo == u"Ju" && digitos == 14);
}

bool ValidarCPF(const QString& texto)
{
    const QString cpf = texto.left(14);
    if (!ConferirDigitos(QStringLiteral("Fi"), cpf))
        return false;
    static constexpr std::array<int, 11> Posicoes = {1, 2, 3, 5, 6, 7, 9, 10, 11, 13, 14};
    static constexpr std::array<int, 9> Pesos1 = {10, 9, 8, 7, 6, 5, 4, 3, 2};
    static constexpr std::array<int, 10> Pesos2 = {11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
    std::array<int, 11> digitos{};
    return LerPosicoes(cpf, Posicoes, digitos) && ConferirVerificadores<9>(digitos, Pesos1, Pesos2);
}

bool ValidarCNPJ(const QString& texto)
{
    const QString cnpj = texto.left(18);
    if (!ConferirDigitos(QStringLiteral("Ju"), cnpj))
        return false;
    static constexpr std::array<int, 14> Posicoes = {1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, 15, 17, 18};
    static constexpr std::array<int, 12> Pesos1 = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    static constexpr std::array<int, 13> Pesos2 = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    std::array<int, 14> digitos{};
    return LerPosicoes(cnpj, Posicoes, digitos) && ConferirVerificadores<12>(digitos, Pesos1, Pesos2);
}
