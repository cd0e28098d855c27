#pragma once

#include <QDialog>
#include <QString>

#include <exception>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QVBoxLayout;

// What the year-end dialogs share: the caption " Operações de fim de
// ano ...", a header, their own controls, the question with the
// confirmation box that enables the run button, an optional notes memo
// that can be printed, and the run, cancel and help buttons. Each is
// created once and shown modally through Mostrar(), which runs FormShow
// first. While a run goes on the dialog cannot be closed.
class TFormFimDeAno : public QDialog
{
    Q_OBJECT

public:
    TFormFimDeAno(const QString &cabecalho, const QString &pergunta, const QString &textoGravar,
                  const QString &topicoAjuda, bool comNotas, QWidget *parent = nullptr);

    QLabel *NxGroupHeader1 = nullptr;
    QLabel *RzLabel1 = nullptr; // the question
    QCheckBox *CheckBoxConfirmar = nullptr;
    QPlainTextEdit *AdvMemo1 = nullptr;   // null without notes
    QProgressBar *ProgressBar1 = nullptr; // under the notes; null without them
    QPushButton *btnImprimirNotas = nullptr;
    QPushButton *btnGravar = nullptr;
    QPushButton *btnSair = nullptr;
    QPushButton *btnAjuda = nullptr;

    int Mostrar();
    virtual void FormShow() = 0;
    virtual void btnGravarClick() = 0;
    void CheckBoxConfirmarClick();
    void btnAjudaClick();
    void btnImprimirNotasClick();

    bool ACorrer() const { return m_aCorrer; }
    // Not while a run goes on: the dialog stays until it ends.
    void reject() override;

    // The print title of the notes.
    static inline const QString TituloNotas = QStringLiteral("Análise da Transferência de Saldos");

protected:
    // The layout the dialog's own controls go into, below the header.
    QVBoxLayout *Corpo() const { return m_corpo; }
    // Back to the start of a showing: "&Cancelar" enabled, the run button
    // off, the box enabled and clear, the notes empty.
    void Reiniciar();
    // The group " Dados para os movimentos " with the journal list and the
    // internal number (1 to 99999999), added below the controls so far;
    // its layout takes any further field.
    QFormLayout *AdicionarDadosMovimentos(QComboBox *&diario, QSpinBox *&nint);
    // Fills a journal list from Tab_Diarios in code order (text the
    // description, value the code) and selects journal 30, else the first.
    static void PreencherDiarios(QComboBox *diarios);
    // While set, the dialog refuses to close.
    void setACorrer(bool aCorrer) { m_aCorrer = aCorrer; }
    // The line of notes that ends a run that failed, and the message.
    void AvisarFalha(const QString &operacao, const std::exception &erro);
    // The open company-year's data sets read again after a run wrote into
    // it, the general chart back on its first row.
    static void ActualizarDadosDaFirma();

private:
    QString m_topicoAjuda;
    QVBoxLayout *m_corpo = nullptr;
    bool m_aCorrer = false;
};
