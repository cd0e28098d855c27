#pragma once

#include "core/helpers/instancia_unica.h"
#include "reports/dialogs/form_mapa_consulta.h"

#include <QList>
#include <QPair>

class QComboBox;
class QLineEdit;
class QSpinBox;
class TRadioGroup;

// The options of the journal of movements.
struct OpcoesDiario {
    int plano = 0;      // 0 general, 1 analytic, 2 cost centres
    int diario = 0;     // journal code; 0 every journal
    QString nomeDiario; // the chosen journal's name
    QString contaIni;
    QString contaFim;
    int diaIni = 1, mesIni = 0;
    int diaFim = 31, mesFim = 14;
    qint64 nintIni = 0, nintFim = 0; // 0: no limit
    int ordem = 0;                   // 0 account number, 1 date of the entry, 2 internal number
    int ano = 0;
};

// The report, query parameters and variables of the journal of movements.
PedidoMapa PedidoDiario(const OpcoesDiario &opcoes);

// The journal lines of a journal (or of all journals) of one chart between
// two dates, for a range of accounts and of internal numbers.
class TFormMapaDiarios : public TFormMapaConsulta
{
    Q_OBJECT

public:
    explicit TFormMapaDiarios(QWidget *parent = nullptr);
    ~TFormMapaDiarios() override;

    TRadioGroup *RadioGroupPlano = nullptr;
    QComboBox *ComboBoxDiario = nullptr;
    QLineEdit *EditContaIni = nullptr;
    QLineEdit *EditContaFim = nullptr;
    QSpinBox *SpinEditDiaIni = nullptr;
    QSpinBox *SpinEditMesIni = nullptr;
    QSpinBox *SpinEditDiaFim = nullptr;
    QSpinBox *SpinEditMesFim = nullptr;
    QLineEdit *EditNintIni = nullptr;
    QLineEdit *EditNintFim = nullptr;
    TRadioGroup *RadioGroupSeleccao = nullptr;
    TRadioGroup *RadioGroupOrdem = nullptr;

    // Set by a caller to open the dialog on the whole year.
    bool AnoCompleto = false;

    // The journals the list offers after "GERAL (Todos)", by code.
    QList<QPair<int, QString>> Diarios() const;

    OpcoesDiario Opcoes() const;
    PedidoMapa Pedido() const override;
    void RadioGroupSeleccaoClick(int item);

    // The balance evolution's way in: one account of a chart (0 to 2) over
    // the whole year.
    int MostrarConta(int plano, const QString &conta);

protected:
    // The current period's dates, or the whole year's.
    void DefinirDatas(bool anoCompleto);
    void DefinirValoresPorDefeito() override;
    QWidget *CampoInicial() const override;
    void RepoeOpcoes() override;

private:
    InstanciaUnica<TFormMapaDiarios> m_instancia;
};

extern TFormMapaDiarios *FormMapaDiarios;

// Internal number as the fields show it: thousands separated, empty for 0.
QString TextoNint(qint64 nint);
// The number in a field's text (blanks and separators ignored); 0 for none.
qint64 NintDoTexto(const QString &texto);
