/*
 * Runs one tarvena-vqz command: ExecutarTarvenaVqz finds the name in the Comandos table, checks
 * the argument count and calls the handler, which returns 0, 1 or 2. Every handler gets a
 * TContexto with raw output, text output and error streams; usage mistakes and refusals go to the
 * error stream. Import and preencher copy the received file into a private temporary folder, open
 * it in an editor there, apply the changes, save, and copy the saved answer to the output folder.
 * Preencher and historico first take out --historico to pick the history file. An EErro escaping a
 * handler becomes a refused-file status.
 */
#include "ComandosVqz.h"

#include "app/ImportacaoPlanilha.h"
#include "app/PlanilhaItens.h"
#include "app/uEditorCotacao.h"
#include "common/Excecoes.h"
#include "common/FormatoNumerico.h"
#include "document/uKVExpImpCotacaoConst.h"
#include "document/uKVExpImpCotacaoDados.h"
#include "exchange/ArquivoCotacao.h"
#include "exchange/uImpExpLog.h"
#include "exchange/uKVExpImpCotacao.h"
#include "exchange/uZelCompactador.h"
#include "app/HistoricoPrecos.h"
#include "app/PrecosAnteriores.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

namespace {

// Printed whole for --help, -h or help; nothing ties this text to the Comandos table or the
// handlers, so changing a command's arguments needs a matching change here.
const char* const Ajuda = R"(Uso: tarvena-vqz COMANDO ARGUMENTOS

Ferramenta de suporte para arquivos de cotação (.vqz).

Comandos:
  unpack ARQ.vqz [SAIDA.xml]
      Descompacta o arquivo e grava o XML exatamente como está guardado,
      em SAIDA.xml ou, sem ele, na saída padrão.
  pack ENTRADA.xml [PASTA]
      Compacta o XML num .vqz (versão de formato 02.00.00.0000) com o nome
      do XML, na PASTA indicada ou, sem ela, na pasta do XML.
  show ARQ.vqz
      Lê o arquivo e a cotação e mostra um resumo: tipo, número ou código
      da pesquisa, forma de julgamento, tratamento, lotes e itens,
      CPF/CNPJ do fornecedor e total cotado.
  rewrite ARQ.vqz PASTA
      Lê a cotação e a grava em PASTA, com o mesmo nome de arquivo, como o
      programa a gravaria ao salvar sem alterações.
  export ARQ.vqz PLANILHA.xlsx|PLANILHA.csv
      Grava os itens da cotação numa planilha (XLSX ou CSV, pela
      extensão), como o comando "Exportar itens para planilha..." do
      programa.
  import ARQ.vqz PLANILHA.xlsx|PLANILHA.csv PASTA [--aceitar-acima-do-maximo]
      Importa os preços, marcas e observações da planilha como o comando
      "Importar preços de planilha..." do programa, mostra o resumo da
      prévia e grava a resposta em PASTA com o nome que o programa daria.
      Num pregão, os itens com preço acima do preço máximo ficam como
      estavam, a menos que --aceitar-acima-do-maximo seja dado.
  preencher ARQ.vqz PASTA [--historico ARQUIVO] [--aceitar-acima-do-maximo]
      Preenche os itens sem preço com o preço e a marca mais recentes do
      histórico de preços, como o comando "Preencher com preços
      anteriores..." do programa; mostra o resumo (preços encontrados e a
      origem de cada um, preços acima do preço máximo, itens que ficaram
      sem preço) e grava a resposta em PASTA com o nome que o programa
      daria. Num pregão, os itens cujo preço anterior passa do preço
      máximo ficam sem preço, a menos que --aceitar-acima-do-maximo seja
      dado. Um histórico que não existe ou não pode ser lido é um erro
      (saída 1) e nada é gravado.
  historico importar PASTA [--historico ARQUIVO]
      Guarda no histórico de preços as respostas (COT-*.vqz) encontradas
      em PASTA e nas pastas dentro dela; uma resposta já guardada não é
      lida de novo.
  historico item ARQ.vqz N [--historico ARQUIVO]
      Mostra as últimas cotações do histórico para o item N da cotação:
      data, entidade, licitação ou pesquisa, preço e marca.
  --help
      Mostra esta ajuda.

O histórico de preços fica no arquivo indicado por --historico, senão no
indicado pela variável de ambiente TARVENA_HISTORICO, senão na pasta de
dados do usuário (Tarvena/historico-precos.sqlite).

Saída: 0 em caso de sucesso, 1 para um arquivo recusado, 2 para um uso
incorreto. Números e datas seguem as configurações regionais do sistema.
)";

// Holds references only, owning none of the streams, so they must outlive the call to
// ExecutarTarvenaVqz; every handler receives it.
struct TContexto {
    // Only Unpack writes here, for the XML's raw bytes; all text goes through Saida.
    QIODevice& SaidaBinaria;
    QTextStream& Saida;
    QTextStream& Erro;
};

// Prefixes the program name and adds the hint to --help; returns 2.
int UsoIncorreto(TContexto& c, const QString& mensagem)
{
    c.Erro << "tarvena-vqz: " << mensagem << "\n"
           << "Use \"tarvena-vqz --help\" para ver os comandos.\n";
    return SaidaUsoIncorreto;
}

// With comLog, appends each line of the import/export log indented by two spaces, so a caller
// wanting only its own lines must clear the log first, as LerCotacao does; returns 1.
int Recusado(TContexto& c, const QString& mensagem, bool comLog = false)
{
    c.Erro << mensagem << "\n";
    if (comLog) {
        for (const QString& linha : ImpExpLog().Linhas)
            c.Erro << "  " << linha << "\n";
    }
    return SaidaArquivoRecusado;
}

int NaoEncontrado(TContexto& c, const QString& caminho)
{
    return Recusado(c, QStringLiteral("Arquivo %1 não encontrado.").arg(caminho));
}

// With an output name, LerVqz writes the XML straight to that file; otherwise it is read into
// memory and written raw to stdout. Any failed read is reported as not found, whatever its cause.
int Unpack(TContexto& c, const QStringList& args)
{
    const QString vqz = args.value(0);
    if (args.size() == 2) {
        if (!LerVqz(VersaoFormatoCotacao(), vqz, args.at(1), LimitePadraoXml))
            return NaoEncontrado(c, vqz);
        return SaidaSucesso;
    }
    QByteArray xml;
    if (!LerVqzEmMemoria(VersaoFormatoCotacao(), vqz, xml, LimitePadraoXml))
        return NaoEncontrado(c, vqz);
    // Both streams wrap stdout in main, so text already queued must leave before the raw bytes or
    // it would come out after them.
    c.Saida.flush();
    // A short write is a refusal, not success.
    if (c.SaidaBinaria.write(xml) != xml.size())
        return Recusado(c, QStringLiteral("Não foi possível escrever o XML na saída padrão."));
    return SaidaSucesso;
}

int Pack(TContexto& c, const QStringList& args)
{
    const QString xml = args.value(0);
    // A named pipe or a device is refused as missing: reading it may never end.
    if (!ArquivoRegular(xml))
        return NaoEncontrado(c, xml);
    // Without a folder argument the .vqz goes beside the XML.
    const QString pasta = args.size() == 2 ? args.at(1) : QFileInfo(xml).absolutePath();
    if (!QFileInfo(pasta).isDir())
        return Recusado(c, QStringLiteral("Pasta %1 não encontrada.").arg(pasta));
    const QString vqz = NomeArquivoVqz(pasta, xml);
    GravarVqz(VersaoFormatoCotacao(), xml, vqz);
    // The written path, in native separators, is the command's only output.
    c.Saida << QDir::toNativeSeparators(vqz) << "\n";
    return SaidaSucesso;
}

// Reads the file into cotacao; on a refusal returns the exit status to use.
int LerCotacao(TContexto& c, const QString& vqz, TDadosCotacao& cotacao)
{
    // Cleared so the log lines printed on a refusal belong to this read alone.
    ImpExpLog().Limpar();
    try {
        // A false return is reported as not found and an EErro by its own message, both with the
        // log; 0 on success lets callers write if (const int status = ...).
        if (!LerArquivoCotacao(vqz, cotacao))
            return Recusado(c, QStringLiteral("Arquivo %1 não encontrado.").arg(vqz), true);
    } catch (const EErro& e) {
        return Recusado(c, e.Mensagem(), true);
    }
    return SaidaSucesso;
}

// Picks the form by n: 1 gives "1 lote", 3 gives "3 itens", and 0 takes the plural, "0 itens".
QString Quantos(qsizetype n, const char* singular, const char* plural)
{
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(n == 1 ? singular : plural));
}

int Show(TContexto& c, const QStringList& args)
{
    TDadosCotacao cotacao;
    if (const int status = LerCotacao(c, args.value(0), cotacao))
        return status;

    const bool licitacao = cotacao.TipoCotacao == tcLicitacao;
    const bool pesquisa = cotacao.TipoCotacao == tcPesquisa;
    // A type without a name is shown with its raw value, e.g. "outro (7)".
    QString tipo = NomeTipoCotacao(cotacao.TipoCotacao);
    if (tipo.isEmpty())
        tipo = QStringLiteral("outro (%1)").arg(cotacao.TipoCotacao);

    qsizetype itens = 0;
    QString listas;
    // Grouped quotations sum the items of every group: 2 lotes with 3 and 4 items give "2 lotes, 7
    // itens"; flat ones count their item list.
    if (cotacao.Grupos) {
        for (qsizetype i = 0; i < cotacao.Grupos->Count(); ++i)
            itens += (*cotacao.Grupos)[i].Itens.Count();
        listas = Quantos(cotacao.Grupos->Count(), "lote", "lotes") + QStringLiteral(", ")
               + Quantos(itens, "item", "itens");
    } else if (cotacao.Itens) {
        listas = Quantos(cotacao.Itens->Count(), "item", "itens");
    } else {
        listas = QStringLiteral("nenhum lote ou item");
    }

    // Pads labels to 20 characters so values line up; the longest, "Código da pesquisa:", is 19,
    // leaving one space.
    auto linha = [&](const char* rotulo, const QString& valor) {
        c.Saida << QString::fromUtf8(rotulo).leftJustified(20) << valor << "\n";
    };
    linha("Tipo:", tipo);
    // Number and tratamento only for a licitação, the research code only for a pesquisa;
    // julgamento and the lot and item counts for both.
    if (licitacao)
        linha("Número:", cotacao.NumeroAlfa);
    if (pesquisa)
        linha("Código da pesquisa:", QString::number(cotacao.CodigoPesquisa));
    linha("Entidade:", cotacao.EntidadeNome);
    if (licitacao || pesquisa) {
        const QString forma = FormaJulgamentoDescricao(cotacao.FormaJulgamento);
        // Shows the description with the raw code in parentheses, or the raw code alone when there
        // is no description.
        linha("Julgamento:", forma.isEmpty() ? cotacao.FormaJulgamento
                                             : QStringLiteral("%1 (%2)").arg(forma, cotacao.FormaJulgamento));
    }
    if (licitacao) {
        const QString tratamento = TratamentoDescricao(cotacao.Tratamento);
        linha("Tratamento:", tratamento.isEmpty() ? QString::number(cotacao.Tratamento) : tratamento);
    }
    if (licitacao || pesquisa)
        linha("Lotes e itens:", listas);
    linha("CPF/CNPJ:", cotacao.FornecedorCPFCNPJ);
    // Grouping and decimal separators follow the system locale.
    linha("Total cotado:", FormatarNumero(QStringLiteral("R$ #,##0.00"), cotacao.ValorTotalCotado));
    return SaidaSucesso;
}

int Rewrite(TContexto& c, const QStringList& args)
{
    const QString vqz = args.value(0);
    const QString pasta = args.value(1);
    // The folder is checked before reading so a wrong folder is reported without touching the
    // file.
    if (!QFileInfo(pasta).isDir())
        return Recusado(c, QStringLiteral("Pasta %1 não encontrada.").arg(pasta));
    TDadosCotacao cotacao;
    if (const int status = LerCotacao(c, vqz, cotacao))
        return status;
    // The output keeps the received file's name.
    const QString destino = QDir(pasta).filePath(QFileInfo(vqz).fileName());
    // Cleared again so log lines from the read do not carry into the write.
    ImpExpLog().Limpar();
    GravarArquivoCotacao(cotacao, destino);
    c.Saida << QDir::toNativeSeparators(destino) << "\n";
    return SaidaSucesso;
}

// Removed from the arguments by import and preencher before their unknown-option check.
const QString OpcaoAceitarAcima = QStringLiteral("--aceitar-acima-do-maximo");

// Opens the quotation in an editor as the program would; false (after the
// pipeline's messages on the error output) when it could not be read.
bool AbrirNoEditor(TEditorCotacao& editor, const QString& vqz)
{
    // Success is judged by whether the editor holds an exchange driver after Abrir.
    editor.Abrir(vqz);
    return editor.ExpImpCotacao() != nullptr;
}

// Opens the received file directly, without a private copy, and only reads its items out.
int Export(TContexto& c, const QStringList& args)
{
    const QString vqz = args.value(0);
    const QString planilha = args.value(1);
    if (!ArquivoRegular(vqz))
        return NaoEncontrado(c, vqz);
    TEditorCotacao editor;
    if (!AbrirNoEditor(editor, vqz))
        return Recusado(c, QStringLiteral("Não foi possível ler a cotação %1.").arg(QDir::toNativeSeparators(vqz)), true);
    GravarPlanilha(ItensDaCotacao(editor), planilha);
    c.Saida << QDir::toNativeSeparators(planilha) << "\n";
    return SaidaSucesso;
}

// The received file opened in an editor from a private copy: the editor saves
// beside the file it opened, so the received file stays untouched and only
// the answer reaches the output folder.
struct TCopiaTrabalho {
    // Removed with its contents when TCopiaTrabalho is destroyed, so the answer must be copied out
    // first; declared before Editor, it outlives the editor during destruction.
    QTemporaryDir Pasta;
    TEditorCotacao Editor;
};

// Refuses a missing file or folder and opens the copy; 0 when it is open.
int AbrirCopia(TContexto& c, const QString& vqz, const QString& pastaSaida, TCopiaTrabalho& copia)
{
    // Checks in this order: the file, the output folder, the temporary folder, the copy, the
    // opening; a nonzero result is the exit status.
    if (!ArquivoRegular(vqz))
        return NaoEncontrado(c, vqz);
    if (!QFileInfo(pastaSaida).isDir())
        return Recusado(c, QStringLiteral("Pasta %1 não encontrada.").arg(pastaSaida));
    if (!copia.Pasta.isValid())
        return Recusado(c, QStringLiteral("Não foi possível criar uma pasta temporária."));
    const QString caminho = copia.Pasta.filePath(QFileInfo(vqz).fileName());
    if (!QFile::copy(vqz, caminho))
        return Recusado(c, QStringLiteral("Não foi possível ler a cotação %1.").arg(QDir::toNativeSeparators(vqz)));
    // Set before opening so the editor's own temporary files stay in the private folder too.
    copia.Editor.SetPastaTemporaria(copia.Pasta.path());
    if (!AbrirNoEditor(copia.Editor, caminho))
        return Recusado(c, QStringLiteral("Não foi possível ler a cotação %1.").arg(QDir::toNativeSeparators(vqz)), true);
    return SaidaSucesso;
}

// After the answers were stored: the answer saved (when nothing changed, as
// a save would) and copied into pastaSaida under the program's name.
int GravarResposta(TContexto& c, TCopiaTrabalho& copia, const TResultadoRespostas& resultado,
                   const QString& pastaSaida)
{
    TEditorCotacao& editor = copia.Editor;
    // Saves only when applying the answers did not already save.
    if (!resultado.Salvou && !editor.SalvarCotacao(false, false))
        return Recusado(c, QStringLiteral("Não foi possível gravar a resposta."), true);
    const TExpImpCotacao& driver = *editor.ExpImpCotacao();
    // The answer's name comes from the driver; it is looked for in the private folder and given
    // the same name in the output folder.
    const QString resposta = QDir(copia.Pasta.path()).filePath(driver.NomeArquivo + driver.ExtensaoArquivo);
    const QString destino = QDir(pastaSaida).filePath(driver.NomeArquivo + driver.ExtensaoArquivo);
    // An unreadable answer gives empty bytes, which is then refused like a failed write.
    const QByteArray bytes = [&] {
        QFile f(resposta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // QSaveFile writes beside destino and renames on commit, so a failure leaves any file already
    // there unchanged.
    QSaveFile saida(destino);
    if (bytes.isEmpty() || !saida.open(QIODevice::WriteOnly) || saida.write(bytes) != bytes.size() || !saida.commit())
        return Recusado(c, QStringLiteral("Não foi possível gravar a resposta em %1.").arg(QDir::toNativeSeparators(destino)));
    c.Saida << QDir::toNativeSeparators(destino) << "\n";
    return SaidaSucesso;
}

// Takes "--historico ARQUIVO" out of args into caminho (else the default
// place); false (after the message) when the option lacks its file.
bool TirarOpcaoHistorico(TContexto& c, QStringList& args, QString& caminho, int& status)
{
    // Set first so caminho holds the default place when the option is absent.
    caminho = CaminhoHistoricoPadrao();
    const qsizetype opcao = args.indexOf(QStringLiteral("--historico"));
    if (opcao < 0)
        return true;
    // "--historico" as the last argument has no file and is a usage error with status 2.
    if (opcao + 1 >= args.size()) {
        status = UsoIncorreto(c, QStringLiteral("falta o arquivo de --historico."));
        return false;
    }
    caminho = args.at(opcao + 1);
    // Only the first occurrence is taken: {"a.vqz", "out", "--historico", "h.sqlite"} leaves
    // {"a.vqz", "out"} and caminho "h.sqlite"; any further one stays in args.
    args.remove(opcao, 2);
    return true;
}

int Import(TContexto& c, const QStringList& todos)
{
    QStringList args = todos;
    // Every copy of the flag is removed; any other argument starting with "--" is then an unknown
    // option.
    const bool aceitarAcima = args.removeAll(OpcaoAceitarAcima) > 0;
    for (const QString& a : args)
        if (a.startsWith(QStringLiteral("--")))
            return UsoIncorreto(c, QStringLiteral("opção desconhecida: \"%1\".").arg(a));
    // The table lets four arguments through, but only three may remain once the flag is gone.
    if (args.size() != 3)
        return UsoIncorreto(c, QStringLiteral("número de argumentos errado para \"import\"."));
    const QString planilha = args.at(1);
    TCopiaTrabalho copia;
    if (const int status = AbrirCopia(c, args.at(0), args.at(2), copia))
        return status;

    // The preview comes from the editor's items and the sheet, and its summary is printed before
    // anything is applied.
    const TPreviaImportacao previa = PreverImportacao(ItensDaCotacao(copia.Editor), LerPlanilha(planilha));
    for (const QString& linha : ResumoImportacao(previa))
        c.Saida << linha << "\n";
    const TResultadoRespostas resultado = AplicarImportacao(copia.Editor, previa, aceitarAcima);
    // Recusadas counts items kept as they were for being above the maximum price.
    if (resultado.Recusadas > 0)
        c.Saida << QStringLiteral("Itens deixados como estavam por estarem acima do preço máximo: %1")
                       .arg(resultado.Recusadas)
                << "\n";
    return GravarResposta(c, copia, resultado, args.at(2));
}

int Preencher(TContexto& c, const QStringList& todos)
{
    QStringList args = todos;
    QString caminho;
    int status = SaidaSucesso;
    // Taken out first so the history file does not count as one of the two positional arguments.
    if (!TirarOpcaoHistorico(c, args, caminho, status))
        return status;
    const bool aceitarAcima = args.removeAll(OpcaoAceitarAcima) > 0;
    for (const QString& a : args)
        if (a.startsWith(QStringLiteral("--")))
            return UsoIncorreto(c, QStringLiteral("opção desconhecida: \"%1\".").arg(a));
    if (args.size() != 2)
        return UsoIncorreto(c, QStringLiteral("número de argumentos errado para \"preencher\"."));
    TCopiaTrabalho copia;
    // The copy is opened before the history is checked, so a missing file or folder is reported
    // ahead of a missing history.
    if (const int aberta = AbrirCopia(c, args.at(0), args.at(1), copia))
        return aberta;
    // A history that is not there is a mistaken place, not an empty history.
    if (!QFileInfo::exists(caminho))
        return Recusado(c, QStringLiteral("O histórico de preços não existe (%1).").arg(QDir::toNativeSeparators(caminho)));
    THistoricoPrecos historico(caminho);
    const TPreenchimento preenchimento =
        PreverPreenchimento(historico, copia.Editor.ExpImpCotacao()->Cotacao, ItensDaCotacao(copia.Editor));
    // A history that could not be queried refuses the file before anything is applied or written.
    if (!preenchimento.Falha.isEmpty())
        return Recusado(c, QStringLiteral("Histórico de preços indisponível: %1").arg(preenchimento.Falha));
    for (const QString& linha : ResumoPreenchimento(preenchimento))
        c.Saida << linha << "\n";
    // Explains a run where items lack a price but the history supplied none of them.
    if (preenchimento.SemPreco > 0 && preenchimento.Previa.SemAlteracoes())
        c.Saida << "Nenhum preço anterior encontrado para os itens sem preço.\n";
    const TResultadoRespostas resultado = AplicarImportacao(copia.Editor, preenchimento.Previa, aceitarAcima);
    if (resultado.Recusadas > 0)
        c.Saida << QStringLiteral("Itens deixados sem preço por estarem acima do preço máximo: %1")
                       .arg(resultado.Recusadas)
                << "\n";
    // Items left without a price add those with no earlier price to those refused: 2 and 1 give 3.
    c.Saida << QStringLiteral("Preços preenchidos: %1").arg(resultado.Gravadas) << "\n"
            << QStringLiteral("Itens que ficaram sem preço: %1").arg(preenchimento.SemProposta + resultado.Recusadas)
            << "\n";
    return GravarResposta(c, copia, resultado, args.at(1));
}

int HistoricoImportar(TContexto& c, THistoricoPrecos& historico, const QStringList& args)
{
    const QString pasta = args.value(0);
    if (args.size() != 1)
        return UsoIncorreto(c, QStringLiteral("use \"historico importar PASTA\"."));
    if (!QFileInfo(pasta).isDir())
        return Recusado(c, QStringLiteral("Pasta %1 não encontrada.").arg(pasta));
    const TResumoImportacao resumo = historico.ImportarRespostas(pasta);
    // Each carriage return in the summary text becomes a line break.
    c.Saida << TextoResumoImportacao(resumo).replace(u'\r', u'\n') << "\n";
    for (const QString& recusado : resumo.Recusados)
        c.Erro << recusado << "\n";
    // The summary is printed either way, but a failure or any refused file makes the status 1.
    return resumo.Falha.isEmpty() && resumo.Recusados.isEmpty() ? SaidaSucesso : SaidaArquivoRecusado;
}

int HistoricoItem(TContexto& c, THistoricoPrecos& historico, const QStringList& args)
{
    if (args.size() != 2)
        return UsoIncorreto(c, QStringLiteral("use \"historico item ARQ.vqz N\"."));
    bool numero = false;
    // toInt accepts only a whole number, so "12a" or an empty string is a usage error.
    const int codigo = args.at(1).toInt(&numero);
    if (!numero)
        return UsoIncorreto(c, QStringLiteral("o número do item deve ser um número: \"%1\".").arg(args.at(1)));
    TDadosCotacao cotacao;
    if (const int status = LerCotacao(c, args.at(0), cotacao))
        return status;
    // Every item with that code is kept, from the flat list with lot 0 and from each group with
    // the group's code, so one code can give several entries.
    QList<std::pair<qint32, const TItem*>> itens;
    if (cotacao.Itens)
        for (qsizetype i = 0; i < cotacao.Itens->Count(); ++i)
            if ((*cotacao.Itens)[i].Codigo == codigo)
                itens.append({0, &(*cotacao.Itens)[i]});
    if (cotacao.Grupos)
        for (qsizetype g = 0; g < cotacao.Grupos->Count(); ++g)
            for (qsizetype i = 0; i < (*cotacao.Grupos)[g].Itens.Count(); ++i)
                if ((*cotacao.Grupos)[g].Itens[i].Codigo == codigo)
                    itens.append({(*cotacao.Grupos)[g].Codigo, &(*cotacao.Grupos)[g].Itens[i]});
    if (itens.isEmpty())
        return Recusado(c, QStringLiteral("A cotação não tem o item %1.").arg(codigo));
    for (const auto& [lote, item] : itens) {
        c.Saida << QStringLiteral("Item %1").arg(item->Codigo);
        if (cotacao.Grupos)
            c.Saida << QStringLiteral(" do lote %1").arg(lote);
        c.Saida << QStringLiteral(": %1 (%2), material %3\n")
                       .arg(item->DescricaoMatServ, item->UnidadeMedida)
                       .arg(item->CodigoMatServ);
        // The search keys on entity, material code, description and unit, and leaves out this
        // quotation's own key so it does not list itself.
        TItemProcurado procura;
        procura.EntidadeCodigo = cotacao.EntidadeCodigo;
        procura.CodigoMaterial = item->CodigoMatServ;
        procura.Descricao = item->DescricaoMatServ;
        procura.Unidade = item->UnidadeMedida;
        procura.CotacaoExcluida = ChaveCotacao(cotacao);
        const QList<TCotacaoAnterior> anteriores = historico.CotacoesAnteriores(procura);
        // Checked after each item's lookup; the first failure ends the command with status 1.
        if (!historico.Falha().isEmpty())
            return Recusado(c, historico.Falha());
        if (anteriores.isEmpty())
            c.Saida << "  Nenhuma cotação anterior.\n";
        // Prices show five decimals; an entry not matched by code is marked as found by
        // description.
        for (const TCotacaoAnterior& a : anteriores)
            c.Saida << "  " << a.DataExibida().toString(QStringLiteral("dd/MM/yyyy")) << "  " << a.EntidadeNome
                    << "  " << a.TextoCotacao() << "  "
                    << FormatarNumero(QStringLiteral("R$ #,##0.00000"), a.Preco) << "  " << a.Marca
                    << (a.PorCodigo ? "" : "  (pela descrição)") << "\n";
    }
    return SaidaSucesso;
}

// historico SUBCOMANDO ARGUMENTOS [--historico ARQUIVO]
int Historico(TContexto& c, const QStringList& argumentos)
{
    QStringList args = argumentos;
    QString caminho;
    int status = SaidaSucesso;
    if (!TirarOpcaoHistorico(c, args, caminho, status))
        return status;
    // A command holding only "--historico ARQUIVO" has no subcommand left.
    if (args.isEmpty())
        return UsoIncorreto(c, QStringLiteral("falta o subcomando de \"historico\"."));
    const QString sub = args.takeFirst();
    // Opened once before dispatch and shared by both subcommands.
    THistoricoPrecos historico(caminho);
    if (sub == u"importar")
        return HistoricoImportar(c, historico, args);
    if (sub == u"item")
        return HistoricoItem(c, historico, args);
    return UsoIncorreto(c, QStringLiteral("subcomando desconhecido de \"historico\": \"%1\".").arg(sub));
}

// Minimo and Maximo bound every argument after the command name, options included; handlers make
// finer checks of their own.
struct TComando {
    const char* Nome;
    int Minimo;
    int Maximo;
    int (*Executar)(TContexto&, const QStringList&);
};

// E.g. preencher allows up to 5 for ARQ PASTA --historico ARQUIVO --aceitar-acima-do-maximo, and
// historico 5 for item ARQ N --historico ARQUIVO.
const TComando Comandos[] = {
    {"unpack", 1, 2, Unpack},
    {"pack", 1, 2, Pack},
    {"show", 1, 1, Show},
    {"rewrite", 2, 2, Rewrite},
    {"export", 2, 2, Export},
    {"import", 3, 4, Import},
    {"preencher", 2, 5, Preencher},
    {"historico", 1, 5, Historico},
};

} // namespace

int ExecutarTarvenaVqz(const QStringList& argumentos, QIODevice& saidaBinaria, QTextStream& saida,
                       QTextStream& erro)
{
    TContexto c{saidaBinaria, saida, erro};
    if (argumentos.isEmpty())
        return UsoIncorreto(c, QStringLiteral("falta o comando."));
    const QString nome = argumentos.first();
    // Help is recognized only as the first argument.
    if (nome == u"--help" || nome == u"-h" || nome == u"help") {
        saida << QString::fromUtf8(Ajuda);
        return SaidaSucesso;
    }
    const QStringList args = argumentos.mid(1);
    // Names must match exactly; a name matching no entry falls through to the unknown-command
    // error.
    for (const TComando& comando : Comandos) {
        if (nome != QLatin1String(comando.Nome))
            continue;
        if (args.size() < comando.Minimo || args.size() > comando.Maximo)
            return UsoIncorreto(c, QStringLiteral("número de argumentos errado para \"%1\".").arg(nome));
        try {
            return comando.Executar(c, args);
        } catch (const EErro& e) {
            return Recusado(c, e.Mensagem());
        }
    }
    return UsoIncorreto(c, QStringLiteral("comando desconhecido: \"%1\".").arg(nome));
}
