#pragma once

#include "core/update/servidor_descargas.h"
#include "main_window_support.h"
#include "support/local_http_server.h"
#include "support/signing_key.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <chrono>

// A program folder whose downloads come from a local server: the maker's
// key signs what the server publishes, the desktop records what it is
// asked to start.
class DescargasTest : public ProgramaTemporario
{
protected:
    void SetUp() override
    {
        ProgramaTemporario::SetUp();
        servidor.servidor = http.baseUrl().toString();
        servidor.chavePublica = chave.publicKey();
        servidor.tempoLimite = std::chrono::milliseconds(300);
        servidor.pastaExecucao = privada.filePath(QStringLiteral("verificados"));
    }
    // Publishes `programa` at `caminho` with its signature by `assinante`.
    void publicarPrograma(const QString &caminho, const QByteArray &programa, const SigningKey &assinante)
    {
        http.serve(caminho, programa);
        http.serve(caminho + QStringLiteral(".sig"), assinante.sign(programa));
    }

    // The bytes of the one program the desktop was asked to start.
    QByteArray programaIniciado() const
    {
        if (ligacoes->iniciados.size() != 1)
            return QByteArray();
        QFile f(ligacoes->iniciados.first());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QStringList ficheirosEm(const QString &pastaRelativa) const
    {
        return QDir(pasta.filePath(pastaRelativa)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    // Clicks "Cancelar" of the progress window when `caminho` is asked for.
    void cancelarAoPedir(const QString &caminho)
    {
        http.onRequest = [caminho](const QString &pedido) {
            if (pedido != caminho)
                return;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("JanelaDescarga") && w->isVisible())
                    if (auto *b = w->findChild<QPushButton *>(QStringLiteral("BtnCancelar")))
                        b->click();
        };
    }

    QStringList textosMostrados()
    {
        QStringList t;
        for (const auto &m : respostas->messages)
            t << m.text;
        return t;
    }

    LocalHttpServer http;
    SigningKey chave;
    QTemporaryDir privada;
    ServidorDescargas servidor;
    LigacoesGravadasGuard desktop;
    LigacoesGravadas *ligacoes = desktop.gravadas;
};
