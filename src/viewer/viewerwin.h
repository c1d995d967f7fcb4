#pragma once

#include <QMainWindow>
#include <QString>

#include "ledgers/ledgerview.h"
#include "platform/textgrid.h"

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace kx {

class GridView;
class Modal;

// Where the viewer looks: the program folder's settings.ini gives the data folder
// (MainSettings/DataDir, default <folder>/data) and the currency; the archive lies in
// <folder>/Архив. A folder without settings that holds charges/ or incomes/ itself is taken
// as the data folder (with the archive beside it, if there is one); the archive folder itself
// stands for the folder that holds it. Only read.
struct ViewerFolders {
    QString programFolder;
    QString dataFolder;
    QString currency;
};
ViewerFolders viewerFolders(const QString& programFolder);

// The viewer's window: one month file at a time, read-only, with its headings, records, total,
// month and year; beside it a browser of the data folder and every archived year.
class ViewerWindow : public QMainWindow {
    Q_OBJECT
public:
    ViewerWindow(Modal& modal, ViewerFolders folders, QWidget* parent = nullptr);

    // Shows the file; a damaged one gives the program's message and an empty view.
    void openFile(const QString& path);
    // The browser of the data folder and the archive, filled afresh.
    void showBrowser(bool shown);
    void refreshBrowser();

    const ViewedLedger& viewed() const { return viewed_; }
    TextGrid& grid() { return grid_; }

    QTreeWidget* sources = nullptr; // the browser
    QLabel* heading = nullptr;      // "Расходы — Январь 2025"
    GridView* table = nullptr;
    QLabel* total = nullptr;

private:
    QTreeWidgetItem* addMonth(QTreeWidgetItem* parent, int month, const QString& text);
    void addLedger(QTreeWidgetItem* monthItem, LedgerKind kind, const QString& path);
    void onItemActivated(QTreeWidgetItem* item);

    Modal& modal_;
    ViewerFolders folders_;
    TextGrid grid_;
    ViewedLedger viewed_;
};

} // namespace kx
