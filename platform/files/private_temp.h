#pragma once

#include <QString>

namespace files
{

// The program's own folder for temporary files that hold company data
// (the page and row stores of reports, workbooks being built, e-mailed
// reports), instead of the system's shared temporary folder:
// "<root>/<program>-<user>", mode 0700, owned by the user. When that name
// is taken by anything else (a link, a file, a folder of another user or
// that others may open) it is left alone and a new private folder
// "<program>-<user>-XXXXXX" serves this run.
//
// Inside it every running copy of the program has a folder of its own,
// "run-XXXXXX", held locked while it runs and removed when it ends, so
// that several copies run side by side. At the start, the run folders
// that no running copy holds (what a copy that stopped, crashed or lost
// its machine, left) are removed, without following any link, and so are
// the folders "<program>-<user>-XXXXXX" that runs made in place of a
// taken name and left behind.
class PrivateTempFolder
{
public:
    PrivateTempFolder(const QString &root, const QString &program);
    // This run's folder goes, but for what keptPath() holds: that stays,
    // in the run's folder, until the next start removes it.
    ~PrivateTempFolder();
    PrivateTempFolder(const PrivateTempFolder &) = delete;
    PrivateTempFolder &operator=(const PrivateTempFolder &) = delete;

    // False when no private folder could be made; the text says why.
    bool isValid() const { return !m_run.isEmpty(); }
    const QString &errorString() const { return m_error; }

    // "<root>/<program>-<user>", or the folder chosen in its place.
    const QString &folder() const { return m_folder; }
    // This run's folder.
    const QString &path() const { return m_run; }
    // A folder of this run for files handed to another program, which may
    // still read them after this one ends (the PDF given to the mail
    // program): made on first use; empty when it cannot be made.
    QString keptPath() const;

private:
    bool openFolder(const QString &root, const QString &name);
    void removeStoppedRuns();
    // Removes the folders "<name>-XXXXXX" of this user that runs made in
    // place of a taken "<name>" and that no run uses any more.
    static void removeStoppedFallbacks(const QString &root, const QString &name);

    QString m_folder;
    bool m_ownFolder = false; // made for this run alone
    QString m_run;
    int m_runLock = -1;
    QString m_error;
};

// The running program's private temporary folder. The start-up opens it
// under the program's name; a first use before that opens it under the
// application's name. Closing it (at the end of the program) removes this
// run's folder; a use after that opens a new one.
void openPrivateTempFolder(const QString &program);
void closePrivateTempFolder();
// This run's folder. Throws files::Error, with the message for the user,
// when no private folder could be made: the work that needs one is not
// done, nor done in the shared temporary folder instead.
QString privateTempPath();
// The folder of this run for files that must outlive it (see keptPath).
// Throws files::Error as privateTempPath() does.
QString keptTempPath();

} // namespace files
