#pragma once

#include "core/helpers/instancia_unica.h"
#include "platform/ui/interaction.h"

#include <QDialog>
#include <QPointer>

class QLabel;
class QPushButton;

// The delete confirmation: the record's key and description under a
// question, "&Sair" (keep, the default and Escape) and "&Apagar" (Yes).
// Puts itself back to its defaults when it closes.
class TFormApagarItem : public QDialog
{
    Q_OBJECT

public:
    explicit TFormApagarItem(QWidget *parent = nullptr);

    QLabel *LabelQuestion = nullptr;
    QLabel *Imagem = nullptr;
    QLabel *LabelItem = nullptr;
    QLabel *LabelDesc = nullptr;
    QPushButton *btnSair = nullptr;
    QPushButton *btnApagar = nullptr;

    int Tag = 0;
    // The window the box is centred over; the main window by default.
    QPointer<QWidget> JanelaReferencia;

    // Shows the box modally through the interaction seam; Yes means delete.
    ui::ModalResult Mostrar();

    static const QString kPergunta;

public slots:
    void done(int r) override;
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Repor();
    InstanciaUnica<TFormApagarItem> m_instancia;
};

extern TFormApagarItem *FormApagarItem;
