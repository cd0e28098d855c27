#include "core/app_module/temas.h"

#include "platform/text/ini_file.h"

#include <QFileInfo>

namespace
{

constexpr quint32 bgr(int r, int g, int b)
{
    return quint32(r) | (quint32(g) << 8) | (quint32(b) << 16);
}

const quint32 kPreto = bgr(0, 0, 0);

// Approximations of the looks the theme names stand for; only the base
// colours matter to the rest of the program.
std::vector<DefinicaoTema> temasIncluidos()
{
    return {
        {QStringLiteral("Aluminum"), bgr(150, 150, 150), bgr(226, 226, 226), bgr(200, 200, 200), kPreto,
         bgr(90, 120, 160)},
        {QStringLiteral("Athen"), bgr(120, 140, 170), bgr(235, 238, 244), bgr(210, 218, 232), kPreto,
         bgr(70, 110, 170)},
        {QStringLiteral("Dream"), bgr(150, 120, 170), bgr(240, 235, 245), bgr(220, 205, 232), kPreto,
         bgr(130, 90, 160)},
        {QStringLiteral("Eos"), bgr(110, 150, 130), bgr(236, 243, 238), bgr(205, 225, 212), kPreto, bgr(60, 130, 100)},
        {QStringLiteral("Human"), bgr(160, 140, 110), bgr(239, 235, 226), bgr(215, 205, 185), kPreto,
         bgr(200, 110, 50)},
        {QStringLiteral("Leopard"), bgr(140, 140, 140), bgr(214, 214, 214), bgr(190, 190, 190), kPreto,
         bgr(60, 120, 215)},
        {QStringLiteral("Xito"), bgr(180, 180, 180), bgr(240, 240, 240), bgr(225, 225, 225), kPreto, bgr(80, 110, 150)},
        {QStringLiteral("Office XP"), bgr(128, 128, 128), bgr(246, 246, 246), bgr(219, 216, 209), kPreto,
         bgr(49, 106, 197)},
        {QStringLiteral("Office 2003"), bgr(0, 45, 150), bgr(227, 239, 255), bgr(158, 190, 245), kPreto,
         bgr(49, 106, 197)},
        {QStringLiteral("Office 2007 Blue"), bgr(101, 147, 207), bgr(213, 228, 242), bgr(191, 219, 255), kPreto,
         bgr(60, 110, 180)},
        {QStringLiteral("Office 2007 Black"), bgr(76, 83, 92), bgr(200, 203, 208), bgr(83, 83, 83), kPreto,
         bgr(70, 90, 120)},
        {QStringLiteral("Office 2007 Silver"), bgr(111, 112, 116), bgr(221, 225, 231), bgr(196, 200, 212), kPreto,
         bgr(90, 110, 150)},
        // The program's own theme: the body and border of its first
        // component in the normal state.
        {QStringLiteral("Vista Blue"), 7686148, 16777215, 13549237, kPreto, bgr(51, 94, 168)},
    };
}

QString css(quint32 cor)
{
    return CorParaQColor(cor).name();
}

// Black or white, whichever reads better on `fundo`.
quint32 textoSobre(quint32 fundo)
{
    const QColor c = CorParaQColor(fundo);
    const int luz = (299 * c.red() + 587 * c.green() + 114 * c.blue()) / 1000;
    return luz < 128 ? bgr(255, 255, 255) : kPreto;
}

quint32 meio(quint32 a, quint32 b)
{
    const QColor x = CorParaQColor(a), y = CorParaQColor(b);
    return QColorParaCor(QColor((x.red() + y.red()) / 2, (x.green() + y.green()) / 2, (x.blue() + y.blue()) / 2));
}

} // namespace

ListaTemas::ListaTemas() : m_temas(temasIncluidos())
{
}

DefinicaoTema ListaTemas::TemaPadrao()
{
    return {QStringLiteral("Default"), bgr(208, 208, 208), bgr(251, 250, 251), bgr(208, 208, 208), kPreto,
            bgr(48, 96, 168)};
}

std::optional<DefinicaoTema> ListaTemas::Tema(int numero) const
{
    if (numero == 99)
        return TemaPadrao();
    if (numero < 0 || numero >= Contagem())
        return std::nullopt;
    return m_temas[std::size_t(numero)];
}

bool ListaTemas::AdicionarFicheiro(const QString &caminho)
{
    auto tema = LerFicheiroTema(caminho);
    if (!tema)
        return false;
    m_temas.push_back(*tema);
    return true;
}

std::optional<DefinicaoTema> LerFicheiroTema(const QString &caminho)
{
    if (!QFileInfo(caminho).isFile())
        return std::nullopt;
    const IniFile ini(caminho);
    const QString s = QStringLiteral("Skin");
    const QString nome = ini.readString(s, QStringLiteral("Name")).trimmed();
    if (nome.isEmpty())
        return std::nullopt;
    const auto cor = [&](const char *chave, quint32 defeito) {
        const qint64 v = ini.readInteger(s, QString::fromLatin1(chave), defeito);
        return v >= 0 && v <= 0xFFFFFF ? quint32(v) : defeito;
    };
    const DefinicaoTema padrao = ListaTemas::TemaPadrao();
    DefinicaoTema t;
    t.nome = nome;
    t.borda = cor("Border", padrao.borda);
    t.corpo1 = cor("Body", padrao.corpo1);
    t.corpo2 = cor("Body2", padrao.corpo2);
    t.texto = cor("Text", padrao.texto);
    t.selecao = cor("Selection", padrao.selecao);
    return t;
}

QPalette PaletaTema(const DefinicaoTema &tema, const CoresTema &cores)
{
    QPalette p;
    const QColor paineis = CorParaQColor(cores.CorPaineis);
    const QColor texto = CorParaQColor(tema.texto);
    p.setColor(QPalette::Window, paineis);
    p.setColor(QPalette::WindowText, texto);
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::AlternateBase, CorParaQColor(cores.CorGrelhaFixa));
    p.setColor(QPalette::Text, texto);
    p.setColor(QPalette::Button, paineis);
    p.setColor(QPalette::ButtonText, texto);
    p.setColor(QPalette::Highlight, CorParaQColor(tema.selecao));
    p.setColor(QPalette::HighlightedText, CorParaQColor(textoSobre(tema.selecao)));
    p.setColor(QPalette::Light, paineis.lighter(115));
    p.setColor(QPalette::Midlight, paineis.lighter(105));
    p.setColor(QPalette::Mid, CorParaQColor(meio(cores.CorPaineis, cores.CorBorda)));
    p.setColor(QPalette::Dark, CorParaQColor(cores.CorBorda).darker(110));
    p.setColor(QPalette::Shadow, CorParaQColor(cores.CorBorda).darker(160));
    p.setColor(QPalette::ToolTipBase, QColor(255, 255, 225));
    p.setColor(QPalette::ToolTipText, Qt::black);
    p.setColor(QPalette::Disabled, QPalette::WindowText, Qt::gray);
    p.setColor(QPalette::Disabled, QPalette::Text, Qt::gray);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, Qt::gray);
    return p;
}

QString FolhaEstiloTema(const DefinicaoTema &tema, const CoresTema &cores)
{
    const quint32 barra = meio(cores.CorPaineis, cores.CorPaineis2);
    const quint32 cabecalho = cores.Esquema == 1 ? cores.CorPaineis2 : meio(cores.CorPaineis2, cores.CorBorda);
    QString f;
    f += QStringLiteral("QMenuBar#SpTBXToolbarMainOpc { background: %1; color: %2; }\n")
             .arg(css(cores.CorPaineis), css(tema.texto));
    f += QStringLiteral("QToolBar#SpTBXToolbarMainIcons { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                        "stop:0 %1, stop:1 %2); border-bottom: 1px solid %3; spacing: 3px; }\n"
                        "QToolBar#SpTBXToolbarMainIcons QToolButton, QToolBar#SpTBXToolbarMainIcons QLabel "
                        "{ color: %4; }\n")
             .arg(css(cores.CorPaineis), css(barra), css(cores.CorBorda), css(textoSobre(barra)));
    f += QStringLiteral("QStatusBar#MAIN_STATUSBAR { background: %1; border-top: 1px solid %2; }\n"
                        "QStatusBar#MAIN_STATUSBAR QToolButton, QStatusBar#MAIN_STATUSBAR QLabel { color: %3; }\n")
             .arg(css(barra), css(cores.CorBorda), css(textoSobre(barra)));
    f += QStringLiteral("QFrame#MAIN_DockPanel { background: %1; border: 1px solid %2; }\n"
                        "QLabel#MAIN_DockPanelCaption { background: %3; color: %4; font-weight: bold; "
                        "padding: 4px; }\n")
             .arg(css(cores.CorPaineis), css(cores.CorBorda), css(cabecalho), css(textoSobre(cabecalho)));
    f += QStringLiteral("TOutlookBar QToolButton { background: %1; color: %2; border: none; "
                        "border-top: 1px solid %3; padding: 5px; font-weight: bold; }\n"
                        "TOutlookBar[estilo=\"live\"] QToolButton { background: qlineargradient(x1:0, y1:0, x2:0, "
                        "y2:1, stop:0 %4, stop:1 %1); }\n"
                        "TOutlookBar QToolButton:checked { background: %5; color: %6; }\n")
             .arg(css(cores.CorPaineis2), css(textoSobre(cores.CorPaineis2)), css(cores.CorBorda),
                  css(cores.CorPaineis), css(tema.selecao), css(textoSobre(tema.selecao)));
    f += QStringLiteral("TRadioGroup { background: %1; border: 1px solid %2; border-radius: 3px; margin-top: 0.7em; "
                        "padding: 0.5em 0 2px 0; }\n"
                        "TRadioGroup::title { subcontrol-origin: margin; subcontrol-position: top left; left: 8px; "
                        "padding: 0 3px; background: %1; color: %3; }\n"
                        "TRadioGroup QRadioButton { padding-left: 2px; }\n")
             .arg(css(cores.CorPaineis), css(cores.CorBorda), css(tema.texto));
    f += QStringLiteral("QHeaderView::section { background: %1; border: 1px solid %2; padding: 2px; }\n")
             .arg(css(cores.CorGrelhaFixa), css(cores.CorBorda));
    return f;
}
