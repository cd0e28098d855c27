#pragma once

#include "core/companies/criacao_firma.h"
#include "core/helpers/instancia_unica.h"
#include "platform/ui/interaction.h"

#include <QDialog>

class CaixaPaises;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class TRadioGroup;

// "Gestão de Firmas": a new company, or a further year of an existing one.
// The number and the year are accepted in turn as the user leaves each
// field; then the company's details (for a new company) and the chart
// are chosen and "&Gravar" writes everything. The new year is not opened.
class TFormFirmaNova : public QDialog
{
    Q_OBJECT

public:
    explicit TFormFirmaNova(QWidget *parent = nullptr);

    QSpinBox *EditFirmaNum = nullptr;
    QSpinBox *EditFirmaAno = nullptr;
    QWidget *NxPanelDetalhes = nullptr;
    QLineEdit *EditNome = nullptr;
    QLineEdit *EditMorada = nullptr;
    QLineEdit *EditLocal = nullptr;
    QLineEdit *EditContrib = nullptr;
    QLineEdit *EditCRCde = nullptr;
    QLineEdit *EditCRCnum = nullptr;
    QLineEdit *EditCodPostal = nullptr;
    QLineEdit *EditContacto = nullptr;
    QLineEdit *EditTel = nullptr;
    QLineEdit *EditMovel = nullptr;
    CaixaPaises *EditPais = nullptr;
    QPlainTextEdit *EditMemoAno = nullptr;
    QComboBox *ComboBoxPais = nullptr;
    TRadioGroup *RadioGroupPlano = nullptr;
    QSpinBox *EditCopiaFirma = nullptr;
    QSpinBox *EditCopiaAno = nullptr;
    QPushButton *btnGravar = nullptr;
    QPushButton *btnSair = nullptr;
    QPushButton *btnAjuda = nullptr;

    // Prepares the dialog as FormShow does and shows it modally through
    // the interaction seam.
    ui::ModalResult Mostrar();

    void FormShow();
    void EditFirmaNumExit();
    void EditFirmaAnoExit();
    void RadioGroupPlanoChanging(int novo);
    void btnGravarClick();
    void btnSairMouseEnter() { m_ratoSobreSair = true; }
    void btnSairMouseLeave() { m_ratoSobreSair = false; }
    void btnAjudaClick();

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject *objecto, QEvent *evento) override;

private:
    void Terminar(ui::ModalResult resultado);
    void DefinirCampo(const QString &campo, const QVariant &valor);

    // The company's text fields and the field each edits.
    QList<QPair<QLineEdit *, QString>> m_campos;
    bool m_ratoSobreSair = false;
    bool m_terminado = false;
    InstanciaUnica<TFormFirmaNova> m_instancia;
};

extern TFormFirmaNova *FormFirmaNova;
