#pragma once

#include "platform/ui/interaction.h"

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QLabel;
class QPushButton;

// The delete confirmation, framed and without a title bar: the record's
// key and description under a question, "&Sair" (keep: it has the focus,
// and Escape is the same) and "&Apagar" (Yes). Two modes:
//  - plain (TFormApagarItem): the warning beep, then the question;
//  - safe (TFormApagarItemSeguro): the error beep, the question in red and
//    blinking, and "&Apagar" enabled only while the confirmation box is
//    ticked, so that Enter or Escape keeps the data.
// Puts itself back to its defaults when it closes.
class DialogoApagar : public QDialog
{
    Q_OBJECT

public:
    enum class Modo { Simples, Seguro };

    QLabel *LabelQuestion = nullptr;
    QLabel *Imagem = nullptr;
    QLabel *LabelItem = nullptr;
    QLabel *LabelDesc = nullptr;
    QCheckBox *CheckBoxConfirmar = nullptr; // the safe mode only
    QPushButton *btnSair = nullptr;
    QPushButton *btnApagar = nullptr;

    int Tag = 0;
    // The window the box is centred over; the main window by default.
    QPointer<QWidget> JanelaReferencia;

    // Shows the box modally through the interaction seam; Yes means delete.
    ui::ModalResult Mostrar();

    static const QString kPergunta;
    static const QString kConfirmar;
    static constexpr int kLargura = 400;

public slots:
    void done(int r) override;
    void reject() override;

protected:
    DialogoApagar(Modo modo, QWidget *parent);

    void showEvent(QShowEvent *event) override;

private:
    bool seguro() const { return m_modo == Modo::Seguro; }
    void CheckBoxConfirmarClick();
    void Repor();

    Modo m_modo;
};
