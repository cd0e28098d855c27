#pragma once

#include "core/helpers/instancia_unica.h"
#include "reports/tables/dialogo_tabela.h"

class QCheckBox;
class QLineEdit;
class QSpinBox;

// How the group dialog shows and keeps a group's company restriction.
struct RestricaoFirma {
    QString texto;        // "Uso exclusivo da firma " + the number
    bool marcada = false; // the box is ticked
    bool activa = true;   // the box may be changed
};
// For a group restricted to `soFirmaX` (0: every company) seen from the
// open company `firmaActual`; a new group has `soFirmaX` 0. A group of
// another company keeps its restriction.
RestricaoFirma RestricaoDoGrupo(int soFirmaX, int firmaActual);
// What the group stores: the open company when the box is ticked, 0 when
// not; a box that may not be changed keeps `soFirmaX`.
int SoFirmaXAGravar(const RestricaoFirma &caixa, bool marcada, int soFirmaX, int firmaActual);

// Inserts or amends an automated-entry group (Tab_AutoTit): its code, its
// description and the company it is restricted to.
class TFormTabLanAutoGrupo : public DialogoTabela
{
    Q_OBJECT

public:
    explicit TFormTabLanAutoGrupo(QWidget *parent = nullptr);

    QSpinBox *EditCod = nullptr;
    QLineEdit *EditDes = nullptr;
    QCheckBox *CheckBoxSoFirmaX = nullptr;
    QCheckBox *CheckBoxOrdenado = nullptr;

    void FormShow() override;
    void btnGravarClick() override;
    db::Cursor &tabela() const override;

private:
    RestricaoFirma m_restricao;
    int m_soFirmaX = 0;
    InstanciaUnica<TFormTabLanAutoGrupo> m_instancia;
};

extern TFormTabLanAutoGrupo *FormTabLanAutoGrupo;
