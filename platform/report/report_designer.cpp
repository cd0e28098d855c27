/*
 * Edits a layout's text beside a live preview of the pages it makes. Each edit restarts a timer,
 * whose timeout loads the text into the caller's Report and prepares it. When that works, the
 * dialog copies the prepared pages and shows the copy; when it fails, the error is shown and the
 * earlier copy stays on view. Saving writes the editor's text whether or not it parses. The Report
 * is the caller's own object, so edits reach it before they are saved.
 */
#include "platform/report/report_designer.h"

#include "platform/report/page_view.h"
#include "platform/report/report.h"
#include "platform/report/safe_file.h"
#include "platform/ui/interaction.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

namespace report
{

namespace
{

// What the designer starts from when the report has no layout: A4
// portrait with 10 mm margins.
const char *kEmptyLayout = R"(<report name="">
  <page name="Page1" size="A4" orientation="portrait" left="10" top="10" right="10" bottom="10">
    <band type="pageHeader" height="10">
      <text x="0" y="0" w="190" h="6" bold="true">[FirmaNome]</text>
    </band>
  </page>
</report>
)";

} // namespace

// The report is held by reference and must outlive the dialog. A report without layout text
// receives the starting layout just by being opened here, as the rebuild() at the end loads the
// editor's text into it.
ReportDesigner::ReportDesigner(Report &report, QWidget *parent) : QDialog(parent), m_report(report)
{
    setWindowTitle(QStringLiteral("Editar Mapa - ") +
                   (report.fileName().isEmpty() ? QStringLiteral("(novo)") : report.fileName()));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    resize(1400, 900);

    m_editor = new QPlainTextEdit;
    m_editor->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_editor->setPlainText(report.layoutText().isEmpty() ? QString::fromUtf8(kEmptyLayout) : report.layoutText());

    m_view = new PageView;
    m_view->setZoom(0.8);
    auto *scroll = new QScrollArea;
    scroll->setWidget(m_view);
    scroll->setBackgroundRole(QPalette::Dark);
    m_pageBox = new QSpinBox;
    m_pageBox->setPrefix(QStringLiteral("Página "));
    m_pageBox->setMinimum(1);
    auto *right = new QWidget;
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(m_pageBox);
    rightLayout->addWidget(scroll, 1);

    auto *splitter = new QSplitter;
    splitter->addWidget(m_editor);
    splitter->addWidget(right);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);

    m_status = new QLabel;
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *buttons = new QDialogButtonBox;
    auto *saveButton = buttons->addButton(QStringLiteral("&Gravar"), QDialogButtonBox::ActionRole);
    auto *closeButton = buttons->addButton(QStringLiteral("&Fechar"), QDialogButtonBox::RejectRole);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addWidget(m_status);
    layout->addWidget(buttons);

    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    // Starting a running timer begins its wait again, so the preview is rebuilt only after 600 ms
    // without an edit: keys at 0, 200 and 400 ms give one rebuild, at 1000 ms.
    m_timer->setInterval(600);
    connect(m_timer, &QTimer::timeout, this, &ReportDesigner::rebuild);
    connect(m_editor, &QPlainTextEdit::textChanged, m_timer, qOverload<>(&QTimer::start));
    // The box counts pages from 1, the view from 0.
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int v) { m_view->setPage(v - 1); });
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    // The editor got its text before textChanged was connected, so no timer is running yet and the
    // first preview has to be asked for.
    rebuild();
}

ReportDesigner::~ReportDesigner() = default;

QString ReportDesigner::status() const
{
    return m_status->text();
}

void ReportDesigner::rebuild()
{
    // When called directly, a wait still running would only do the same work a second time.
    m_timer->stop();
    if (!m_report.loadFromText(m_editor->toPlainText(), m_report.fileName()) || !m_report.prepare()) {
        // Keep showing the last pages that rendered.
        const auto &e = m_report.lastError();
        m_status->setStyleSheet(QStringLiteral("color: #b00000;"));
        m_status->setText(e ? e->text() : QStringLiteral("Erro desconhecido."));
        return;
    }
    // The view keeps a pointer to what it shows, so it gets a copy of its own: the report's pages
    // are replaced by the next rebuild, which may fail.
    m_shown = std::make_unique<RenderedReport>(m_report.prepared());
    // Taken before the new pages go in, so that an edit leaves the user on the page being worked
    // on.
    const int page = m_view->page();
    m_view->setReport(m_shown.get());
    m_view->setPage(page);
    // Both calls below can change the box's value, which would send the view a page again.
    const QSignalBlocker block(m_pageBox);
    m_pageBox->setMaximum(std::max<int>(1, static_cast<int>(m_shown->pages.size())));
    // Read back from the view, since the new pages may be fewer than before.
    m_pageBox->setValue(m_view->page() + 1);
    m_status->setStyleSheet(QString());
    m_status->setText(QStringLiteral("%1 página(s).").arg(m_shown->pages.size()));
}

bool ReportDesigner::save()
{
    QString path = m_report.fileName();
    if (path.isEmpty()) {
        ui::FileRequest request;
        request.kind = ui::FileRequest::Kind::Save;
        request.owner = this;
        request.caption = QStringLiteral("Gravar mapa");
        request.filter = QStringLiteral("Mapas (*.fr3)");
        path = ui::interaction().chooseFile(request);
        if (path.isEmpty())
            return false;
    }
    // The text goes out as UTF-8 without being parsed first, so unfinished work can be saved. A
    // failed write throws, and the report is then not loaded again.
    try {
        // Replacing the file being edited needs no question.
        writeFileSafely(path, m_editor->toPlainText().toUtf8(), Overwrite::Allow, this);
    } catch (const Error &e) {
        ui::MessageRequest request;
        request.owner = this;
        request.type = ui::MessageType::Error;
        request.text = e.text();
        ui::interaction().message(request);
        return false;
    }
    m_report.loadFromText(m_editor->toPlainText(), path);
    m_status->setText(QStringLiteral("Gravado em \"%1\".").arg(path));
    return true;
}

} // namespace report
