#include "app/mainwin.h"

#include "app/entrypanels.h"
#include "ledgers/merge.h"
#include "ledgers/monthrecords.h"
#include "platform/error.h"
#include "platform/safefile.h"
#include "platform/textgrid.h"
#include "storage/conflictcopies.h"
#include "storage/history.h"
#include "storage/ledgerfile.h"
#include "storage/months.h"
#include "storage/namelist.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLabel>
#include <QScopeGuard>
#include <QTimer>

#include <algorithm>
#include <optional>
#include <type_traits>

// A family's computers share the accounts folder through a sync engine or a cloud folder: the
// shown month follows what arrives, and the copies an engine leaves when two computers changed
// one file are merged instead of lying unseen beside it.

namespace {

constexpr int kSettleMs = 200;      // a sync engine's burst of writes becomes one reload
constexpr int kPanelRetryMs = 1000; // an open entry panel: looked at again until it closes
constexpr int kLineMs = 6000;

const QString kUpdatedLine = QStringLiteral("Записи обновлены с другого компьютера");

QString sameFile(const QString& path) {
    return QFileInfo(path).absoluteFilePath();
}

// Who the copy's records went to, as the notice names it.
QString monthTarget(int month, kx::LedgerKind kind) {
    return QStringLiteral("%1 (%2)").arg(
        kx::monthTable()[static_cast<size_t>(month - 1)].name,
        kind == kx::LedgerKind::Expenses ? QStringLiteral("расходы") : QStringLiteral("доходы"));
}

QString listTarget(const QString& fileName) {
    if (fileName == kx::kUsersList)
        return QStringLiteral("список пользователей");
    if (fileName == kx::kChargesList)
        return QStringLiteral("список расходов");
    return QStringLiteral("список доходов");
}

template <class Record>
std::vector<Record> recordsIn(const kx::TextGrid& grid, Record (*at)(const kx::TextGrid&, int)) {
    std::vector<Record> out;
    for (int r = 1; r < grid.rowCount(); ++r)
        if (!grid.isEmpty(1, r))
            out.push_back(at(grid, r));
    return out;
}

// How many of `merged` are not among `ours` (each of ours matches one).
template <class Record> int cameIn(const QList<Record>& merged, const std::vector<Record>& ours) {
    std::vector<Record> left = ours;
    int count = 0;
    for (const Record& r : merged) {
        const auto it = std::find(left.begin(), left.end(), r);
        if (it == left.end())
            ++count;
        else
            left.erase(it);
    }
    return count;
}

template <class Record>
kx::MergeResult<Record> mergeOf(const QList<Record>* base, const QList<Record>& ours,
                                const QList<Record>& theirs) {
    if constexpr (std::is_same_v<Record, kx::ExpenseRecord>)
        return kx::mergeExpenses(base, ours, theirs);
    else
        return kx::mergeIncomes(base, ours, theirs);
}

// The version both computers started from: the newest kept version older than the copy from
// which the copy deleted nothing (it may have changed records: the merge matches those). A
// newer one may hold records the other computer never saw, and a merge would take them for
// records it deleted; without one, nothing is lost.
template <class Record>
std::optional<QList<Record>> baseOf(const kx::History* history, const QString& original,
                                    const QDateTime& copyTime, const QList<Record>& ours,
                                    const QList<Record>& theirs,
                                    Record (*at)(const kx::TextGrid&, int)) {
    if (!history)
        return std::nullopt;
    for (const kx::FileVersion& version : history->versions(original)) {
        if (version.modified > copyTime)
            continue;
        kx::TextGrid grid;
        try {
            if (kx::parseLedger(history->bytes(version), grid) != kx::LedgerRead::Loaded)
                continue;
        } catch (const kx::Error&) {
            continue;
        }
        const std::vector<Record> records = recordsIn(grid, at);
        const QList<Record> base(records.begin(), records.end());
        if (mergeOf(&base, ours, theirs).deletedTheirs != 0)
            continue;
        return base;
    }
    return std::nullopt;
}

// The changes that turn the file's records into the merged ones, as a save of them writes.
template <class Record>
std::vector<kx::RecordChange> changesTo(const std::vector<Record>& ours,
                                        const QList<Record>& merged) {
    std::vector<kx::RecordChange> changes;
    const auto put = [](kx::RecordChange& c, const Record& r) {
        if constexpr (std::is_same_v<Record, kx::ExpenseRecord>)
            c.expense = r;
        else
            c.income = r;
    };
    const int common = std::min(static_cast<int>(ours.size()), static_cast<int>(merged.size()));
    for (int i = 0; i < common; ++i) {
        if (ours[size_t(i)] == merged[i])
            continue;
        kx::RecordChange c;
        c.kind = kx::RecordChange::Replace;
        c.row = i + 1;
        put(c, merged[i]);
        changes.push_back(c);
    }
    for (int i = common; i < merged.size(); ++i) {
        kx::RecordChange c;
        c.kind = kx::RecordChange::Add;
        put(c, merged[i]);
        changes.push_back(c);
    }
    for (int row = static_cast<int>(ours.size()); row > common; --row) {
        kx::RecordChange c;
        c.kind = kx::RecordChange::Remove;
        c.row = row;
        changes.push_back(c);
    }
    return changes;
}

// One month copy merged into its month: `failure` says why not, empty when it was.
struct MonthMerge {
    QString failure;
    int added = 0;
    int conflicts = 0;
    bool wrote = false;
};

template <class Record>
MonthMerge mergeMonth(const QString& dataFolder, int month, kx::LedgerKind kind,
                      const kx::ConflictCopy& copy, const kx::History* history, QDate today,
                      Record (*at)(const kx::TextGrid&, int)) {
    MonthMerge out;
    kx::TextGrid theirsGrid;
    switch (kx::readLedgerFile(copy.path, theirsGrid)) { // throws when unreadable
    case kx::LedgerRead::Loaded:
        break;
    case kx::LedgerRead::NoFile:
        out.failure = QStringLiteral("файла больше нет");
        return out;
    case kx::LedgerRead::BadFormat:
        out.failure = kx::kBadLedgerFormat;
        return out;
    }
    const std::vector<Record> theirs = recordsIn(theirsGrid, at);
    const kx::MonthLedger file = kx::readMonthLedger(dataFolder, month, kind);
    if (file.status == kx::LedgerRead::BadFormat) {
        out.failure = QStringLiteral("файл месяца повреждён: ") + kx::kBadLedgerFormat;
        return out;
    }
    std::vector<Record> ours;
    if constexpr (std::is_same_v<Record, kx::ExpenseRecord>)
        ours = file.expenses;
    else
        ours = file.incomes;
    const QList<Record> oursList(ours.begin(), ours.end());
    const QList<Record> theirsList(theirs.begin(), theirs.end());
    const std::optional<QList<Record>> base = baseOf(
        history, copy.original, QFileInfo(copy.path).lastModified(), oursList, theirsList, at);
    const kx::MergeResult<Record> merged = mergeOf(base ? &*base : nullptr, oursList, theirsList);
    // A record both computers changed keeps this one's version; the other stays in the
    // history with the copy.
    out.conflicts = static_cast<int>(merged.conflicts.size());
    const QList<Record> result = merged.resolved({});
    out.added = cameIn(result, ours);
    const std::vector<kx::RecordChange> changes = changesTo(ours, result);
    if (changes.empty())
        return out;
    const std::vector<kx::MonthApplied> applied =
        kx::applyMonthChanges(dataFolder, {kx::MonthChanges{month, kind, changes}}, today);
    const kx::Outcome& outcome = applied.front().outcome;
    if (outcome.kind != kx::Outcome::Done) {
        out.failure = outcome.message;
        return out;
    }
    out.wrote = true;
    return out;
}

} // namespace

void TMainWin::installSync() {
    LabelSync = new QLabel(centralWidget());
    LabelSync->setObjectName(QStringLiteral("LabelSync"));
    LabelSync->setGeometry(64, 272, 320, 20);
    LabelSync->setFrameStyle(QFrame::Box | QFrame::Plain);
    LabelSync->setAutoFillBackground(true);
    LabelSync->setBackgroundRole(QPalette::ToolTipBase);
    LabelSync->setForegroundRole(QPalette::ToolTipText);
    LabelSync->setIndent(4);
    LabelSync->hide();

    syncLineTimer_ = new QTimer(this);
    syncLineTimer_->setObjectName(QStringLiteral("syncLineTimer"));
    syncLineTimer_->setSingleShot(true);
    syncLineTimer_->setInterval(kLineMs);
    connect(syncLineTimer_, &QTimer::timeout, this, &TMainWin::hideSyncLine);

    syncDelay_ = new QTimer(this);
    syncDelay_->setObjectName(QStringLiteral("syncDelay"));
    syncDelay_->setSingleShot(true);
    syncDelay_->setInterval(kSettleMs);
    connect(syncDelay_, &QTimer::timeout, this, [this] { run([this] { outsideChange(); }); });

    monthWatcher_ = new QFileSystemWatcher(this);
    monthWatcher_->setObjectName(QStringLiteral("monthWatcher"));
    const auto settle = [this] {
        if (!syncDelay_->isActive() || syncDelay_->interval() == kSettleMs)
            syncDelay_->start(kSettleMs);
    };
    connect(monthWatcher_, &QFileSystemWatcher::fileChanged, this, settle);
    connect(monthWatcher_, &QFileSystemWatcher::directoryChanged, this, settle);

    // A load or a save may have replaced the files the watch stood on.
    connect(&model_, &kx::LedgerModel::monthLoaded, this, &TMainWin::watchShownMonth);
    connect(&model_, &kx::LedgerModel::ledgerSaved, this, &TMainWin::watchShownMonth);
    // The next command takes the line away.
    connect(&model_, &kx::LedgerModel::monthLoaded, this, &TMainWin::hideSyncLine);
    connect(&model_, &kx::LedgerModel::recordStep, this, &TMainWin::hideSyncLine);
    connect(&model_, &kx::LedgerModel::pageChanged, this, &TMainWin::hideSyncLine);
    connect(&model_, &kx::LedgerModel::ledgerSaved, this, &TMainWin::hideSyncLine);
}

void TMainWin::watchShownMonth() {
    if (!monthWatcher_ || model_.dataFolder().isEmpty())
        return;
    // The data folder too: its years file says which year the shown records are of.
    QStringList folders = kx::conflictCopyFolders(programFolder(), model_.dataFolder());
    if (!folders.contains(model_.dataFolder()))
        folders << model_.dataFolder();
    folders.removeIf([](const QString& f) { return !QFileInfo(f).isDir(); });
    const QStringList watched = monthWatcher_->directories();
    if (watched != folders) {
        if (!watched.isEmpty())
            monthWatcher_->removePaths(watched);
        if (!folders.isEmpty())
            monthWatcher_->addPaths(folders);
    }
    // Always again: a file replaced by rename leaves the watch on the old file (which the
    // history may keep alive as a version).
    if (!monthWatcher_->files().isEmpty())
        monthWatcher_->removePaths(monthWatcher_->files());
    QStringList files;
    for (const QString& path : {model_.expensePath(), model_.incomePath()})
        if (!path.isEmpty() && kx::isRegularFile(path))
            files << path;
    if (!files.isEmpty())
        monthWatcher_->addPaths(files);
}

void TMainWin::outsideChange() {
    watchShownMonth();
    updateYearLabel();
    // The shown month first: a copy merged into it must find the file the engine left.
    // Unsaved records are never replaced: the save brings the two together.
    if (model_.monthChangedOnDisk() && !model_.dirty()) {
        // An open panel edits a row by its number: the rows stay until it closes.
        if (panels_->expensePanelShown() || panels_->incomePanelShown()) {
            syncDelay_->start(kPanelRetryMs);
        } else {
            const auto highlight = qScopeGuard([this] { showSelectedRows(); });
            model_.reloadKeepingSelection(modal_.showing());
            showSyncLine(kUpdatedLine);
        }
    }
    mergeConflictCopies();
}

void TMainWin::showSyncLine(const QString& text) {
    LabelSync->setText(text);
    LabelSync->adjustSize();
    LabelSync->resize(std::max(LabelSync->width(), 200), 20);
    LabelSync->raise();
    LabelSync->show();
    syncLineTimer_->start();
}

void TMainWin::hideSyncLine() {
    if (!LabelSync)
        return;
    syncLineTimer_->stop();
    LabelSync->hide();
}

void TMainWin::mergeConflictCopies() {
    // The merge's own writes change the folders once more.
    if (mergingCopies_ || model_.dataFolder().isEmpty())
        return;
    mergingCopies_ = true;
    const auto done = qScopeGuard([this] { mergingCopies_ = false; });

    const QList<kx::ConflictCopy> copies =
        kx::findConflictCopies(programFolder(), model_.dataFolder());
    if (copies.isEmpty())
        return;
    if (!keeper_)
        startHistory();
    kx::History* const kept = history();

    QStringList lines;
    bool shownChanged = false;
    bool listsChanged = false;
    const QString charges = sameFile(model_.dataFolder() + QStringLiteral("/charges"));
    for (const kx::ConflictCopy& copy : copies) {
        const QFileInfo info(copy.path);
        const QString name = info.fileName();
        const QString seen = QStringLiteral("%1|%2|%3")
                                 .arg(copy.path, QString::number(info.size()),
                                      QString::number(info.lastModified().toMSecsSinceEpoch()));
        if (copiesLeft_.contains(seen))
            continue;
        const bool shown = sameFile(copy.original) == sameFile(model_.expensePath()) ||
                           sameFile(copy.original) == sameFile(model_.incomePath());
        // Into the month being edited only once its edits are saved and it holds its files
        // again (the save's write or the reload changes the folder, and the copy is found
        // again).
        if (shown && (model_.dirty() || model_.monthChangedOnDisk() ||
                      panels_->expensePanelShown() || panels_->incomePanelShown()))
            continue;

        QString line;
        QString failure;
        try {
            switch (copy.kind) {
            case kx::CopyKind::Month: {
                const QString fileName = QFileInfo(copy.original).fileName();
                int month = 0;
                for (int m = 0; m < 12; ++m)
                    if (kx::monthTable()[size_t(m)].fileName == fileName)
                        month = m + 1;
                const kx::LedgerKind kind = sameFile(info.path()) == charges
                                                ? kx::LedgerKind::Expenses
                                                : kx::LedgerKind::Incomes;
                const MonthMerge merged =
                    kind == kx::LedgerKind::Expenses
                        ? mergeMonth(model_.dataFolder(), month, kind, copy, kept, clock_.today(),
                                     &kx::rows::expenseAt)
                        : mergeMonth(model_.dataFolder(), month, kind, copy, kept, clock_.today(),
                                     &kx::rows::incomeAt);
                failure = merged.failure;
                shownChanged = shownChanged || (shown && merged.wrote);
                line = QStringLiteral("в месяц «%1» добавлено записей: %2")
                           .arg(monthTarget(month, kind))
                           .arg(merged.added);
                if (merged.conflicts > 0)
                    line += QStringLiteral("; записей, изменённых на обоих компьютерах по-разному "
                                           "(оставлены здешние): %1")
                                .arg(merged.conflicts);
                break;
            }
            case kx::CopyKind::List: {
                const QStringList theirs = kx::LoadNameList(copy.path);
                QStringList names = kx::LoadNameList(copy.original);
                int added = 0;
                for (const QString& n : theirs)
                    if (!n.isEmpty() && !names.contains(n)) {
                        names << n;
                        ++added;
                    }
                if (added > 0) {
                    kx::SaveNameList(copy.original, names);
                    listsChanged = true;
                }
                line = QStringLiteral("в %1 добавлено имён: %2")
                           .arg(listTarget(QFileInfo(copy.original).fileName()))
                           .arg(added);
                break;
            }
            case kx::CopyKind::Settings:
                // Settings are not merged: two computers' choices are the user's to compare.
                if (!kx::readRegularFile(copy.path, kx::kMaxListBytes))
                    failure = QStringLiteral("файла больше нет");
                line = QStringLiteral("настройки другого компьютера сохранены в истории, "
                                      "здешние не изменены");
                break;
            }
        } catch (const kx::Error& e) {
            failure = e.text();
        }

        if (failure.isEmpty()) {
            // Kept in the history first: the copy goes only once its bytes are safe there.
            const kx::Outcome moved = kept->keep(copy.path);
            const QList<kx::FileVersion> versions = kept->versions(copy.path);
            bool safe = false;
            try {
                safe = moved.kind != kx::Outcome::Failed && !versions.isEmpty() &&
                       kx::readRegularFile(copy.path, -1) == kept->bytes(versions.front());
            } catch (const kx::Error&) {
            }
            if (safe && QFile::remove(copy.path)) {
                lines << QStringLiteral("«%1»: %2.").arg(name, line);
                continue;
            }
            failure = moved.kind == kx::Outcome::Failed && !moved.message.isEmpty()
                          ? moved.message
                          : QStringLiteral("её не удалось перенести в историю");
            lines << QStringLiteral("«%1»: %2; %3, копия оставлена на месте.")
                         .arg(name, line, failure);
        } else {
            lines << QStringLiteral("«%1»: не прочитана (%2), оставлена на месте.")
                         .arg(name, failure);
        }
        copiesLeft_ << seen;
    }

    if (listsChanged) {
        refreshUserBoxes();
        refreshChargesBox();
        refreshIncomesBox();
    }
    if (shownChanged) {
        model_.reloadKeepingSelection(modal_.showing());
        showSelectedRows();
    }
    if (!lines.isEmpty())
        modal_.notice(QStringLiteral("Найдены копии файлов, оставленные синхронизацией при "
                                     "изменениях на двух компьютерах:\n") +
                      lines.join(u'\n') +
                      QStringLiteral("\nПеренесённые копии хранятся в истории "
                                     "(Инструменты → История...)."));
}
