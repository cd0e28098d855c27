#include "core/dialogs/form_a_calcular.h"

#include "core/database/wait_popup.h"
#include "core/helpers/ui_helpers.h"
#include "core/id/tid.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPointer>
#include <QThread>
#include <QVBoxLayout>

TFormACalcular *FormACalcular = nullptr;

namespace
{

// The database module's wait popup while the files are upgraded.
class PopupACalcular final : public WaitPopup
{
public:
    explicit PopupACalcular(TFormACalcular *popup) : m_popup(popup) {}
    void show(int width, const QString &text) override
    {
        if (!m_popup)
            return;
        m_popup->RzLabelACalcular->setText(text);
        m_popup->setFixedWidth(width);
        m_popup->Mostrar();
        // A moment to read it before the work starts.
        QThread::msleep(500);
    }
    void close() override
    {
        if (m_popup)
            m_popup->Fechar();
    }

private:
    QPointer<TFormACalcular> m_popup;
};

} // namespace

const QString TFormACalcular::kTexto = QStringLiteral("A Calcular");

TFormACalcular::TFormACalcular(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FormACalcular"));
    setModal(false);
    setStyleSheet(QStringLiteral("TFormACalcular { border: 2px solid #808080; }"
                                 "QLabel#RzLabelACalcular { font-weight: bold; font-size: 11pt; }"));
    RzLabelACalcular = new QLabel(kTexto, this);
    RzLabelACalcular->setObjectName(QStringLiteral("RzLabelACalcular"));
    RzLabelACalcular->setAlignment(Qt::AlignCenter);
    LabelAguarde = new QLabel(QStringLiteral("... aguarde por favor ..."), this);
    LabelAguarde->setAlignment(Qt::AlignCenter);
    auto *l = new QVBoxLayout(this);
    l->addWidget(RzLabelACalcular);
    l->addWidget(LabelAguarde);
    Repor();
    if (m_instancia.Tomar(FormACalcular, this))
        installWaitPopup(std::make_unique<PopupACalcular>(this));
}

TFormACalcular::~TFormACalcular()
{
    if (m_instancia.Tomada())
        installWaitPopup(nullptr);
}

void TFormACalcular::Mostrar()
{
    show();
}

void TFormACalcular::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    CentrarJanela(this, ID ? ID->JanelaPrincipal.data() : nullptr, true, 0);
    repaint();
    QCoreApplication::processEvents();
}

void TFormACalcular::Fechar()
{
    close();
}

void TFormACalcular::closeEvent(QCloseEvent *event)
{
    QDialog::closeEvent(event);
    QCoreApplication::processEvents();
    Repor();
}

void TFormACalcular::Repor()
{
    RzLabelACalcular->setText(kTexto);
    setFixedWidth(kLargura);
    setFixedHeight(60);
}

EsperaACalcular::EsperaACalcular(const QString &texto, int largura) : m_popup(FormACalcular)
{
    if (!m_popup)
        return;
    if (!texto.isEmpty())
        m_popup->RzLabelACalcular->setText(texto);
    if (largura > 0)
        m_popup->setFixedWidth(largura);
    m_popup->Mostrar();
}

EsperaACalcular::~EsperaACalcular()
{
    if (m_popup)
        m_popup->Fechar();
}
