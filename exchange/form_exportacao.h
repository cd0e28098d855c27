#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

// What the export dialogs share: the caption " Exportação de ficheiros
// ...", a header, their own controls, a progress bar and the buttons
// "&Exportar", "&Sair" and help. Each is created once and shown modally
// through Mostrar(), which runs FormShow first.
class TFormExportacao : public QDialog
{
    Q_OBJECT

public:
    TFormExportacao(const QString &cabecalho, const QString &topicoAjuda, QWidget *parent = nullptr);

    QLabel *LabelCabecalho = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QPushButton *btnGravar = nullptr;
    QPushButton *btnSair = nullptr;
    QPushButton *btnAjuda = nullptr;

    int Mostrar();
    virtual void FormShow() = 0;
    virtual void btnGravarClick() = 0;
    void btnSairClick();
    void btnAjudaClick();

    bool AExportar() const { return m_aExportar; }

protected:
    // The layout the dialog's own controls go into, between the header and
    // the progress bar.
    QVBoxLayout *Corpo() const { return m_corpo; }
    // A line edit with a folder button at its end that runs `botao`.
    QLineEdit *EditComBotao(const char *nome, const std::function<void()> &botao);

    // The groups " Pasta de destino do ficheiro " (EditPasta, its folder
    // button running `botaoPasta`, and CheckBoxSNC for the program's
    // temporary folder) and " Nome do ficheiro a exportar " (EditFicheiro),
    // put at the top of Corpo(). A dialog adds its own file options to the
    // file group's layout.
    struct GruposDestino {
        QLineEdit *pasta = nullptr;
        QCheckBox *pastaTemp = nullptr;
        QLineEdit *ficheiro = nullptr;
        QGroupBox *grupoFicheiro = nullptr;
        QVBoxLayout *linhasFicheiro = nullptr;
    };
    GruposDestino CriarGruposDestino(const std::function<void()> &botaoPasta);

    // The bracket of an export: both buttons disabled while `trabalho`
    // runs; any failure is shown as "Não foi possível exportar para " +
    // `destino` with its message. Always enables the buttons again.
    void Exportar(const QString &destino, const std::function<void()> &trabalho);
    // The same with the whole head of the failure's message.
    void ExportarComCabecalho(const QString &cabecalhoErro, const std::function<void()> &trabalho);

    // Not while an export runs: the dialog stays until it ends.
    void reject() override;

private:
    QString m_topicoAjuda;
    QVBoxLayout *m_corpo = nullptr;
    bool m_aExportar = false;
};

// A line edit owned by `dono` with a folder button at its end that runs
// `botao`.
QLineEdit *EditComBotaoPasta(QWidget *dono, const char *nome, const std::function<void()> &botao);

// The folder chooser starting at `inicial` (the user's documents or home
// folder when that is not there), titled `titulo` (empty: the standard
// title); empty when cancelled.
QString EscolherPasta(QWidget *dono, const QString &inicial, const QString &titulo = QString());

// The sentence that says how many characters were written as "?", or
// nothing when there were none.
QString TextoSubstituidos(int substituidos);

// "Exportação concluída com sucesso.\r\n\r\nExportados n itens.", and how
// many characters were written as "?" when there were any.
QString TextoExportacaoConcluida(qint64 itens, int substituidos);
