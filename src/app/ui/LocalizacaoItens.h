#pragma once
// Finding one's way in a long tender, on the main window: the search box
// above the items grid (Ctrl+F, "Localizar item..."), the count of answered
// items under it, the next item without a price (F3, "Próximo item sem
// preço"), "Restaurar colunas", and the widths and window kept between
// sittings. The search is a view filter of the
// items grid only: the tables, their filters, the totals and the saved file
// never see it.

#include <QObject>
#include <QPointer>

class QAction;
class QLabel;
class QLineEdit;
class QWidget;
class TfmCotacao;

class TLocalizacaoItens : public QObject {
    Q_OBJECT
public:
    explicit TLocalizacaoItens(TfmCotacao& janela);

    QLineEdit* edProcura() const { return FProcura; }
    QLabel* lbContagem() const { return FContagem; }
    QAction* mnLocalizar() const { return FLocalizar; }
    QAction* mnProximoSemPreco() const { return FProximo; }
    QAction* mnRestaurarColunas() const { return FRestaurar; }

    // Ctrl+F: shows the box (or takes the focus back to it) with its text selected.
    void Localizar();
    // Enter in the box: into the grid, on the first row found, in its price cell.
    void IrParaEncontrados();
    // Esc in the box: every row again, the cursor where it was.
    void FecharProcura();
    // F3.
    void ProximoSemPreco();
    void AtualizarContagem();

    // Between sittings, in the window's settings file (none: nothing kept):
    // the column widths the supplier dragged and the window's size, place
    // and maximised state.
    void RestaurarPreferencias();
    void GuardarPreferencias() const;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void Procurar(const QString& texto);
    void PedirContagem();
    int ColunaPreco() const;

    TfmCotacao& FJanela;
    QWidget* FBarra = nullptr;
    QLineEdit* FProcura = nullptr;
    QLabel* FContagem = nullptr;
    QAction* FLocalizar = nullptr;
    QAction* FProximo = nullptr;
    QAction* FRestaurar = nullptr;
    bool FContagemPedida = false;
};
