#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QVBoxLayout;

namespace ui
{
class Progress;
}
struct BloqueiosAno;

// A spin edit of the maintenance dialogs, from 0 to `maximo`.
QSpinBox *CampoManutencao(QWidget *dono, const char *nome, int maximo);

// What the document maintenance dialogs share: the caption "Manutenção de
// ficheiros", a header, their own fields, the confirmation box that
// enables "&Executar", "&Cancelar" (then "&Sair"), "Imprimir &Notas",
// help, a progress bar and the notes. Shown modally from the companies
// frame, which has taken the company file exclusively; closing gives the
// file back to normal use.
class TFormManutencao : public QDialog
{
    Q_OBJECT

public:
    TFormManutencao(const QString &cabecalho, QWidget *parent = nullptr);

    QLabel *LabelCabecalho = nullptr;
    QCheckBox *CheckBoxConfirmar = nullptr;
    QPushButton *btnGravar = nullptr;
    QPushButton *btnSair = nullptr;
    QPushButton *btnImprimirNotas = nullptr;
    QPushButton *btnAjuda = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QPlainTextEdit *AdvMemo1 = nullptr;

    int Mostrar();
    virtual void FormShow();
    void CheckBoxConfirmarClick();
    void btnImprimirNotasClick();
    void btnAjudaClick();
    // Runs the operation; true when it changed the file.
    bool btnGravarClick();

protected:
    QVBoxLayout *Corpo() const { return m_corpo; }
    // Adds the fields "Mês", "Número Interno inicial" and "Número Interno
    // final" to the dialog's own controls.
    void CamposIntervalo(QSpinBox *&mes, QSpinBox *&inicial, QSpinBox *&final);
    // The operation itself, on the company file, writing on the notes and
    // the bar; true when done, false when refused. Database errors throw.
    virtual bool Executar(const BloqueiosAno &bloqueios, ui::Progress &notas, ui::Progress &barra) = 0;
    void reject() override;

private:
    QString m_cabecalho;
    QVBoxLayout *m_corpo = nullptr;
    bool m_aExecutar = false;
};
