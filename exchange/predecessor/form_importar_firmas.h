#pragma once

#include "exchange/predecessor/caixas_tabelas_poc.h"

#include <QDialog>
#include <QString>

#include <array>
#include <memory>

class QCheckBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTextBrowser;

// The import of the predecessor's company list (and, on request, its
// journals and movement types) into the common file. Created by the main
// window for a supervisor, shown modally and freed.
class TFormImportarFirmas : public QDialog
{
    Q_OBJECT

public:
    explicit TFormImportarFirmas(QWidget *parent = nullptr);
    ~TFormImportarFirmas() override;

    QStackedWidget *Paginas = nullptr;
    QLineEdit *NxFolderOldFiles = nullptr;
    QCheckBox *CheckBoxFirmas = nullptr;
    QCheckBox *CheckBoxFirCtr = nullptr;
    QCheckBox *CheckBoxTabDia = nullptr;
    QCheckBox *CheckBoxTabMov = nullptr;
    std::array<QProgressBar *, 4> Barras{};
    QPushButton *ButtonImportar = nullptr;
    QPushButton *ButtonFechar = nullptr;
    QPushButton *btnAjuda = nullptr;
    QTextBrowser *Informacao = nullptr;
    QPushButton *ButtonContinuar = nullptr;

    int Mostrar();
    void FormShow();
    void Importar();
    void SairOuContinuar(int tag);
    void btnAjudaClick();
    void NxFolderOldFilesButtonClick();
    bool Importado() const { return m_importado; }
    bool Continuar() const { return m_continuar; }

protected:
    void done(int resultado) override;

private:
    void Activar(bool activo);

    bool m_importado = false;
    bool m_continuar = false;
    bool m_aImportar = false;
    std::unique_ptr<CaixasTabelasPoc> m_caixas;
};

// Registers the dialog under its name for the main window.
void RegistarImportarFirmas();
