#pragma once

#include <QMainWindow>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>

#include "dialogs/services.h"
#include "ledgers/ledgermodel.h"
#include "ledgers/undohistory.h"
#include "statements/statement.h"
#include "storage/settings.h"
#include "widgets/modal.h"

class QAction;
class QFileSystemWatcher;
class QComboBox;
class QDialog;
class QFrame;
class QKeyEvent;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QSessionManager;
class QStackedWidget;
class QTimer;
class QToolButton;

class Taboutform;
class Tusercont;
class Tprimechanie;
class Terror;
class Tlist_charges;
class Tlist_incomes;
class Tsettings;
class Tenter;
class Tdelmenager;

class THistoryWin;

namespace kx {
class ClickLabel;
class History;
class Presence;
class VersionKeeper;
class DayCounter;
class EntryPanels;
class GridView;
class ReportsPage;
class Settings;
class SingleInstance;
} // namespace kx

// The main window: the two ledgers of the selected month, the side bar, the header strip,
// the menus. It owns the ledger model and shows it; its handlers stay thin and call the
// model. Every handler that a control or menu starts runs through kx::guarded.
//
// Files: mainwin.cpp (controls, wiring, single instance), mainwin_windows.cpp (the other
// windows, built on first use, and their signals), mainwin_nav.cpp (ledger and month
// navigation, reloads after the dialogs, row commands, menus), mainwin_keys.cpp (grid hot keys
// and accelerator letters), mainwin_close.cpp (save prompts, shutdown and restart),
// mainwin_look.cpp (appearance), mainwin_startup.cpp (FormActivate and FirstStart),
// mainwin_archive.cpp (the year label, the new-year offer, "Архив..."), mainwin_history.cpp
// (versions kept of every replaced file, «История...»), mainwin_sync.cpp (changes from other
// computers, conflict copies), mainwin_reports.cpp (the third page), mainwin_presence.cpp (who
// else has the accounts open, and the read-only mode). The entry panels themselves are
// kx::EntryPanels (entrypanels.cpp, their controls in entrypanels_build.cpp).
class TMainWin : public QMainWindow {
    Q_OBJECT
public:
    TMainWin(kx::Modal& modal, kx::Clock& clock, kx::Shell& shell, kx::FolderChooser& chooser,
             QWidget* parent = nullptr);
    ~TMainWin() override;

    // The other nine windows of the program. createWindows() allows them and builds the
    // message window, which a failure may need at any time; each other one is built on its
    // first use, named for screen readers, connected, and kept, so its controls keep their
    // state between openings. All are null, and the getters give null, before createWindows().
    struct Windows {
        Taboutform* aboutform = nullptr;
        Tusercont* usercont = nullptr;
        Tprimechanie* primechanie = nullptr;
        Terror* error = nullptr;
        Tlist_charges* list_charges = nullptr;
        Tlist_incomes* list_incomes = nullptr;
        Tsettings* settings = nullptr;
        Tenter* enter = nullptr;
        Tdelmenager* delmenager = nullptr;
    };
    void createWindows();
    // The windows built so far.
    const Windows& windows() const { return windows_; }
    Taboutform* aboutform();
    Tusercont* usercont();
    Tprimechanie* primechanie();
    Tlist_charges* list_charges();
    Tlist_incomes* list_incomes();
    Tsettings* settingsWindow();
    Tenter* enter();
    Tdelmenager* delmenager();

    // ---- Program-wide state (set by the start-up sequence) ----
    void setProgramFolder(const QString& folder) { programFolder_ = folder; }
    const QString& shortVersion() const { return shortVersion_; }
    void setShortVersion(const QString& text) { shortVersion_ = text; }
    // settings.ini of the program folder.
    kx::Settings settings() const;

    // ---- Size and place ----
    // The client area as the window was drawn: its default size and its smallest.
    static constexpr QSize kDrawnSize{666, 330};
    // What the close stores: the frame's place and the size when not maximised, the state.
    kx::WindowPlace windowPlace() const;
    // The stored place, fitted onto the screen it lands on; maximised if it was.
    void setWindowPlace(const kx::WindowPlace& place);

    // ---- Single instance ----
    // The server starts listening once the window title equals `title` and stops when the
    // title changes away from it. The main window does not own the server.
    void setInstanceServer(kx::SingleInstance* server, const QString& title);
    // What a second start asks for: raise and activate; a minimised window stays minimised.
    void bringToFront();

    // ---- Start-up (mainwin_startup.cpp) ----
    // Runs once, queued after the first show or activation, through the guard.
    void FormActivate();
    void FirstStart();
    // Tests build the window without running the start-up on its first show.
    void setStartupOnActivate(bool on) { startupOnActivate_ = on; }
    bool startupStarted() const { return startupStarted_; }
    bool startupFinished() const { return startupFinished_; }
    // Selects a month in ComboBox6 (0 = January) without running the month change; it is the
    // month a refused month change comes back to.
    void setMonthSelector(int index);

    // When the program ends without its close handling (the password entry refused the
    // user), set this before closing: the close then asks nothing and writes nothing.
    bool skipCloseHandling = false;

    // ---- Restart (after a data folder change) ----
    // True once restartProgram() has closed the window; main() starts the program again
    // after the event loop has ended and the instance server has stopped.
    bool restartRequested() const { return restartRequested_; }

    // ---- Appearance state (Style/AlphaBlend, Style/AlphaBlendValue) ----
    bool alphaBlend() const { return alphaBlend_; }
    int alphaBlendValue() const { return alphaBlendValue_; }
    void setAlphaBlend(bool on);
    void setAlphaBlendValue(int value); // clamped to 0..255
    bool stayOnTop() const;

    // ---- Handlers ----
    // Side bar and header strip.
    void Image10Click(); // ledger switch to expenses
    void Image6Click();  // ledger switch to incomes
    void Image8Click();  // save command
    void Image12Click(); // settings dialog
    void ComboBox6Change();
    // Shared routines.
    // The save question, Yes/No/Cancel. False when the user called the action off (Cancel, or
    // No to writing over another program's change): nothing was saved, the dirty flag stays
    // and the caller must not go on. Throws when the save fails; the dirty flag then stays.
    bool SaveEdit();
    void ProverkaOkna();
    void Data();
    // Entry panels: add and edit openings of both ledgers.
    void BitBtn1Click();
    void BitBtn3Click();
    void BitBtn8Click();
    void BitBtn9Click();
    // Row commands; delete and move are refused while their ledger's panel is open for
    // editing.
    void BitBtn2Click();
    void BitBtn10Click();
    void BitBtn6Click();
    void BitBtn11Click();
    void BitBtn18Click();
    void BitBtn17Click();
    void BitBtn20Click();
    void BitBtn19Click();
    // Popup menu: each presses the visible ledger's button.
    void N11Click();
    void N25Click();
    void N26Click();
    void N27Click();
    // Grid hot keys: д, и, с, п typed in a ledger grid press that ledger's add, edit, delete
    // and note buttons. True when a button was pressed.
    bool StringGrid1KeyPress(QKeyEvent* event);
    bool StringGrid3KeyPress(QKeyEvent* event);
    // The capitals Д, И, С, П, the underlined letters of those buttons' captions, typed where
    // no control takes characters (a grid, a button): the visible ledger's button.
    bool acceleratorKeyPress(QKeyEvent* event);
    // The hidden "update" button: refresh all totals.
    void Button1Click();
    // Menus.
    void N3Click();
    void N16Click();
    void N6Click();
    void N7Click();
    void N20Click();
    void N4Click();
    void N22Click();
    void N201Click();
    void N301Click();
    void N401Click();
    void N501Click();
    // Third page (mainwin_reports.cpp): "Сортировка и отчеты", the conditions, the report.
    void NReportsClick();
    void BitBtn16Click();
    void BitBtn15Click();
    kx::ReportsPage* reportsPage() const { return reports_; }
    void N17Click(); // Help menu
    void N28Click();
    void N14Click();
    // Close handling: the save question for the visible ledger and the four settings.
    // False when the question was answered Cancel: nothing is saved or stored and the window
    // stays open. Throws when a save or the settings write fails; closeEvent then keeps the
    // window open.
    bool FormClose();
    // The log-off query: the save question with its own caption, Yes saves. False when a
    // save failed or the question was answered Cancel, so the session must not end. Nothing
    // else is touched.
    bool WMQueryEndSession();
    // QGuiApplication::commitDataRequest (connect it directly).
    void commitData(QSessionManager& manager);
    // The session's end as commitData runs it: with leave to ask, WMQueryEndSession; then,
    // when the session may end, the day's backup as the close makes it, waited for at most
    // sessionBackupWait. A backup that takes longer goes on while the session ends: it
    // replaces nothing until it is whole. Its failure is told only with leave to ask.
    bool sessionEnds(bool interactionAllowed);
    std::chrono::milliseconds sessionBackupWait{std::chrono::seconds(5)};
    // Runs on the backup's thread before it writes (tests hold it there).
    std::function<void()> beforeSessionBackup;
    // Waits for a backup of the session's end still under way.
    void finishSessionBackup();
    // Years (mainwin_archive.cpp): the year label beside the month selector and "Архив...";
    // installYears() runs once in the constructor, offerNewYear() after a month is loaded.
    void installYears();
    void NArchiveClick();
    void offerNewYear();
    void updateYearLabel();
    QLabel* LabelYear = nullptr;
    QFileSystemWatcher* yearWatcher_ = nullptr; // the ledger folders behind LabelYear
    QAction* NArchive = nullptr;
    // Backups (mainwin_backup.cpp): «Резервная копия...» and «Восстановить из копии...» in
    // Инструменты; installBackups() runs once in the constructor, backupAtClose() at the end
    // of a close that goes ahead.
    void installBackups();
    void NBackupClick();
    void NRestoreBackupClick();
    void backupAtClose();
    void backupAtSessionEnd(bool tell);
    std::optional<kx::BackupSettings> dueEndBackup();
    QAction* NBackup = nullptr;
    QAction* NRestoreBackup = nullptr;
    // Undo and redo (mainwin_undo.cpp): «Правка» with «Отменить …» and «Повторить …», each
    // naming its step; installUndo() runs once in the constructor.
    void installUndo();
    void undoStep();
    void redoStep();
    const kx::UndoHistory& undoHistory() const { return undo_; }
    QAction* NUndo = nullptr;
    QAction* NRedo = nullptr;
    // Versions (mainwin_history.cpp): «История...», installed once in the constructor;
    // startHistory() runs once after the password gate and from then on keeps the earlier
    // content of every file the program replaces or removes.
    void installHistory();
    void startHistory();
    void NHistoryClick();
    kx::History* history() const;
    // After settings.ini was put back (a restore or its undo).
    void applyRestoredSettings();
    QAction* NHistory = nullptr;
    // Outside changes (mainwin_sync.cpp): the shown month's files are watched and read again
    // when another program or computer changed them and nothing is unsaved; the conflict
    // copies that sync engines leave are merged at the start and whenever the folders change.
    // installSync() runs once in the constructor.
    void installSync();
    // Follows the shown month's files (a sync engine replaces a file by rename: its folder is
    // watched and the file added again).
    void watchShownMonth();
    // What a burst of changes comes to, once it has settled.
    void outsideChange();
    // Merges every conflict copy found and tells the user in one notice.
    void mergeConflictCopies();
    // The short line over the ledger; it goes after a while or at the next command.
    void showSyncLine(const QString& text);
    void hideSyncLine();
    QLabel* LabelSync = nullptr;
    QFileSystemWatcher* monthWatcher_ = nullptr;
    QTimer* syncDelay_ = nullptr;     // the debounce: runs only while a change is pending
    QTimer* syncLineTimer_ = nullptr; // runs only while the line shows

    // Presence (mainwin_presence.cpp): who else has the accounts open. askPresence() runs in
    // the start-up before anything is written and asks when another computer or user has
    // them open: false when the user chose to leave (the window is closing). markPresence()
    // marks the data folder as open, refreshed every minute, removed with the window; not
    // while only looking. enterReadOnly() disables every command that writes.
    bool askPresence(const QString& dataFolder);
    void markPresence(const QString& dataFolder);
    void enterReadOnly();
    QLabel* LabelReadOnly = nullptr; // «Только просмотр» in the status line
    // Bank statements (mainwin_import.cpp): «Импорт выписки...» in Инструменты and a file
    // dropped on the window open the preview; the whole import is one undo step.
    void installImport();
    void NImportClick();
    void importStatement(const QString& path);
    void takeFilesStep(const kx::FilesStep& step, bool undo);
    QAction* NImport = nullptr;
    // The statement readers; tests give statements of their own.
    using StatementReader = std::function<kx::statements::ReadResult(
        const QString& path, const kx::statements::ColumnMapping* mapping)>;
    StatementReader statementReader;

    // ---- What the other windows are given, and what they make happen ----
    kx::LedgerModel& model() { return model_; }
    kx::Modal& modal() { return modal_; }
    kx::Clock& clock() { return clock_; }
    kx::Shell& shell() { return shell_; }
    kx::FolderChooser& folderChooser() { return chooser_; }
    // The services every other window gets at construction.
    kx::Services services();
    // The program folder (the working folder at start).
    QString programFolder() const { return programFolder_; }
    kx::ProgramFolder programFiles() const { return kx::ProgramFolder(programFolder_); }
    QString programFile(const QString& name) const { return programFiles().file(name); }
    // Reload the entry panels' boxes from their list files.
    void refreshUserBoxes();  // ComboBox3, ComboBox5
    void refreshChargesBox(); // ComboBox1
    void refreshIncomesBox(); // ComboBox4
    // The look: colours are stored colour values (0x00BBGGRR, system colours as
    // 0xFF000000 + index, none as 0x1FFFFFFF).
    int formColor() const { return formColor_; }
    void setFormColor(int color);
    QString fontFamily() const;
    int fontSize() const;
    void setMainFont(const QString& family, int pointSize);
    int fixColor() const { return fixColor1_; } // heading colour of StringGrid1
    void setFixColor(int color);                // StringGrid1, StringGrid2, StringGrid3
    // Currency text of the model and the labels Label5 and Label20.
    void setCurrencyText(const QString& currency);
    // The hidden "update" button: refresh all totals.
    void clickButton1();
    // After the deletion wizard: reload the month and recompute, expense page visible.
    void reloadAfterDeletion();
    // Close the window (its close handler runs) and start the program again once this
    // instance has gone; a refused close leaves everything as it is.
    void restartProgram();

    // ---- Controls, under their names (each also its objectName) ----
    // Side bar.
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QToolButton* SpeedButton5 = nullptr;
    QToolButton* SpeedButton6 = nullptr;
    kx::ClickLabel* Image10 = nullptr;
    kx::ClickLabel* Image6 = nullptr;
    kx::ClickLabel* Image8 = nullptr;
    kx::ClickLabel* Image12 = nullptr;
    QLabel* Image5 = nullptr; // active-ledger pictures: answer no click
    QLabel* Image7 = nullptr;
    QPushButton* Button1 = nullptr; // hidden "update"
    // Header strip.
    QFrame* Panel5 = nullptr;
    QComboBox* ComboBox6 = nullptr;
    QLabel* Label21 = nullptr;
    QLabel* Label15 = nullptr;
    // Pages.
    QStackedWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet3 = nullptr;
    QWidget* TabSheet2 = nullptr;
    kx::GridView* StringGrid1 = nullptr;
    kx::GridView* StringGrid3 = nullptr;
    kx::GridView* StringGrid2 = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Label16 = nullptr;
    QLabel* Label12 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn6 = nullptr;
    QPushButton* BitBtn18 = nullptr;
    QPushButton* BitBtn17 = nullptr;
    QPushButton* BitBtn8 = nullptr;
    QPushButton* BitBtn9 = nullptr;
    QPushButton* BitBtn10 = nullptr;
    QPushButton* BitBtn11 = nullptr;
    QPushButton* BitBtn20 = nullptr;
    QPushButton* BitBtn19 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QPushButton* BitBtn16 = nullptr;
    QPushButton* BitBtn15 = nullptr;
    // Empty-state panel and the entry panels (children of the window, over the page area).
    QLabel* Panel3 = nullptr;
    // The entry panels' own controls, owned by kx::EntryPanels.
    QFrame* Panel1 = nullptr;
    QFrame* Panel4 = nullptr;
    // Day counters (range 1..31, position 1; Data sets them).
    kx::DayCounter* UpDown1 = nullptr;
    kx::DayCounter* UpDown2 = nullptr;
    QComboBox* ComboBox1 = nullptr; // purchase (list_charges.kpx)
    QComboBox* ComboBox3 = nullptr; // buyer (users.kpx)
    QComboBox* ComboBox4 = nullptr; // income name (list_incomes.kpx)
    QComboBox* ComboBox5 = nullptr; // recipient (users.kpx)
    QLabel* Label5 = nullptr;       // currency beside the price
    QLabel* Label20 = nullptr;      // currency beside the amount
    // Menus.
    QMenuBar* MainMenu1 = nullptr;
    QAction* N3 = nullptr;
    QAction* N16 = nullptr;
    QAction* N6 = nullptr;
    QAction* N7 = nullptr;
    QAction* N20 = nullptr;
    QAction* N4 = nullptr;
    QAction* N22 = nullptr;
    QAction* N201 = nullptr;
    QAction* N301 = nullptr;
    QAction* N401 = nullptr;
    QAction* N501 = nullptr;
    QAction* NReports = nullptr;
    QAction* N17 = nullptr;
    QAction* N28 = nullptr;
    QAction* N14 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* N11 = nullptr;
    QAction* N25 = nullptr;
    QAction* N26 = nullptr;
    QAction* N27 = nullptr;

    // The entry panels built (before their first use, or at the first frame's end): Panel1,
    // Panel4 and their controls are there from then on.
    bool panelsBuilt() const;
    void buildPanelsNow();

signals:
    void entryPanelsBuilt();
    // The first frame after the start-up sequence, the one the user first sees in full, has
    // been painted and flushed.
    void firstFrameShown();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Runs a handler through the guard.
    template <class F> bool run(F&& handler) { return kx::guarded(modal_, handler); }
    void buildSideBar(QWidget* client);
    void buildHeader(QWidget* client);
    void buildPages(QWidget* client);
    void buildPanels(QWidget* client);
    // The window's part of the entry panels' build: its pointers, anchors and keys.
    void takePanels();
    void buildMenus();
    // Ties the controls to the edges they follow as the window grows (at kDrawnSize every
    // control stands where it was built).
    void anchorControls(QWidget* client);
    void connectModel();
    template <class W, class Make> W* built(W*& slot, Make make);
    void switchLedger(kx::LedgerModel::Page page, const QString& heading);
    // Clicks the visible ledger's button; false on the third page.
    bool pressVisible(QPushButton* expense, QPushButton* income);
    void installHotKeys();
    void showNote(kx::LedgerModel::Page page);
    // Both ledger grids highlight the model's selected row, and nothing while it is 0.
    void showSelectedRows();
    void openModal(QDialog* window);
    void applyOpacity();
    void updateLabels();
    void updateIcons();
    void applyHeadingFont();
    void fitTexts(); // mainwin_look.cpp
    void updateInstanceServer();
    void startStartup();
    void buildReports();                                   // mainwin_reports.cpp
    void restoreIntoNewFolder(const QString& archivePath); // mainwin_backup.cpp
    void restoreOverCurrent(const QString& archivePath);
    void takeStep(bool undo);
    bool takeStepInFile(const kx::RecordStep& step, const kx::StepChange& change, bool undo);
    void takeFileStep(const kx::FileStep& step, bool undo);
    bool leaveShownForStep();
    void refuseStep(const kx::UndoStep& step, bool undo, const QString& reason);
    void updateUndoActions();

    kx::Modal& modal_;
    kx::Clock& clock_;
    kx::Shell& shell_;
    kx::FolderChooser& chooser_;
    kx::LedgerModel model_;
    kx::EntryPanels* panels_ = nullptr;
    kx::ReportsPage* reports_ = nullptr;
    Windows windows_;
    kx::UndoHistory undo_;
    bool windowsAllowed_ = false;

    QString programFolder_;
    QString shortVersion_;
    int shownMonth_ = 0; // the month selector's index of the month loaded
    kx::SingleInstance* server_ = nullptr;
    QString instanceTitle_;

    bool startupOnActivate_ = true;
    bool startupStarted_ = false;
    bool startupFinished_ = false;
    bool restartRequested_ = false;

    // The frame's place and size the last time the window was neither maximised nor minimised.
    QPoint normalAt_;
    QSize normalSize_;

    bool alphaBlend_ = false;
    int alphaBlendValue_ = 255;
    int formColor_;
    int fixColor1_; // StringGrid1's stored value (the settings dialog reads it)
    std::shared_ptr<kx::VersionKeeper> keeper_;
    std::future<void> sessionBackup_; // a backup of the session's end still writing
    THistoryWin* historyWin_ = nullptr;
    bool mergingCopies_ = false;
    // Copies named as not merged, by path, size and time: told once until they change.
    QStringList copiesLeft_;
    std::shared_ptr<kx::Presence> presence_;
    QTimer* presenceTimer_ = nullptr;
};
