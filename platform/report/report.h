#pragma once

#include "platform/report/data_set.h"
#include "platform/report/error.h"
#include "platform/report/exports.h"
#include "platform/report/layout.h"
#include "platform/report/rendered_report.h"
#include "platform/report/renderer.h"
#include "platform/report/variables.h"

#include <QDate>
#include <QHash>
#include <QMarginsF>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace report
{

// One report: a layout loaded from its file, the variables and data sets
// it reads, an optional style sheet; prepared into pages once and then
// shown, printed or exported.
class Report
{
public:
    Report();
    ~Report();
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;

    // Empties the layout and the style sheet; variables and data sets stay.
    void clear();
    // The report is emptied first; false when the file is missing or
    // cannot be read (lastError() says where).
    bool loadFromFile(const QString &path);
    bool loadFromText(const QString &text, const QString &source = {});
    bool isLoaded() const { return m_layout != nullptr; }
    QString fileName() const { return m_fileName; }
    QString layoutText() const { return m_text; }
    Layout *layout() { return m_layout.get(); }

    // The last failure of loading, preparing or exporting.
    const std::optional<Error> &lastError() const { return m_error; }
    QString errorText() const { return m_error ? m_error->text() : QString(); }

    ReportVariables &variables() { return m_variables; }
    const ReportVariables &variables() const { return m_variables; }

    bool loadStyleSheet(const QString &path);
    void clearStyleSheet() { m_styleSheet.clear(); }

    QStringList pageNames() const;
    // False when the layout has no page of that name.
    bool setPageMargins(const QString &page, const QMarginsF &millimetres);
    std::optional<QMarginsF> pageMargins(const QString &page) const;
    // Paper and margins for every page (the preview's page set-up).
    void setPaper(const QPageSize &size, QPageLayout::Orientation orientation, const QMarginsF &margins);

    // Kept for the callers; every report knows its page count after one
    // pagination, so a second pass changes nothing.
    void setDoublePass(bool on) { m_doublePass = on; }
    bool doublePass() const { return m_doublePass; }

    void setDataSet(const QString &name, std::shared_ptr<const DataSet> dataSet);
    void removeDataSet(const QString &name);
    void clearDataSets() { m_dataSets.clear(); }
    QStringList dataSetNames() const;
    // The data set `detail` follows `master`: wherever the layout reads it,
    // it stands on its row whose `detailFields` equal the master's current
    // row's `masterFields` (empty fields when none does). Empty
    // masterFields undo the link.
    void linkDataSet(const QString &detail, const QString &master, const QStringList &masterFields,
                     const QStringList &detailFields);
    bool isLinked(const QString &detail) const { return m_links.contains(detail.toLower()); }

    // The day [Date] shows (today unless set).
    void setToday(const QDate &day) { m_today = day; }

    // Paginates; false on failure (lastError()) or when `progress` asked
    // to stop (wasCancelled(), no error, nothing prepared).
    bool prepare(const PageProgress &progress = {});
    bool wasCancelled() const { return m_cancelled; }
    bool isPrepared() const { return m_prepared != nullptr; }
    // Saves the prepared report (preparing it first when needed) in the
    // program's own versioned format, written as it goes and never left
    // half written. False with lastError() when it cannot be written, or
    // when `progress` asked to stop (wasCancelled(): no file is left and
    // a file of that name is kept as it was).
    bool savePrepared(const QString &path, const PageProgress &progress = {});
    // Opens a saved prepared report in place of this one's pages: the
    // preview shows it as it was saved. Its pages are checked and copied,
    // one at a time, to the temporary file a prepared report keeps its
    // pages in, and read from there as they are shown: the memory taken
    // does not grow with the pages, and the file may then be replaced or
    // deleted. False with lastError() when the file is not one, is
    // damaged or comes from a newer version, or its pages cannot be
    // copied, or when `progress` asked to stop (wasCancelled()); the pages
    // shown before stay either way.
    bool loadPrepared(const QString &path, const PageProgress &progress = {});

    // Drops the prepared pages: the next preview or export prepares again.
    void invalidate() { m_prepared.reset(); }
    const RenderedReport &prepared() const;

    // Prepares the report, when it is not, behind a progress window with
    // "Cancelar"; a report that cannot be prepared is reported to the
    // user. False when it failed or the user cancelled.
    bool prepareWithProgress(QWidget *parent = nullptr);

    // The modal preview, prepared first when needed (prepareWithProgress);
    // 0 when it was not shown, else the dialog's result.
    int showPreview(QWidget *parent = nullptr);
    // The modal designer on the layout text, with a live preview.
    int showDesigner(QWidget *parent = nullptr);

private:
    std::unique_ptr<Layout> m_layout;
    QString m_text;
    QString m_fileName;
    std::vector<StyleDef> m_styleSheet;
    ReportVariables m_variables;
    QHash<QString, std::pair<QString, std::shared_ptr<const DataSet>>> m_dataSets; // lower-case name
    QHash<QString, DataSetLink> m_links;                                           // lower-case detail name
    std::unique_ptr<RenderedReport> m_prepared;
    std::optional<Error> m_error;
    std::optional<QDate> m_today;
    bool m_doublePass = false;
    bool m_cancelled = false;
};

} // namespace report
