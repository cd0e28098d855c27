/*
 * Shows a prepared report in a dialog and runs what the user can do with it: paging, zoom, search,
 * outline, export, mail, print, saving and opening. The pages come from m_report.prepared(), which
 * the view points to, so whatever replaces them must be followed by refresh(). The buttons, the
 * page box, the search and the outline all move through showPage(), which keeps the view and the
 * box in step. Long work runs behind a ReportProgress; failures are shown in a message, cancels
 * are not.
 */
#include "platform/report/report_preview.h"

#include "platform/files/user_folder.h"
#include "platform/report/outline_panel.h"
#include "platform/report/page_view.h"
#include "platform/report/print_job.h"
#include "platform/report/report.h"
#include "platform/report/report_mail.h"
#include "platform/report/report_progress.h"
#include "platform/report/safe_file.h"
#include "platform/ui/interaction.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace report
{

namespace
{

// The folder of the last export, in any preview of this run.
QString &lastExportFolder()
{
    // Empty until a path is chosen. savePrepared() sets it as exportAs() does, and openPrepared()
    // starts from it.
    static QString folder;
    return folder;
}

// Where the next export is proposed: the folder of the last one while the
// user can still write it; else his documents, or his home folder.
QString exportFolder()
{
    return files::folderToSaveIn(lastExportFolder());
}

void showError(QWidget *owner, const QString &text)
{
    ui::MessageRequest request;
    request.owner = owner;
    request.type = ui::MessageType::Error;
    request.text = text;
    ui::interaction().message(request);
}

} // namespace

// Expects a report that is already prepared, as the title and the pages are read from prepared()
// here. The report is held by reference and must outlive the dialog.
ReportPreview::ReportPreview(Report &report, QWidget *parent) : QDialog(parent), m_report(report)
{
    setWindowTitle(report.prepared().title.isEmpty() ? QStringLiteral("Pré-visualização") : report.prepared().title);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    // As tall as a page where the screen allows it, with room for the
    // title bar and the desktop's panel.
    QSize size(900, 1000);
    // Each side is limited on its own: with 1366 x 768 pixels available the limit is 1229 x 691,
    // and the window becomes 900 x 691.
    if (const QScreen *s = parent ? parent->screen() : screen())
        size = size.boundedTo(s->availableGeometry().size() * 0.9);
    resize(size);

    // The toolbar fits a window 900 pixels wide, a page count of five
    // digits included; "Fechar" has a bar of its own at the right, so that
    // it never goes under the toolbar's overflow, and the zoom comes last,
    // the first to go there where the desktop's font is larger.
    auto *bar = new QToolBar(this);
    // "Imprimir" prints; its arrow offers the page set-up.
    auto *printButton = new QToolButton(bar);
    printButton->setDefaultAction(new QAction(QStringLiteral("&Imprimir"), printButton));
    connect(printButton->defaultAction(), &QAction::triggered, this, &ReportPreview::print);
    printButton->setPopupMode(QToolButton::MenuButtonPopup);
    auto *printMenu = new QMenu(printButton);
    printMenu->addAction(QStringLiteral("&Configurar página"), this, &ReportPreview::pageSetup);
    printButton->setMenu(printMenu);
    bar->addWidget(printButton);
    bar->addAction(QStringLiteral("&Guardar"), this, &ReportPreview::savePrepared)
        ->setToolTip(QStringLiteral("Guardar o mapa preparado"));
    bar->addAction(QStringLiteral("A&brir"), this, &ReportPreview::openPrepared)
        ->setToolTip(QStringLiteral("Abrir um mapa preparado"));
    auto *exportButton = new QToolButton(bar);
    exportButton->setText(QStringLiteral("&Exportar"));
    exportButton->setPopupMode(QToolButton::InstantPopup);
    auto *exportMenu = new QMenu(exportButton);
    // The format is captured by value, because the loop variable is gone by the time an entry is
    // chosen.
    for (ExportFormat f : exportFormats())
        exportMenu->addAction(exportCaption(f), this, [this, f] { exportAs(f); });
    exportMenu->addSeparator();
    exportMenu->addAction(QStringLiteral("E-mail"), this, &ReportPreview::sendByMail)
        ->setToolTip(QStringLiteral("Enviar o mapa em PDF pelo programa de correio electrónico"));
    exportButton->setMenu(exportMenu);
    bar->addWidget(exportButton);
    bar->addSeparator();
    m_outlineAction = bar->addAction(QStringLiteral("Í&ndice"));
    m_outlineAction->setCheckable(true);
    m_outlineAction->setToolTip(QStringLiteral("Mostrar o índice dos grupos do mapa"));
    connect(m_outlineAction, &QAction::toggled, this, &ReportPreview::setOutlineVisible);
    bar->addAction(QStringLiteral("|<"), this, [this] { showPage(0); })->setToolTip(QStringLiteral("Primeira página"));
    bar->addAction(QStringLiteral("<"), this, [this] { showPage(currentPage() - 1); })
        ->setToolTip(QStringLiteral("Página anterior"));
    // "1 de 12345", as wide as the page count needs: the buttons beside
    // it step.
    m_pageBox = new QSpinBox(bar);
    m_pageBox->setMinimum(1);
    m_pageBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_pageBox->setAlignment(Qt::AlignRight);
    bar->addWidget(m_pageBox);
    bar->addAction(QStringLiteral(">"), this, [this] { showPage(currentPage() + 1); })
        ->setToolTip(QStringLiteral("Página seguinte"));
    bar->addAction(QStringLiteral(">|"), this, [this] { showPage(pageCount() - 1); })
        ->setToolTip(QStringLiteral("Última página"));
    bar->addSeparator();
    m_findEdit = new QLineEdit(bar);
    m_findEdit->setPlaceholderText(QStringLiteral("Texto"));
    // Room for eight letters in the box's own font, so the width follows the desktop's font size.
    m_findEdit->setFixedWidth(m_findEdit->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 8);
    bar->addWidget(m_findEdit);
    bar->addAction(QStringLiteral("&Procurar"), this, &ReportPreview::findFromBox);
    m_zoomBox = new QComboBox(bar);
    // The value 0 stands for fitting the width; the other entries carry the zoom factor itself,
    // 1.5 for 150%.
    m_zoomBox->addItem(QStringLiteral("Largura da página"), 0.0);
    for (int z : {50, 75, 100, 125, 150, 200, 300})
        m_zoomBox->addItem(QStringLiteral("%1%").arg(z), z / 100.0);
    // Entry 3 is 100%, after the width entry, 50% and 75%. The handler is connected further down,
    // so this choice does not reach the view.
    m_zoomBox->setCurrentIndex(3);
    // Sized for about five characters and not for the longest entry, "Largura da página", which
    // would widen the toolbar.
    m_zoomBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_zoomBox->setMinimumContentsLength(5);
    bar->addWidget(m_zoomBox);
    auto *closeBar = new QToolBar(this);
    closeBar->addAction(QStringLiteral("&Fechar"), this, &QDialog::accept);

    m_view = new PageView;
    m_scroll = new QScrollArea(this);
    // The scroll area owns the view from here on. It is not told to resize its widget, so the view
    // keeps its own size and scrolls when larger than the window.
    m_scroll->setWidget(m_view);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);

    m_outline = new OutlinePanel;
    m_outline->hide();
    auto *split = new QSplitter(this);
    split->addWidget(m_outline);
    split->addWidget(m_scroll);
    // Width gained by enlarging the window goes to the pages and not to the outline.
    split->setStretchFactor(1, 1);
    // Together 900, the width the window asks for.
    split->setSizes({220, 680});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    top->addWidget(bar, 1);
    top->addWidget(closeBar);
    layout->addLayout(top);
    layout->addWidget(split, 1);

    // Reached when the user types a number, as showPage() and refresh() block the signal. The box
    // counts from 1 and the view from 0. Typing 12 passes through 1 first, so both pages are shown
    // in turn. The test avoids scrolling back to the top of a page already on view.
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int value) {
        if (value - 1 != currentPage())
            showPage(value - 1);
    });
    connect(m_zoomBox, &QComboBox::currentIndexChanged, this, [this](int) {
        const double z = m_zoomBox->currentData().toDouble();
        if (z > 0)
            m_view->setZoom(z);
        else
            fitWidth();
    });
    connect(m_findEdit, &QLineEdit::returnPressed, this, &ReportPreview::findFromBox);
    connect(m_outline, &OutlinePanel::pageChosen, this, &ReportPreview::showPage);
    // Last, because it uses the view, the page box, the outline panel and its action, all made
    // above.
    refresh();
}

int ReportPreview::pageCount() const
{
    return static_cast<int>(m_report.prepared().pages.size());
}

int ReportPreview::currentPage() const
{
    return m_view->page();
}

// `index` counts from 0. Does nothing when the report has no pages.
void ReportPreview::showPage(int index)
{
    if (pageCount() == 0)
        return;
    m_view->setPage(index);
    // Without the blocker, setting the value would run the page box's handler from inside this
    // method.
    const QSignalBlocker block(m_pageBox);
    // Read back from the view and not taken from `index`, which the step buttons can make -1 on
    // the first page or pageCount() on the last.
    m_pageBox->setValue(m_view->page() + 1);
    // A new page starts at its top. Callers that want another place, as findNext() does, must
    // scroll after this call.
    m_scroll->verticalScrollBar()->setValue(0);
}

void ReportPreview::setZoom(double zoom)
{
    m_view->setZoom(zoom);
}

double ReportPreview::zoom() const
{
    return m_view->zoom();
}

// Brings the whole dialog in line with prepared(); to be called each time the pages there are
// replaced. The view gets the new report, the box starts again at 1 and what was remembered of the
// old pages is dropped.
void ReportPreview::refresh()
{
    m_view->setReport(&m_report.prepared());
    // Lowering the maximum can change the value too, so the blocker has to come before both.
    const QSignalBlocker block(m_pageBox);
    // With no pages the maximum is still 1, as the box's minimum is 1.
    m_pageBox->setMaximum(std::max(1, pageCount()));
    m_pageBox->setValue(1);
    m_pageBox->setSuffix(QStringLiteral(" de %1").arg(pageCount()));
    // These index the old pages and could point past the end of the new ones.
    m_foundPage = m_foundItem = -1;
    m_outlineStale = true;
    const bool hasOutline = !m_report.prepared().outline.empty();
    m_outlineAction->setEnabled(hasOutline);
    // Unchecking a checked action emits toggled, which hides the panel through
    // setOutlineVisible(). If there is an outline and the panel is open, it is filled again at
    // once, because it was just marked stale.
    if (!hasOutline)
        m_outlineAction->setChecked(false);
    else if (outlineVisible())
        setOutlineVisible(true);
}

// Asked to show an outline that has no entries, it hides the panel and unchecks the action
// instead. May be called from the action or from code; both end in the same state.
void ReportPreview::setOutlineVisible(bool visible)
{
    visible = visible && !m_report.prepared().outline.empty();
    if (visible && m_outlineStale) {
        // Made when first shown: a report of many groups costs nothing
        // until then.
        m_outline->setOutline(m_report.prepared().outline);
        m_outlineStale = false;
    }
    m_outline->setVisible(visible);
    // setChecked() would otherwise emit toggled and enter this method again.
    const QSignalBlocker block(m_outlineAction);
    m_outlineAction->setChecked(visible);
}

bool ReportPreview::outlineVisible() const
{
    // isHidden() tells the panel's own state. isVisible() would be false for as long as the dialog
    // itself is not on screen, as during the constructor.
    return !m_outline->isHidden();
}

// Sets the zoom at which the current page fills the viewport, less 30 pixels. At 96 dpi a page 210
// mm wide takes 210 * 96 / 25.4 = 794 pixels at 100%; a viewport of 1030 pixels leaves 1000, so
// the zoom is about 1.26.
void ReportPreview::fitWidth()
{
    if (pageCount() == 0)
        return;
    const double widthMm = m_report.prepared().pages[currentPage()].size.width();
    const double available = m_scroll->viewport()->width() - 30;
    m_view->setZoom(available / (widthMm * logicalDpiX() / 25.4));
}

// Finds the next text item that contains `text`, in any letter case, and shows it. The place of
// the hit is kept, so that the next call goes on from the item after it, and past the last page
// the search starts over at the first.
bool ReportPreview::findNext(const QString &text)
{
    if (text.isEmpty())
        return false;
    const auto &pages = m_report.prepared().pages;
    const int count = static_cast<int>(pages.size());
    // With no hit kept, the search starts at the top of the page on view. With one kept, it goes
    // on from there, even if the user has since moved to another page or typed another text.
    int page = m_foundPage < 0 ? currentPage() : m_foundPage;
    int item = m_foundPage < 0 ? 0 : m_foundItem + 1;
    // One round more than there are pages, because the first page may be entered midway. With 3
    // pages and the last hit at page 1, item 4, it looks at page 1 from item 5, then pages 2 and
    // 0, then page 1 from item 0. A single match is thus found again on each call.
    for (int visited = 0; visited <= count; ++visited) {
        const auto &items = pages[page].items;
        // Items are compared one by one, so a phrase the layout splits over two items is not
        // found.
        for (; item < static_cast<int>(items.size()); ++item)
            if (items[item].kind == DrawItem::Kind::Text && items[item].text.contains(text, Qt::CaseInsensitive)) {
                m_foundPage = page;
                m_foundItem = item;
                // Has to come before the scrolling below, since it goes to the top of the page.
                showPage(page);
                m_view->setHighlight(items[item].rect);
                // Item rectangles are in millimetres: a centre 100 mm down at 4 pixels per mm is
                // at pixel 400. The x of 0 asks for the left edge of the page.
                m_scroll->ensureVisible(0, qRound(items[item].rect.center().y() * m_view->pixelsPerMm()));
                return true;
            }
        page = (page + 1) % count;
        item = 0;
    }
    // After a miss, the next search starts from the page on view.
    m_foundPage = m_foundItem = -1;
    return false;
}

void ReportPreview::findFromBox()
{
    const QString text = m_findEdit->text();
    if (text.isEmpty() || findNext(text))
        return;
    ui::MessageRequest request;
    request.owner = this;
    request.type = ui::MessageType::Information;
    request.text = QStringLiteral("O texto \"%1\" não foi encontrado.").arg(text);
    ui::interaction().message(request);
}

// Asks for the file, then about replacing it, and only then exports. A refusal at either question
// leaves without a message.
void ReportPreview::exportAs(ExportFormat format)
{
    ui::FileRequest request;
    request.kind = ui::FileRequest::Kind::Save;
    request.owner = this;
    request.caption = QStringLiteral("Exportar mapa");
    const QString base = m_report.prepared().title.isEmpty() ? QStringLiteral("Mapa") : m_report.prepared().title;
    request.directory = QDir(exportFolder()).filePath(base + QLatin1Char('.') + exportExtension(format));
    request.filter = exportFilter(format);
    QString path = ui::interaction().chooseFile(request);
    if (path.isEmpty())
        return;
    // A name typed without an extension gets the format's own: "vendas" becomes "vendas.pdf" for
    // PDF. One that has an extension is kept as typed. Done before the overwrite question, which
    // must be about the final name.
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + exportExtension(format);
    // Remembered as soon as a path is chosen, even if the export is then cancelled or fails.
    lastExportFolder() = QFileInfo(path).absolutePath();
    // The question comes before the progress window, not behind it.
    if (!confirmExportOverwrite(m_report.prepared(), format, path, this))
        return;
    try {
        // Lives inside the try block, so the progress window is gone before a handler shows its
        // message.
        ReportProgress progress(QStringLiteral("A exportar o mapa"), this);
        // Overwriting is allowed here because the user has already been asked.
        exportReport(m_report.prepared(), format, path, ExportRows::Report, this, progress.callback(),
                     Overwrite::Allow);
    } catch (const Error &e) {
        showError(this, e.text());
    } catch (const Cancelled &) {
        // Nothing was written; back to the preview.
    }
}

// The result of mailReport() is not needed: when no mail program takes the message, it tells the
// user itself. Only its exceptions are handled here.
void ReportPreview::sendByMail()
{
    if (pageCount() == 0)
        return;
    try {
        ReportProgress progress(QStringLiteral("A preparar o mapa para o e-mail"), this);
        mailReport(m_report.prepared(), this, progress.callback());
    } catch (const Error &e) {
        showError(this, e.text());
    } catch (const Cancelled &) {
        // Nothing was written nor sent; back to the preview.
    }
}

namespace
{

const QString kPreparedFilter = QStringLiteral("Mapa preparado (*.mapa)");

} // namespace

// Follows the steps of exportAs(), but the report signals failure by returning false and not by an
// exception.
void ReportPreview::savePrepared()
{
    ui::FileRequest request;
    request.kind = ui::FileRequest::Kind::Save;
    request.owner = this;
    request.caption = QStringLiteral("Guardar mapa preparado");
    const QString base = m_report.prepared().title.isEmpty() ? QStringLiteral("Mapa") : m_report.prepared().title;
    request.directory = QDir(exportFolder()).filePath(base + QStringLiteral(".mapa"));
    request.filter = kPreparedFilter;
    QString path = ui::interaction().chooseFile(request);
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".mapa");
    lastExportFolder() = QFileInfo(path).absolutePath();
    if (!confirmOverwrite(path, this))
        return;
    bool saved = false;
    {
        // The inner block ends the progress window before an error is shown. The same is done in
        // openPrepared().
        ReportProgress progress(QStringLiteral("A guardar o mapa"), this);
        saved = m_report.savePrepared(path, progress.callback());
    }
    // A cancelled save left nothing behind; back to the preview.
    if (!saved && !m_report.wasCancelled())
        showError(this, m_report.errorText());
}

void ReportPreview::openPrepared()
{
    ui::FileRequest request;
    request.kind = ui::FileRequest::Kind::Open;
    request.owner = this;
    request.caption = QStringLiteral("Abrir mapa preparado");
    request.directory = exportFolder();
    request.filter = kPreparedFilter;
    const QString path = ui::interaction().chooseFile(request);
    if (path.isEmpty())
        return;
    bool opened = false;
    {
        ReportProgress progress(QStringLiteral("A abrir o mapa"), this);
        opened = m_report.loadPrepared(path, progress.callback());
    }
    // Nothing is refreshed here, because the report still has the pages it had before.
    if (!opened) {
        // Cancelled, the pages shown stay without a word.
        if (!m_report.wasCancelled())
            showError(this, m_report.errorText());
        return;
    }
    setWindowTitle(m_report.prepared().title.isEmpty() ? QStringLiteral("Pré-visualização")
                                                       : m_report.prepared().title);
    // The page count, the outline and the place of the search all belonged to the report shown
    // before.
    refresh();
}

void ReportPreview::print()
{
    if (pageCount() == 0)
        return;
    QPrinter printer(QPrinter::HighResolution);
    const RenderedPage &first = m_report.prepared().pages.front();
    // The dialog opens with the paper of the first page and with no margins set on the printer.
    printer.setPageLayout(QPageLayout(first.pageSize, first.orientation, QMarginsF()));
    printer.setDocName(m_report.prepared().title);
    QPrintDialog dialog(&printer, this);
    // Limits the range the user can type to the pages there are.
    dialog.setMinMax(1, pageCount());
    if (ui::interaction().showModal(dialog) != QDialog::Accepted)
        return;
    try {
        // Read only once the dialog is accepted, as it leaves the user's choices in `printer`.
        const PrintSettings settings = printSettingsOf(printer);
        ReportProgress progress(QStringLiteral("A imprimir o mapa"), this);
        printReport(m_report.prepared(), settings, progress.callback());
    } catch (const Error &e) {
        showError(this, e.text());
    } catch (const Cancelled &) {
        // Nothing was sent nor written; back to the preview.
    }
}

// New paper means dividing the report into pages again, which takes the layout and not just the
// prepared pages. Without a layout that has pages, nothing happens.
void ReportPreview::pageSetup()
{
    if (pageCount() == 0 || !m_report.layout() || m_report.layout()->pages.empty())
        return;
    // The dialog starts from the first page's set-up, but the choice is then applied to every page
    // of the layout.
    const PageDef &page = m_report.layout()->pages.front();
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(QPageLayout(page.pageSize, page.orientation, page.margins, QPageLayout::Millimeter));
    QPageSetupDialog dialog(&printer, this);
    if (ui::interaction().showModal(dialog) != QDialog::Accepted)
        return;
    const QPageLayout chosen = printer.pageLayout();
    // Millimetres are asked for by name, since margins() would otherwise answer in whatever unit
    // the dialog left in the page layout.
    m_report.setPaper(chosen.pageSize(), chosen.orientation(), chosen.margins(QPageLayout::Millimeter));
    // Only a cancel closes the preview. A failure has already been reported by
    // prepareWithProgress().
    if (!m_report.prepareWithProgress(this) && m_report.wasCancelled()) {
        // The pages of the old paper are gone: back to the report dialog.
        reject();
        return;
    }
    refresh();
}

} // namespace report
