#pragma once
// What the two detail windows share: a fixed dialog of 784 x 561 with one
// panel, right-aligned captions, values as data-aware labels and read-only
// memos bound to the header table, and bold section titles over a rule.
// The windows change nothing in the table.

#include <QDialog>

#include <functional>

class QLabel;
class TMemoryTable;
class TRotuloDados;
class TZelDBMemo;

class TJanelaDetalhes : public QDialog {
    Q_OBJECT
public:
    // The value bound to a field (nullptr when the window has none).
    TRotuloDados* Valor(const QString& campo) const;
    TZelDBMemo* Memo(const QString& campo) const;

protected:
    // mmDados must outlive the window.
    TJanelaDetalhes(TMemoryTable& mmDados, const QString& titulo, QWidget* pai);

    // A caption whose right edge is at `direita`, and the value of `campo` at
    // `esquerda`, both at `topo`. These throw EErro when the table has no
    // such field.
    void Linha(int topo, int direita, const QString& legenda, int esquerda, const QString& campo);
    // A caption and a single-line memo (730 x 17).
    void LinhaMemo(int topo, int direita, const QString& legenda, int esquerda, const QString& campo);
    // A caption and the object memo (665 x 69, vertical scroll bar).
    void LinhaObjeto(int topo, int direita, const QString& legenda, int esquerda, const QString& campo);
    // A bold section title at `topo` over a rule across the window at `regua`.
    void Secao(int topo, int regua, const QString& titulo);
    // After the last row: a column whose widest caption would start left of
    // the panel's margin in this font moves right, captions and values
    // together, as far as that caption needs; its memos keep their right edge.
    void AjustarColunas();

    void showEvent(QShowEvent* e) override;

private:
    struct TLinhaDetalhe {
        int Direita;
        QLabel* Legenda;
        QWidget* Valor;
        bool Memo;
    };

    QLabel* NovaLegenda(int topo, int direita, const QString& texto);
    TZelDBMemo* NovoMemo(int topo, int esquerda, int largura, int altura, const QString& campo);

    TMemoryTable& FTabela;
    QWidget* FPainel = nullptr;
    QList<TLinhaDetalhe> FLinhas;
};

// The body of the two commands: creates the window with `criar`, shows it
// modally and frees it. An error while creating or showing it gives
// ExibeMensagemDetalhada (tmErro, "Atenção", `mensagemErro`, the error's text
// as details, closed; bmContinuar).
void ExibirDetalhes(const std::function<TJanelaDetalhes*()>& criar, const QString& mensagemErro);
