#pragma once

#include <QWidget>

#include <functional>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class CamposLigados;

// The settings of the customer and supplier recapitulation on the
// annual-return tab of the tables frame: which descriptions and journals
// mark the documents that the recapitulation counts.
class PaginaRecapitulativos : public QWidget
{
    Q_OBJECT

public:
    explicit PaginaRecapitulativos(QWidget *parent = nullptr);

    QPlainTextEdit *DBMemoRecapDescCli = nullptr; // 1
    QCheckBox *CheckBoxRecapCli = nullptr;        // 2
    QPlainTextEdit *DBMemoRecapDiaCli = nullptr;  // 3
    QPlainTextEdit *DBMemoRecapDescFor = nullptr; // 4
    QCheckBox *CheckBoxRecapFor = nullptr;        // 5
    QPlainTextEdit *DBMemoRecapDiaFor = nullptr;  // 6
    QPushButton *btnTabRecapEmendar = nullptr;    // 1
    QPushButton *btnTabRecapGravar = nullptr;     // 2
    QPushButton *btnTabRecapCancelar = nullptr;   // 3
    QPushButton *btnTabRecapMapa = nullptr;       // 4
    QPushButton *btnAjuda = nullptr;              // 8

    std::function<bool()> Visivel;
    std::function<void(int tag)> Ajuda;

    void MapaRecapOnChange();
    void btnTabRecapClick(int tag);

    void Carregar();
    bool EmEdicao() const;
    bool ResolverEdicaoPendente(bool permitirVoltar);

private:
    bool visivel() const { return !Visivel || Visivel(); }
    CamposLigados *m_campos = nullptr;
};
