#pragma once

#include "core/helpers/instancia_unica.h"
#include "exchange/vendas/definicoes_vendas.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;

// The import of the sales documents of the commercial-management programs:
// a wizard of four tabs (accounts, documents, import, notes).
class TFormImportarLomvara : public QDialog
{
    Q_OBJECT

public:
    explicit TFormImportarLomvara(QWidget *parent = nullptr);

    QTabWidget *SpTBXTabControl1 = nullptr;
    // Tab 0: the accounts, by their Tags (111 EditIvaRed ... 203 EditGenRec).
    QLineEdit *EditIvaRed = nullptr, *EditIvaInt = nullptr, *EditIvaNor = nullptr, *EditIvaDev = nullptr;
    QLineEdit *EditVenIse = nullptr, *EditVenRed = nullptr, *EditVenInt = nullptr, *EditVenNor = nullptr;
    QLineEdit *EditVenCEE = nullptr, *EditVenOut = nullptr;
    QLineEdit *EditDevIse = nullptr, *EditDevRed = nullptr, *EditDevInt = nullptr, *EditDevNor = nullptr;
    // Tab 1: the documents.
    QLineEdit *EditDesFat = nullptr, *EditPreFat = nullptr;
    QLineEdit *EditDesVD = nullptr, *EditPreVD = nullptr, *EditGenVD = nullptr;
    QLineEdit *EditDesVB = nullptr, *EditGenVB = nullptr;
    QLineEdit *EditDesRec = nullptr, *EditPreRec = nullptr, *EditGenRec = nullptr;
    QLineEdit *EditDesNC = nullptr, *EditPreNC = nullptr;
    QLineEdit *EditPreCEE = nullptr, *EditPreOut = nullptr;
    QLabel *LabelVD = nullptr, *LabelVB = nullptr;
    QSpinBox *SpinEditPadLeft = nullptr;
    // Tab 2: the files and options.
    QLineEdit *EditPasta = nullptr;
    QCheckBox *CheckBoxSNC = nullptr;
    QCheckBox *CheckBoxDataIncluida = nullptr;
    QLabel *LabelCliMes = nullptr, *LabelCliHis = nullptr;
    QComboBox *ComboBoxDiario = nullptr;
    QSpinBox *SpinEditNint = nullptr;
    // Tab 3: the notes.
    QPlainTextEdit *AdvMemo1 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QPushButton *btnSeguinte1 = nullptr, *btnSeguinte2 = nullptr, *btnImportar = nullptr;
    QPushButton *btnSair1 = nullptr, *btnSair2 = nullptr, *btnSair3 = nullptr, *btnSair4 = nullptr;
    QPushButton *btnImprimirNotas = nullptr;

    int Mostrar();
    void FormShow();
    void CheckBoxDataIncluidaClick();
    void CheckBoxSNCClick();
    void EditPastaButtonClick();
    void SeleccionarContaButtonClick(QLineEdit *edit);
    void btnImportarClick();
    // The checks and the import: the lines imported, nothing when
    // refused. Throws on failure (the transaction has then rolled back).
    std::optional<qint64> ImportarDocumentos();
    // The settings from the controls, as GravarOpcoes writes them.
    DefinicoesVendas Opcoes() const;
    void GravarOpcoes();

protected:
    void reject() override;

private:
    QLineEdit *conta(const char *nome, int tag);
    QString caminhoTabela(const QString &tabela) const;
    void mostrarOpcoes(const DefinicoesVendas &d);

    bool m_aImportar = false;
    InstanciaUnica<TFormImportarLomvara> m_instancia;
};

extern TFormImportarLomvara *FormImportarLomvara;
