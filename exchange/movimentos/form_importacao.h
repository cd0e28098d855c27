#pragma once

#include <QDialog>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
class QWidget;
namespace db
{
class Database;
}

// The print title of the notes of every movement import.
inline const QString TituloNotasImportacao = QStringLiteral("Notas sobre a importação de movimentos");

// The text of a failure for the user: the message of the program's own
// errors (import, dBase, database), else what the exception says.
QString TextoDoErro(const std::exception &erro);

// What an import's work gives: the number of lines that went in, or
// nothing when it refused before writing (and told the user why).
using TrabalhoImportacao = std::function<std::optional<qint64>()>;

// Runs an import: `trabalho` inside, any failure shown as "Não foi
// possível importar os Movimentos" with its message (the work's own
// transaction has then rolled back). True when it ended without one.
// The journal's cursor is held still meanwhile and reads the journal
// again at the end, whatever happened. When that read fails (another
// workstation holding the file), the import stays what it was: the user
// is told its result and that F5 shows the journal.
bool ExecutarImportacao(const TrabalhoImportacao &trabalho);

// While an import runs, its dialog cannot be left and its import and exit
// buttons are disabled; every way out of the import gives them back.
class ImportacaoEmCurso
{
public:
    ImportacaoEmCurso(bool &aImportar, QPushButton *importar, QPushButton *sair);
    ~ImportacaoEmCurso();
    ImportacaoEmCurso(const ImportacaoEmCurso &) = delete;
    ImportacaoEmCurso &operator=(const ImportacaoEmCurso &) = delete;

private:
    bool &m_aImportar;
    QPushButton *m_importar;
    QPushButton *m_sair;
};

// The print dialog, then the notes on the printer under their title.
void ImprimirNotas(QWidget *dono, const QPlainTextEdit &notas);

// Fills the journal choice of an import with the journals of the common
// file `comum`, on the one proposed (LerDiariosImportacao).
void PreencherDiariosImportacao(QComboBox &combo, db::Database &comum);

// What the movement import dialogs share: the caption " Importação de
// ficheiros ...", a header, their own controls, the notes memo under
// "Notas", a progress bar and the buttons "&Importar", "&Sair",
// "Imprimir &Notas" and help. Each is created once and shown modally
// through Mostrar(), which runs FormShow first.
class TFormImportacao : public QDialog
{
    Q_OBJECT

public:
    TFormImportacao(const QString &cabecalho, QWidget *parent = nullptr);

    QLabel *LabelCabecalho = nullptr;
    QPlainTextEdit *AdvMemo1 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QPushButton *btnGravar = nullptr;
    QPushButton *btnSair = nullptr;
    QPushButton *btnImprimirNotas = nullptr;
    QPushButton *btnAjuda = nullptr;

    int Mostrar();
    virtual void FormShow() = 0;
    virtual void btnGravarClick() = 0;
    void btnSairClick();
    void btnImprimirNotasClick();
    void btnAjudaClick();

    bool AImportar() const { return m_aImportar; }

protected:
    QVBoxLayout *Corpo() const { return m_corpo; }
    QLineEdit *EditComBotao(const char *nome, const std::function<void()> &botao);

    // The bracket of an import: both buttons disabled and the journal's
    // grid stopped while `trabalho` runs; a failure gives its message.
    // True when the import ended without one.
    bool Importar(const TrabalhoImportacao &trabalho);

    // Not while an import runs.
    void reject() override;

private:
    QVBoxLayout *m_corpo = nullptr;
    bool m_aImportar = false;
};
