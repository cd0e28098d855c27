#pragma once

#include "core/helpers/instancia_unica.h"
#include "platform/ui/interaction.h"

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QLabel;
class QPushButton;

// The stricter delete confirmation: "&Apagar" is enabled only while the
// confirmation box is ticked, and "&Sair" has the focus, so Enter or
// Escape keeps the data. Puts itself back to its defaults when it closes.
class TFormApagarItemSeguro : public QDialog
{
    Q_OBJECT

public:
    explicit TFormApagarItemSeguro(QWidget *parent = nullptr);

    QLabel *LabelQuestion = nullptr;
    QLabel *Imagem = nullptr;
    QLabel *LabelItem = nullptr;
    QLabel *LabelDesc = nullptr;
    QCheckBox *CheckBoxConfirmar = nullptr;
    QPushButton *btnApagar = nullptr;
    QPushButton *btnSair = nullptr;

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
    void showEvent(QShowEvent *event) override;

private:
    void CheckBoxConfirmarClick();
    void Repor();
    InstanciaUnica<TFormApagarItemSeguro> m_instancia;
};

extern TFormApagarItemSeguro *FormApagarItemSeguro;
