#pragma once

#include "core/helpers/instancia_unica.h"
#include "platform/ui/interaction.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>

class QLabel;
class QPushButton;

// The red warning: a borderless box with three titles, an HTML body and
// either "&Ok" alone or "&Abortar"/"&Confirmar" (confirmation mode).
// Callers set the titles and the body, show it, and go on only on Yes;
// the box puts itself back to its defaults when it closes.
class TFormAvisoRed : public QDialog
{
    Q_OBJECT

public:
    explicit TFormAvisoRed(QWidget *parent = nullptr);

    QLabel *LabelTitle1 = nullptr;
    QLabel *Imagem = nullptr;
    QLabel *LabelTitle2 = nullptr;
    QLabel *LabelTitle3 = nullptr;
    QLabel *LabelMemo = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnConfirmar = nullptr;
    QPushButton *btnAbortar = nullptr;

    bool Confirmar = false;
    int Tag = 0;

    // The body, as a list of HTML lines.
    void LimparMemo();
    void AdicionarLinha(const QString &html);
    QStringList LinhasMemo() const { return m_linhas; }
    // Top of the body inside the box (50 by default).
    void MoverCorpo(int topo);
    int TopoCorpo() const { return m_topoCorpo; }

    // Shows the box modally through the interaction seam and returns the
    // answer: Yes only when "&Confirmar" was pressed.
    ui::ModalResult Mostrar();

    static const QString kTitulo1;
    static const QString kTitulo2;
    static const QString kTitulo3;

public slots:
    void done(int r) override;
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void Preparar();
    void Repor();
    void Dispor();

    QStringList m_linhas;
    int m_topoCorpo = 50;
    QPointer<QWidget> m_foco;
    InstanciaUnica<TFormAvisoRed> m_instancia;
};

extern TFormAvisoRed *FormAvisoRed;
