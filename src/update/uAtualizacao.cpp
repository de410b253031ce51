/*
 * Runs the update check. It validates the server, fetches the versions list through ambiente.Http
 * and reads its entries in order. For each entry naming this product, it compares the published
 * version with the running program's version, then asks the user, gets a destination and downloads
 * the installer with progress shown. An EErro anywhere ends the whole check, and is shown only in
 * the talking form. An EAbort ends it silently.
 */
#include "update/uAtualizacao.h"

#include "common/Excecoes.h"
#include "common/ExibeMensagens.h"
#include "exchange/uVersao.h"

#include <QUrl>

#ifndef TARVENA_SERVIDOR_ATUALIZACAO
#error "TARVENA_SERVIDOR_ATUALIZACAO is set by the build (src/update/ServidorAtualizacao.cmake)"
#endif

namespace {

const char VariavelServidor[] = "TARVENA_URL_ATUALIZACAO";

QString SemBarraFinal(QString endereco)
{
    while (endereco.endsWith(u'/'))
        endereco.chop(1);
    return endereco;
}

// Accepts only a valid URL with a host that uses https, or http when PermitirHttp is set. An http
// address fixed at build time therefore throws.
void ValidarServidor(const TServidorAtualizacao& servidor)
{
    const QUrl url(servidor.Endereco);
    const QString esquema = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty())
        throw EErro(QStringLiteral("Endereço do servidor de atualização inválido: \"%1\".").arg(servidor.Endereco));
    if (esquema != QLatin1String("https") && !(esquema == QLatin1String("http") && servidor.PermitirHttp))
        throw EErro(QStringLiteral("O endereço do servidor de atualização não usa HTTPS: %1.").arg(servidor.Endereco));
}

QString CampoAusente(const QString& entrada, const QString& campo)
{
    return QStringLiteral("A entrada \"%1\" da lista de versões não tem %2.").arg(entrada, campo);
}

} // namespace

QStringList EntradasListaVersoes(const QString& lista)
{
    QString texto = lista;
    // Spaces are removed before the marker is searched for, so "# FIM #" also ends the list. For
    // example, "a;Tarvena;1%%b;X;2%#FIM#z" gives "a;Tarvena;1" and "b;X;2".
    texto.remove(u' ');
    const qsizetype fim = texto.indexOf(QLatin1String("#FIM#"));
    // Without the marker the list has no entries, so the check ends with true and offers nothing.
    if (fim < 0)
        return {};
    texto.truncate(fim);
    return texto.split(u'%', Qt::SkipEmptyParts);
}

TServidorAtualizacao ServidorAtualizacao()
{
    TServidorAtualizacao servidor;
    const QString substituto = qEnvironmentVariable(VariavelServidor);
    // Only a non-empty variable replaces the built-in server, and only the replacement may use
    // http.
    if (!substituto.isEmpty()) {
        servidor.Endereco = SemBarraFinal(substituto);
        servidor.PermitirHttp = true;
    } else {
        servidor.Endereco = SemBarraFinal(QStringLiteral(TARVENA_SERVIDOR_ATUALIZACAO));
    }
    return servidor;
}

QString UrlListaVersoes(const QString& servidor)
{
    return SemBarraFinal(servidor) + QStringLiteral("/veranta-downloads/sistemas.txt");
}

QString UrlInstalador(const QString& servidor)
{
    return SemBarraFinal(servidor) + QStringLiteral("/veranta-downloads/") + NomeInstalador;
}

bool VerificarAtualizacao(bool AMostrarMensagens, const TAmbienteAtualizacao& ambiente)
{
    try {
        ValidarServidor(ambiente.Servidor);
        // Latin-1 maps each byte to one character, so no byte of the list is rejected.
        const QString lista = QString::fromLatin1(ambiente.Http.Obter(UrlListaVersoes(ambiente.Servidor.Endereco)));
        const QString urlInstalador = UrlInstalador(ambiente.Servidor.Endereco);

        for (const QString& entrada : EntradasListaVersoes(lista)) {
            const QStringList campos = entrada.split(u';');
            // This test applies to every entry, even those for other products, and it throws. One
            // malformed entry therefore ends the check, and the entries after it are never read.
            if (campos.size() < 2)
                throw EErro(CampoAusente(entrada, QStringLiteral("o nome do sistema")));
            if (campos.at(1).compare(ProdutoAtualizacao, Qt::CaseInsensitive) != 0)
                continue;

            // The version file is read only for entries of this product.
            const TVersao atual = VersaoArquivo(ambiente.CaminhoPrograma);
            if (campos.size() < 3)
                throw EErro(CampoAusente(entrada, QStringLiteral("a versão")));
            const TVersao publicada = StrToVersao(campos.at(2));
            // An equal or older published version counts as up to date. The loop still goes on, so
            // later entries for the same product are also compared.
            if (CompararVersao(atual, publicada) >= 0) {
                if (AMostrarMensagens)
                    MostraAviso(QStringLiteral("O %1 está atualizado.").arg(ProdutoAtualizacao));
                continue;
            }

            // campos.at(0), the entry's first field, is shown as the release date.
            if (!Confirma(QStringLiteral("Encontra-se disponível no site atualização do sistema %1, versão %2, "
                                         "liberada em %3. Deseja baixar automaticamente?")
                              .arg(ProdutoAtualizacao, campos.at(2), campos.at(0))))
                continue;

            const QString destino = ambiente.Escolha.EscolherArquivo(NomeInstalador);
            if (destino.isEmpty())
                continue;

            TProgressoDownload progresso(ambiente.Progresso);
            progresso.DefinirTitulo(TituloDownloadAtualizacao);
            TResultadoDownload resultado;
            try {
                // EAbort passes through to the outer handler. Any other EErro is first shown in
                // detail and then replaced by "Operação cancelada", which the outer handler shows
                // only when AMostrarMensagens is set.
                resultado = ambiente.Baixador.Baixar(urlInstalador, destino, progresso);
            } catch (const EAbort&) {
                throw;
            } catch (const EErro& e) {
                AvisoDetalhado(QStringLiteral("Ocorreram erros durante o download do programa de atualização."),
                               bmContinuar, e.Mensagem());
                throw EErro(QStringLiteral("Operação cancelada"));
            }
            switch (resultado) {
            case TResultadoDownload::Concluido:
                MostraAviso(QStringLiteral("Execute o arquivo de atualização para obter a nova versão do %1.")
                                .arg(ProdutoAtualizacao));
                break;
            // The user stopped the download, so nothing more is said.
            case TResultadoDownload::Interrompido:
                break;
            case TResultadoDownload::Falhou:
                MostraAviso(QStringLiteral("Não foi possível realizar o download do arquivo em %1, verifique se o "
                                           "link está disponível.")
                                .arg(urlInstalador));
                break;
            }
        }
        // Reaching the end of the list counts as success, even when nothing was offered or a
        // download failed.
        return true;
    } catch (const EAbort&) {
        return false;  // the program is closing: nothing more is said
    } catch (const EErro& e) {
        if (AMostrarMensagens)
            ExibeMensagemDetalhada(tmErro, QStringLiteral("Erro"), QStringLiteral("Erro ao verificar atualização do sistema."),
                                   false, e.Mensagem(), bmContinuar);
        return false;
    }
}
