#pragma once

#include "core/app_module/tapp.h"
#include "core/login/login_service.h"
#include "core/main_window/form1.h"
#include "core/main_window/frame_principal.h"
#include "core/main_window/ligacoes_externas.h"
#include "core/main_window/registo_opcoes.h"
#include "main_window_fixture.h"

#include <QFrame>
#include <QHash>
#include <QStackedWidget>

#include <memory>
#include <utility>
#include <vector>

// A frame that records what the main window asks of it.
class FrameGravador : public QWidget, public IFramePrincipal
{
public:
    using QWidget::QWidget;
    bool PedidoDaJanela(PedidoFrame pedido, int valor) override
    {
        pedidos.emplace_back(pedido, valor);
        return true;
    }
    bool DefinirSqlDaQuery(const QString &query, const QString &sql) override
    {
        queries.insert(query, sql);
        return true;
    }
    bool recebeu(PedidoFrame pedido, int valor) const
    {
        for (const auto &p : pedidos)
            if (p.first == pedido && p.second == valor)
                return true;
        return false;
    }
    std::vector<std::pair<PedidoFrame, int>> pedidos;
    QHash<QString, QString> queries;
};

// Records the pages and programs handed to the desktop.
class LigacoesGravadas : public LigacoesExternas
{
public:
    bool AbrirUrl(const QUrl &url) override
    {
        urls.push_back(url);
        return abre;
    }
    QString ProcurarPrograma(const QString &nome) override
    {
        return instalados.contains(nome) ? QStringLiteral("/usr/bin/") + nome : QString();
    }
    bool IniciarPrograma(const QString &programa, const QStringList &) override
    {
        iniciados << programa;
        return true;
    }
    std::vector<QUrl> urls;
    bool abre = true; // false: the desktop has no program for the links
    QStringList instalados;
    QStringList iniciados;
};

// Installs the recorder of the desktop for its lifetime.
class LigacoesGravadasGuard
{
public:
    LigacoesGravadasGuard()
    {
        auto g = std::make_unique<LigacoesGravadas>();
        gravadas = g.get();
        m_anteriores = instalarLigacoesExternas(std::move(g));
    }
    ~LigacoesGravadasGuard() { instalarLigacoesExternas(std::move(m_anteriores)); }
    LigacoesGravadasGuard(const LigacoesGravadasGuard &) = delete;
    LigacoesGravadasGuard &operator=(const LigacoesGravadasGuard &) = delete;

    LigacoesGravadas *gravadas = nullptr;

private:
    std::unique_ptr<LigacoesExternas> m_anteriores;
};

// A main window with the application module, recording frames on the pages
// that hold one, and the desktop replaced by a recorder.
class JanelaPrincipalTest : public ProgramaTemporario
{
protected:
    void SetUp() override
    {
        ProgramaTemporario::SetUp();
        if (comFrames())
            for (const int p : kPaginasComFrame)
                RegistarFrame(p, [this, p](QWidget *pagina) {
                    auto *f = new FrameGravador(pagina);
                    frames[p] = f;
                    return f;
                });
        app = std::make_unique<TAPP>();
        form = std::make_unique<TForm1>();
        iniciarSessao();
    }
    void TearDown() override
    {
        form.reset();
        app.reset();
        for (const int p : kPaginasComFrame)
            RegistarFrame(p, {});
        for (const QString &nome : registados)
            RegistarOpcao(nome, {});
        ProgramaTemporario::TearDown();
    }
    virtual bool comFrames() const { return true; }

    // Registers a dialog that records its opening and the window's state
    // while it is open.
    void registarDialogo(const QString &nome, int resultado = 0)
    {
        registados << nome;
        RegistarOpcao(nome, [this, nome, resultado] {
            abertos << nome;
            paginaDuranteDialogo = form->PaginaActiva();
            lateralDuranteDialogo = !form->MAIN_DockPanel->isHidden();
            return resultado;
        });
    }
    // What a login records: the window's options answer only then.
    static void iniciarSessao() { RegistarSessao(*ID, SessaoUtilizador{1, QStringLiteral("NORMAL"), false, false}); }
    FrameGravador *frame(int pagina) const { return frames.count(pagina) ? frames.at(pagina) : nullptr; }
    void mostrarComoComFirmaAberta()
    {
        // What opening a company does: tool bar and side bar in view.
        form->MAIN_TOOLBAR->setVisible(true);
        form->MAIN_DockPanel->setVisible(true);
    }

    static constexpr int kPaginasComFrame[] = {0, 1, 2, 3, 4, 9};
    std::unique_ptr<TAPP> app;
    std::unique_ptr<TForm1> form;
    std::map<int, FrameGravador *> frames;
    LigacoesGravadasGuard desktop;
    LigacoesGravadas *ligacoes = desktop.gravadas;
    QStringList registados;
    QStringList abertos;
    int paginaDuranteDialogo = -1;
    bool lateralDuranteDialogo = false;
};
