#pragma once

#include "exchange/predecessor/caixas_tabelas_poc.h"

#include <QDialog>
#include <QString>

#include <array>
#include <memory>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;

// The import of a company-year that the predecessor program kept: three
// pages (confirm, import, go on to the conversion). The caller sets the
// source folder, the file to make and the company-year before showing it.
class TFormImportarFirmaCorrV7 : public QDialog
{
    Q_OBJECT

public:
    explicit TFormImportarFirmaCorrV7(QWidget *parent = nullptr);
    ~TFormImportarFirmaCorrV7() override;

    // What the caller sets: the predecessor's folder of the year and the
    // new file's name relative to the program folder.
    void Preparar(const QString &pastaAntiga, const QString &ficheiroNovo, int firma, int ano);

    QLabel *NxGroupHeaderImportar = nullptr;
    QStackedWidget *Paginas = nullptr;
    QLabel *SpTBXLabelOldDB1 = nullptr;
    QLabel *SpTBXLabelNewDB1 = nullptr;
    QLabel *SpTBXLabelNewDB2 = nullptr;
    QLabel *SpTBXLabelNewDB3 = nullptr;
    QPushButton *BtnImportar1 = nullptr;
    QPushButton *BtnSair1 = nullptr;
    QCheckBox *CheckBoxPlaMov = nullptr;
    QCheckBox *CheckBoxPlaGer = nullptr;
    QCheckBox *CheckBoxPlaAna = nullptr;
    QCheckBox *CheckBoxPlaCus = nullptr;
    std::array<QProgressBar *, 4> Barras{};
    QPushButton *BtnImportar2 = nullptr;
    QPushButton *BtnSair2 = nullptr;
    QPushButton *BtnContinuar = nullptr;

    int Mostrar();
    void FormShow();
    void BtnImportar1Click();
    void Importar();
    void SairOuContinuar(int tag);
    void Ajuda();
    bool Importado() const { return m_importado; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void MostrarPagina(int pagina);

    QString m_pastaAntiga;
    QString m_ficheiro;
    int m_firma = 0;
    int m_ano = 0;
    bool m_importado = false;
    bool m_aImportar = false;
    std::unique_ptr<CaixasTabelasPoc> m_caixas;
};

// Registers the dialog as the companies frame's import of a year kept by
// the predecessor program.
void RegistarImportarFirmaCorrV7();
