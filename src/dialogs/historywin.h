#pragma once

#include "dialogs/services.h"
#include "platform/outcome.h"
#include "storage/history.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace kx {
class LedgerModel;
class TextGrid;
} // namespace kx

// «История...»: the month files, name lists and settings.ini with their kept versions (when,
// which computer, how many records, the total), the difference of a version against the file
// as it is now, and the way back: a whole version restored, or chosen records copied into the
// month.
class THistoryWin : public QDialog {
    Q_OBJECT
public:
    THistoryWin(kx::LedgerModel& model, kx::History& history, const kx::Services& services,
                QWidget* parent = nullptr);

    // Lists the files again (on every opening: versions come with every save).
    void refresh();
    // The file and the version shown (the version's row, newest first); false when the file
    // is not listed or has no such version.
    bool selectFile(const QString& path);
    bool selectVersion(int row);
    QString selectedFile() const;
    const QList<kx::FileVersion>& versions() const { return versions_; }

    // Puts the version back as the file's content through the atomic writer (the content it
    // replaces is kept as a version on the way). The shown month is loaded again; with unsaved
    // edits the user is asked first. The one place a restore happens.
    kx::Outcome restoreVersion(const QString& path, const kx::FileVersion& version);
    // Adds the version's records at the difference rows given (0-based) to the month: the
    // shown month through the model's commands, any other through its file.
    kx::Outcome copyRecords(const QList<int>& diffRows);

    QListWidget* ListFiles = nullptr;
    QTableWidget* TableVersions = nullptr;
    QTableWidget* TableDiff = nullptr;
    QLabel* LabelDiff = nullptr;
    QPushButton* ButtonRestore = nullptr;
    QPushButton* ButtonCopy = nullptr;
    QPushButton* ButtonClose = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // A name list was restored: the boxes that offer its names read it again.
    void listRestored(const QString& path);
    // settings.ini was put back: the window applies it as the settings' OK does.
    void settingsRestored();
    // A version was put back: the bytes the file had (none when it was not there) and those
    // written, for the undo history.
    void versionRestored(const QString& path, const QByteArray& before, bool existedBefore,
                         const QByteArray& after);

private:
    struct DiffRow {
        enum Kind { Added, Removed, Changed } kind;
        QStringList version; // the record as the version has it (empty for Added)
        QStringList now;     // as the file has it now (empty for Removed)
        int gridRow = 0;     // the version's grid row of the record (0 for Added)
    };
    // A version's record count and total, as its row shows them.
    struct Summary {
        bool readable = true;
        int records = 0;
        QString total;
    };
    void showVersions();
    // Fills the counts and totals of the rows in view (and a page beyond) not yet filled.
    void fillShownRows();
    Summary summaryOf(const kx::FileVersion& version);
    void showDiff();
    void restoreClick();
    void copyClick();
    bool isLedger(const QString& path) const;
    bool isSettings(const QString& path) const;
    // settings.ini's keys that differ, as rows: key, now, in the version.
    void showSettingsDiff(const QByteArray& then, const QByteArray& now);

    kx::LedgerModel& model_;
    kx::History& history_;
    kx::Services services_;
    QList<kx::FileVersion> versions_;
    QList<bool> filled_; // each version's row: count and total shown
    // Versions never change once kept: each is read once a session, by file name and size.
    QHash<QString, Summary> summaries_;
    QList<DiffRow> diff_;
    std::shared_ptr<kx::TextGrid> versionGrid_; // the version the difference was made with
};
