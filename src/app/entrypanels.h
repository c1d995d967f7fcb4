#pragma once

#include "ledgers/ledgermodel.h"
#include "widgets/daycounter.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QCompleter;
class QFrame;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QStringListModel;
class QThread;
class QTimeEdit;

namespace kx {

class Clock;
class Modal;

// The expense entry panel Panel1 and the income entry panel Panel4 of the main window: their
// controls, the add and edit openings, OK, cancel, the add-user command and the key filters.
// Both panels are children of the main window's client area and lie over its page area.
//
// Every handler below guards itself (kx::guarded), so buttons connect to them directly. The
// refresh methods throw kx::Error: their callers (the list editors' OK) run guarded.
class EntryPanels : public QObject {
    Q_OBJECT
public:
    // One value shared by both panels: the last opening of either decides.
    enum class Mode { Add, Edit };

    EntryPanels(QWidget* mainClientArea, LedgerModel& model, Modal& modal, Clock& clock,
                std::function<QString()> programFolder, QObject* parent = nullptr);
    // Waits for a names read still running.
    ~EntryPanels() override;

    // Builds both panels (once); built() tells the window. Until then they are hidden and
    // nothing is asked of them.
    void build();
    bool isBuilt() const { return expense_.frame != nullptr; }
    QFrame* panel1() {
        build();
        return expense_.frame;
    }
    QFrame* panel4() {
        build();
        return income_.frame;
    }

    // Expense panel.
    void BitBtn1Click(); // opening for adding
    void BitBtn3Click(); // opening for editing
    void BitBtn4Click(); // OK
    void BitBtn5Click(); // cancel
    // Add-user command: on ComboBox3 on the expense page, on ComboBox5 on the income page.
    // BitBtn12 of the income panel clicks it too.
    void BitBtn7Click();
    // Income panel.
    void BitBtn8Click();  // opening for adding
    void BitBtn9Click();  // opening for editing
    void BitBtn14Click(); // OK
    void BitBtn13Click(); // cancel

    // Key filters, run from the event filter; true when the key was swallowed or used.
    bool Edit3KeyPress(QKeyEvent* event);     // Edit3, Edit1
    bool Edit7KeyPress(QKeyEvent* event);     // Edit7
    bool ComboBox4KeyPress(QKeyEvent* event); // name, person and note fields of both panels

    // The day range: both counters' maximum from the month selector's text, position today.
    // It cannot fail, so it needs no guard.
    void Data();
    // Label5 and Label20, beside the price and amount fields.
    void setCurrencyText(const QString& currency);

    // Reload boxes from their list files (after a list editor's OK); typed texts stay.
    void refreshUserBoxes();  // ComboBox3, ComboBox5 from users.kpx
    void refreshChargesBox(); // ComboBox1 from list_charges.kpx
    void refreshIncomesBox(); // ComboBox4 from list_incomes.kpx

    // For the panel check.
    bool expensePanelShown() const;
    bool incomePanelShown() const;
    void hideExpensePanel();
    void hideIncomePanel();

    // Delete and move commands of a ledger are refused while its panel is open for editing,
    // so that OK rewrites the record that was loaded: true after the message.
    bool refuseRowCommand(kx::LedgerModel::Page page);

    // The name boxes complete what is typed, by its start and without regard to case, from
    // their list and from the names of the data folder's month files. Those are read on a
    // thread of their own, started here (a month load starts it for a new data folder), so
    // nothing waits for them; namesLearned() comes when they are in.
    void learnNames(const QString& dataFolder);
    QCompleter* nameCompleter(LedgerModel::Page page);

    Mode entryMode() const { return mode_; }
    int editedExpenseRow() const { return editedExpense_; }
    int editedIncomeRow() const { return editedIncome_; }

    // A time cell: hours, colon, minutes (seconds allowed and dropped); throws
    // "'<text>' is not a valid time".
    static QTime readTimeCell(const QString& text);

signals:
    void namesLearned();
    void built();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Panel;
    void openForAdd(Panel& panel);
    void openForEdit(Panel& panel);
    void ok(Panel& panel);
    void addUser();
    // The new-user step of an added record, on the buyer or recipient box.
    void newUserStep(QComboBox* box);
    // The same offer for the name of an added record, for its names list.
    void newNameStep(Panel& panel);
    void updateCompleter(Panel& panel);
    void saveUsers(QComboBox* box);
    // The OK button of the visible page's panel.
    void clickVisibleOk();
    // Moves the focus to the next (or previous) control of the panel `from` lies in; false
    // when it lies in none.
    bool focusAround(QWidget* from, bool forward);

    QString listPath(const QString& fileName) const;
    void loadBox(QComboBox* box, const QString& fileName);

    LedgerModel& model_;
    Modal& modal_;
    Clock& clock_;
    std::function<QString()> programFolder_;

    Mode mode_ = Mode::Add;
    int editedExpense_ = 0;
    int editedIncome_ = 0;

    // Panel1 and Panel4: one form, the expense panel's with a quantity and a time.
    struct Panel {
        QFrame* frame = nullptr;
        QGroupBox* group = nullptr;
        QComboBox* name = nullptr;   // purchase, income name
        QComboBox* person = nullptr; // buyer, recipient
        QPushButton* addUser = nullptr;
        QLineEdit* amount = nullptr; // price, amount
        QLabel* currency = nullptr;
        QLineEdit* quantity = nullptr; // expenses only
        QLineEdit* note = nullptr;
        QLineEdit* day = nullptr;
        DayCounter* counter = nullptr;
        QTimeEdit* time = nullptr; // expenses only
        QCheckBox* several = nullptr;
        QPushButton* cancel = nullptr;
        QPushButton* ok = nullptr;
        QCompleter* completer = nullptr;
        QStringListModel* known = nullptr; // what the completer offers
        QStringList recent;                // names of the month files and of records added
        QString listFile;
    };
    Panel buildPanel(QWidget* area, LedgerKind kind);

    Panel expense_;
    Panel income_;
    QString learnedFolder_;
    QPointer<QThread> learning_;
    QWidget* area_;
    QString currency_;
};

} // namespace kx
