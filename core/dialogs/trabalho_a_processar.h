#pragma once

#include "core/dialogs/form_a_processar.h"
#include "platform/ui/progress.h"

#include <QCoreApplication>
#include <QProgressBar>

// One job of the two-job progress dialog as the progress the layers below
// report to.
class TrabalhoAProcessar final : public ui::Progress
{
public:
    TrabalhoAProcessar(ProgressoAProcessar &dialogo, int trabalho) : m_dialogo(dialogo), m_trabalho(trabalho) {}
    void setRange(qint64, qint64 maximo) override
    {
        if (TFormAProcessar *d = m_dialogo.dialogo())
            (m_trabalho == 1 ? d->ProgressJob1 : d->ProgressJob2)->setMaximum(int(qMax<qint64>(maximo, 1)));
    }
    void setPosition(qint64 posicao) override { m_dialogo.Progresso(int(posicao), m_trabalho); }
    void note(const QString &) override {}
    void processEvents() override { QCoreApplication::processEvents(); }

private:
    ProgressoAProcessar &m_dialogo;
    int m_trabalho;
};
