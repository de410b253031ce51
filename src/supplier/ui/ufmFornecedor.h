#pragma once
// The supplier window: the firm's particulars typed into the one-row table
// mmForneced and kept in the supplier file (supplier/uArquivoFornecedor.h).
// Typing edits the record directly; "&Salvar" posts it and writes the file,
// "&Limpar" deletes the record and the file. Closing without saving writes
// nothing and undoes nothing.

#include <QDialog>

class QPushButton;
class TMemoryTable;
class TZelDBEdit;

class TfmFornecedor : public QDialog {
    Q_OBJECT
public:
    // mmForneced (open) must outlive the window. caminhoArquivo: the supplier
    // file (empty: CaminhoArquivoFornecedor()).
    explicit TfmFornecedor(TMemoryTable& mmForneced, QWidget* pai = nullptr,
                           const QString& caminhoArquivo = {});

    TZelDBEdit* Edicao(const QString& nome) const;  // "edRazaoSocial", ...
    QPushButton* btSalvar() const { return FSalvar; }
    QPushButton* btLimpar() const { return FLimpar; }

    // Event handlers, public for the tests.
    void FormActivate();
    void edCepExit();
    void btSalvarClick();
    void btLimparClick();

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool EmEdicao() const;
    void NormalizarCEP();
    bool SalvarArquivo();
    void ApagarArquivo();

    TMemoryTable& FTabela;
    QString FCaminho;
    TZelDBEdit* FCep = nullptr;
    QPushButton* FLimpar = nullptr;
    QPushButton* FSalvar = nullptr;
};

// The "&Fornecedor..." command: creates the window over dono, shows it
// modally and frees it when it closes.
void AbrirFornecedor(TMemoryTable& mmForneced, QWidget* dono);
