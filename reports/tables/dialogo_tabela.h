#pragma once

#include <QDialog>

class QFormLayout;
class QLabel;
class QLineEdit;
class QToolButton;
class QPushButton;
class QSpinBox;

namespace db
{
class Cursor;
}

// What the four maintenance dialogs of the reference tables share: the
// caption " Manutenção de Tabelas" and a header, the fields in a form,
// "&Gravar", "&Sair" and help, and ModoInserir: 1 when the next showing
// inserts a row, 0 when it edits the editable table's current row. The
// tables frame sets it; closing clears it and drops an edit left pending.
class DialogoTabela : public QDialog
{
    Q_OBJECT

public:
    DialogoTabela(const QString &cabecalho, QWidget *parent = nullptr);

    quint8 ModoInserir = 0;
    bool aInserir() const { return ModoInserir == 1; }

    QLabel *LabelCabecalho = nullptr;
    QPushButton *btnGravar = nullptr;
    QPushButton *btnSair = nullptr;
    QPushButton *btnAjuda = nullptr;

    // Shows the dialog modally through the interaction seam; Accepted when
    // the row was saved. An amended row is put in edit state first, read
    // again as stored.
    int Mostrar();

    virtual void FormShow() = 0;
    virtual void btnGravarClick() = 0;
    void btnAjudaClick();
    virtual void FormClose();

    // The editable table of the database module the dialog writes.
    virtual db::Cursor &tabela() const = 0;

protected:
    QFormLayout *campos() const { return m_campos; }
    // Puts the table in insert or edit state as the mode asks, unless a
    // save that failed left it there; false when the row cannot be edited.
    bool prepararRegisto();
    // Saves the row through the shared error handlers and closes on
    // success; a failure leaves the dialog open with the values typed.
    void gravarEFechar();
    // Whether the code of a new row is already taken, read apart from the
    // table so that the frame's row stays where it is.
    bool codigoExiste(const char *tabela, const char *campo, qint64 codigo) const;
    // The code of a new row: 0 gives the error beep, a code already taken
    // its message; either leaves the focus in the code. True when the
    // code may be used.
    bool codigoNovoAceite(QSpinBox *codigo, const char *tabela, const char *campo);
    // An account field with the button (and Ctrl+Enter) that opens the
    // picker of general accounts for it, in a row to add to the form.
    QWidget *campoConta(QLineEdit *&campo, QToolButton *&botao);
    // The picker of movement accounts for `campo`.
    void escolherConta(QLineEdit *campo);

private:
    QFormLayout *m_campos = nullptr;
};

inline constexpr const char *kTextoCodigoExistente = "Já existe um registo com esse código.";
