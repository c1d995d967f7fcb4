/*
 * Runs the two entry panels, for expenses and for incomes, in which a record is added to the
 * ledger model or changed there. build() makes both on first need; until then the Panel structs
 * hold just the list file and learned names. The button handlers build first and then work inside
 * guarded(): openForAdd and openForEdit set mode_ and fill a panel, and ok() reads that mode to
 * choose the model call. Completion joins the box's saved names with names read from the data
 * folder on a background thread. Keys reach their filters through eventFilter.
 */
#include "app/entrypanels.h"
#include "widgets/artwork.h"
#include "widgets/controls.h"

#include "dialogs/dialogsupport.h"
#include "ledgers/ledgermodel.h"
#include "ledgers/recentnames.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "storage/months.h"
#include "storage/namelist.h"
#include "storage/programfolder.h"
#include "widgets/modal.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QFrame>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringListModel>
#include <QStyle>
#include <QThread>
#include <QTimeEdit>

#include <algorithm>
#include <array>
#include <memory>

namespace kx {

namespace {

const QString kCreating = QStringLiteral(" Создание записи ");
const QString kChanging = QStringLiteral(" Изменение записи ");
const QString kFillRequired =
    QStringLiteral("Для добавления новой записи необходимо заполнить все обязательные поля");
const QString kEnterNewUser = QStringLiteral("Необходимо ввести имя нового пользователя!");
const QString kClosePanel =
    QStringLiteral("Необходимо закрыть окно создания/редактирования записей!");

// Asking for a panel that is already open therefore closes it. isHidden() is the panel's own flag
// and, unlike isVisible(), does not depend on the main window being shown.
void toggle(QWidget* panel) {
    if (panel->isHidden()) {
        panel->show();
        panel->raise();
    } else {
        panel->hide();
    }
}

bool isEnter(const QKeyEvent* e) {
    return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}

// A character the user typed, as the key filters see it: none for keys that type nothing
// (arrows, Delete) and for control characters (Ctrl shortcuts such as paste), which pass.
bool typedChar(const QKeyEvent* e, QChar& c) {
    const QString text = e->text();
    // Exactly one UTF-16 unit counts. Backspace gives 0x08 and Ctrl+V gives 0x16, both below 0x20,
    // and Delete may give 0x7F, so the filters let them through, while "5" is handed on to be
    // judged.
    if (text.size() != 1 || text.at(0).unicode() < 0x20 || text.at(0).unicode() == 0x7F)
        return false;
    c = text.at(0);
    return true;
}

QStringList boxEntries(const QComboBox* box) {
    QStringList out;
    out.reserve(box->count());
    for (int i = 0; i < box->count(); ++i)
        out.append(box->itemText(i));
    return out;
}

// Changes a box's list without touching what is typed in it: a box that gets its first item
// would otherwise take that item as its text.
template <class F> void keepingText(QComboBox* box, F change) {
    // Taken before the change, because clear() also empties the line of an editable box.
    const QString text = box->currentText();
    change();
    // Unselects whatever item the change left current. This empties the line too, so the text can
    // be put back only afterwards.
    box->setCurrentIndex(-1);
    box->setEditText(text);
}

// ---- EntryPanels

} // namespace

EntryPanels::EntryPanels(QWidget* mainClientArea, LedgerModel& model, Modal& modal, Clock& clock,
                         std::function<QString()> programFolder, QObject* parent)
    : QObject(parent), model_(model), modal_(modal), clock_(clock),
      programFolder_(std::move(programFolder)), area_(mainClientArea) {
    // The list files are set here, before any widget exists, and build() carries them over into
    // the finished panels.
    expense_.listFile = kChargesList;
    income_.listFile = kIncomesList;
    currency_ = model_.currency();
    // The signal comes for each loaded month, but names are gathered anew only when the data
    // folder is not the one last learned from.
    connect(&model_, &LedgerModel::monthLoaded, this, [this] {
        if (model_.dataFolder() != learnedFolder_)
            learnNames(model_.dataFolder());
    });
}

void EntryPanels::build() {
    // The expense frame stands for both panels: they are made together, and the other methods test
    // it in the same way. A second call returns here, so callers need not check first.
    if (expense_.frame)
        return;
    // Both panels are hidden until a record is added or changed: the first frame of the
    // window needs neither, so they are built once it is on the screen, or when first asked.
    Panel e = buildPanel(area_, LedgerKind::Expenses);
    Panel i = buildPanel(area_, LedgerKind::Incomes);
    // The new panels know nothing of what was gathered before the build. The list file and the
    // learned names are copied into them first, since the assignment of the whole struct would
    // otherwise wipe both.
    for (auto [to, from] : {std::pair{&expense_, &e}, std::pair{&income_, &i}}) {
        from->listFile = to->listFile;
        from->recent = to->recent;
        *to = *from;
    }
    for (Panel* p : {&expense_, &income_}) {
        p->known = new QStringListModel(this);
        p->completer = new QCompleter(p->known, this);
        p->completer->setCaseSensitivity(Qt::CaseInsensitive);
        p->completer->setFilterMode(Qt::MatchStartsWith);
        p->completer->setCompletionMode(QCompleter::PopupCompletion);
        // With this setting the completer searches by bisection, so the strings given to the model
        // must be sorted without regard to case, or matches would be missed.
        p->completer->setModelSorting(QCompleter::CaseInsensitivelySortedModel);
        p->name->setCompleter(p->completer);
        updateCompleter(*p);
    }
    // Both calls return early while there is no frame, so whatever was asked of them before the
    // build reaches the widgets here. The signal goes out last, when the panels are complete.
    setCurrencyText(currency_);
    Data();
    emit built();
}

EntryPanels::~EntryPanels() {
    // The worker uses its own copies and not this object, but it is waited for, so that no folder
    // is still being read once the panels are gone.
    if (learning_)
        learning_->wait();
}

void EntryPanels::learnNames(const QString& dataFolder) {
    // Set before the thread starts: the finished handler compares its own folder with this one and
    // drops a result that a later call has overtaken.
    learnedFolder_ = dataFolder;
    if (learning_)
        learning_->wait(); // its folder is no longer the one wanted; short, a few small files
    // Carries the names between the threads without a lock: the worker writes the pair, and this
    // side reads it only after finished, when the writing is over. Shared ownership keeps it alive
    // for both lambdas.
    auto found = std::make_shared<std::pair<QStringList, QStringList>>();
    QThread* thread = QThread::create([found, dataFolder] {
        found->first = recentNames(dataFolder, LedgerKind::Expenses);
        found->second = recentNames(dataFolder, LedgerKind::Incomes);
    });
    learning_ = thread;
    // With this as the context the handler runs in the panels' own thread, where it may touch
    // widgets, and it is not run once the panels are destroyed.
    connect(thread, &QThread::finished, this, [this, found, dataFolder] {
        if (dataFolder != learnedFolder_)
            return;
        // Merged and not replaced, as newNameStep may have added typed names while the thread was
        // reading.
        expense_.recent = mergedNames(expense_.recent, found->first);
        income_.recent = mergedNames(income_.recent, found->second);
        // Before the build there is no box to read; the names wait in recent and build() puts them
        // into the completers.
        if (expense_.frame) {
            updateCompleter(expense_);
            updateCompleter(income_);
        }
        emit namesLearned();
    });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start(QThread::LowPriority);
}

QCompleter* EntryPanels::nameCompleter(LedgerModel::Page page) {
    // The completers are made in build(), so asking for one forces it. A page that is neither
    // expenses nor incomes gives null.
    build();
    return page == LedgerModel::ExpensePage  ? expense_.completer
           : page == LedgerModel::IncomePage ? income_.completer
                                             : nullptr;
}

void EntryPanels::updateCompleter(Panel& p) {
    // The model holds its own copy of the list, so this has to run again after each change to the
    // box's entries or to recent.
    p.known->setStringList(mergedNames(boxEntries(p.name), p.recent));
}

// ---- shared pieces

QString EntryPanels::listPath(const QString& fileName) const {
    return ProgramFolder(programFolder_()).file(fileName);
}

void EntryPanels::loadBox(QComboBox* box, const QString& fileName) {
    const QStringList entries = LoadNameList(listPath(fileName)); // may throw: box unchanged
    keepingText(box, [&] {
        box->clear();
        box->addItems(entries);
    });
}

void EntryPanels::Data() {
    if (!expense_.frame)
        return; // the build sets the counters
    // A negative index means no known month; the counters then keep the maximum they had.
    const int month = monthIndex(model_.monthText());
    if (month >= 0) {
        const int days = monthTable()[static_cast<size_t>(month)].days;
        expense_.counter->setMaximum(days);
        income_.counter->setMaximum(days);
    }
    // Set after the maximum and limited by it: the 31st in April shows 30.
    const int today = clock_.today().day();
    expense_.counter->setPosition(today);
    income_.counter->setPosition(today);
}

void EntryPanels::setCurrencyText(const QString& currency) {
    // Stored even when there are no labels yet, since build() passes it back to this method.
    currency_ = currency;
    if (!expense_.frame)
        return;
    for (QLabel* label : {expense_.currency, income_.currency}) {
        label->setText(currency);
        label->adjustSize();
    }
}

void EntryPanels::refreshUserBoxes() {
    build();
    // Read once for both boxes and before either is changed: if the load throws, both keep their
    // old lists.
    const QStringList entries = LoadNameList(listPath(kUsersList));
    for (QComboBox* box : {expense_.person, income_.person})
        keepingText(box, [&] {
            box->clear();
            box->addItems(entries);
        });
}

void EntryPanels::refreshChargesBox() {
    build();
    loadBox(expense_.name, kChargesList);
    updateCompleter(expense_);
}

void EntryPanels::refreshIncomesBox() {
    build();
    loadBox(income_.name, kIncomesList);
    updateCompleter(income_);
}

bool EntryPanels::expensePanelShown() const {
    // A panel not yet built counts as not shown, and asking does not build it.
    return expense_.frame && !expense_.frame->isHidden();
}

bool EntryPanels::incomePanelShown() const {
    return income_.frame && !income_.frame->isHidden();
}

void EntryPanels::hideExpensePanel() {
    if (expense_.frame)
        expense_.frame->hide();
}

void EntryPanels::hideIncomePanel() {
    if (income_.frame)
        income_.frame->hide();
}

bool EntryPanels::refuseRowCommand(LedgerModel::Page page) {
    // Just the panel of the page in question matters; the other page's open panel does not stop
    // the command.
    const bool open = (page == LedgerModel::ExpensePage && expensePanelShown()) ||
                      (page == LedgerModel::IncomePage && incomePanelShown());
    // An edit holds the row number taken when its panel opened, so moving or deleting rows
    // meanwhile could send OK to another record. Adding holds no row and blocks nothing. True
    // tells the caller to drop the command.
    if (!open || mode_ != Mode::Edit)
        return false;
    modal_.showMessage(kClosePanel);
    return true;
}

QTime EntryPanels::readTimeCell(const QString& text) {
    static const QRegularExpression re(
        QStringLiteral("^\\s*(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?\\s*$"));
    const QRegularExpressionMatch m = re.match(text);
    if (m.hasMatch()) {
        const int h = m.captured(1).toInt();
        const int min = m.captured(2).toInt();
        const int sec = m.hasCaptured(3) ? m.captured(3).toInt() : 0;
        // Seconds are checked but dropped: "9:05:30" gives 09:05. "24:00" and "9:75" fit the
        // pattern but fail here, and fall through to the same error as "abc".
        if (h < 24 && min < 60 && sec < 60)
            return QTime(h, min);
    }
    throw Error(QStringLiteral("'%1' is not a valid time").arg(text));
}

void EntryPanels::clickVisibleOk() {
    // Goes by the page in view and not by the widget that had the key; on a page without a panel
    // nothing is pressed.
    if (model_.page() == LedgerModel::ExpensePage)
        expense_.ok->click();
    else if (model_.page() == LedgerModel::IncomePage)
        income_.ok->click();
}

void EntryPanels::saveUsers(QComboBox* box) {
    SaveNameList(listPath(kUsersList), boxEntries(box));
}

// As the new-user question: a name the list lacks is offered for it, and the completion
// knows it from now on either way.
void EntryPanels::newNameStep(Panel& p) {
    const QString name = LedgerModel::trimmed(p.name->currentText());
    if (name.isEmpty())
        return;
    p.recent = mergedNames(p.recent, {name});
    // Both panels share this code, and the address tells which one is meant.
    const bool expenses = &p == &expense_;
    if (!boxEntries(p.name).contains(name, Qt::CaseSensitive) &&
        modal_.askYesNo(expenses ? QStringLiteral("Новый расход. Сохранить название в списке?")
                                 : QStringLiteral("Новый доход. Сохранить название в списке?"),
                        expenses ? QStringLiteral("Новый расход")
                                 : QStringLiteral("Новый доход"))) {
        // The file is rewritten from the box's entries, so the name must be in the box before the
        // save.
        keepingText(p.name, [&] { p.name->addItem(name); });
        SaveNameList(listPath(p.listFile), boxEntries(p.name));
    }
    updateCompleter(p);
}

void EntryPanels::newUserStep(QComboBox* box) {
    const QString typed = box->currentText();
    const QString name = LedgerModel::trimmed(typed);
    if (name.isEmpty()) {
        modal_.showMessage(kEnterNewUser);
        return;
    }
    if (!boxEntries(box).contains(typed, Qt::CaseSensitive) &&
        modal_.askYesNo(QStringLiteral("Новый пользователь. Сохранить имя в списке?"),
                        QStringLiteral("Новый пользователь")))
        keepingText(box, [&] { box->addItem(name); });
    // Runs after either answer; a refusal writes back the entries the box already had.
    saveUsers(box);
}

// ---- handlers

void EntryPanels::BitBtn1Click() {
    // Comes first in each of these handlers, because before it the panels have no widgets for the
    // code below to work on.
    build();
    guarded(modal_, [this] { openForAdd(expense_); });
}

void EntryPanels::BitBtn3Click() {
    build();
    guarded(modal_, [this] { openForEdit(expense_); });
}

void EntryPanels::BitBtn4Click() {
    build();
    guarded(modal_, [this] { ok(expense_); });
}

void EntryPanels::BitBtn5Click() {
    build();
    guarded(modal_, [this] { expense_.frame->hide(); });
}

void EntryPanels::BitBtn7Click() {
    build();
    guarded(modal_, [this] { addUser(); });
}

void EntryPanels::BitBtn8Click() {
    build();
    guarded(modal_, [this] { openForAdd(income_); });
}

void EntryPanels::BitBtn9Click() {
    build();
    guarded(modal_, [this] { openForEdit(income_); });
}

void EntryPanels::BitBtn14Click() {
    build();
    guarded(modal_, [this] { ok(income_); });
}

void EntryPanels::BitBtn13Click() {
    build();
    guarded(modal_, [this] { income_.frame->hide(); });
}

void EntryPanels::openForAdd(Panel& p) {
    // Renews the maximum as well as the day, as another month may have been opened since. It moves
    // the counters of both panels.
    Data();
    mode_ = Mode::Add;
    p.several->setEnabled(true);
    p.group->setTitle(kCreating);
    // If a list cannot be loaded, the throw leaves the panel as visible or hidden as it was,
    // because toggle() comes last.
    loadBox(p.name, p.listFile);
    updateCompleter(p);
    loadBox(p.person, kUsersList);
    if (p.time)
        p.time->setTime(clock_.timeOfDay());
    // Loading the lists keeps the typed text, here that of the previous record, so the lines are
    // emptied only after it.
    p.name->setEditText(QString());
    p.person->setEditText(QString());
    p.amount->clear();
    p.note->clear();
    if (p.quantity)
        p.quantity->setText(QStringLiteral("1"));
    toggle(p.frame);
}

void EntryPanels::openForEdit(Panel& p) {
    const bool expenses = &p == &expense_;
    const LedgerModel::RecordToEdit edit =
        model_.recordToEdit(expenses ? LedgerModel::ExpensePage : LedgerModel::IncomePage);
    // Without a record to edit, the model's answer is shown, and the mode and the panel stay as
    // they were.
    if (!edit.outcome.done()) {
        modal_.show(edit.outcome);
        return;
    }
    // ok() later writes to the row kept here; each panel has its own.
    mode_ = Mode::Edit;
    (expenses ? editedExpense_ : editedIncome_) = edit.row;
    // ok() heeds this box only when adding, so it is greyed out during an edit.
    p.several->setEnabled(false);
    p.group->setTitle(kChanging);
    loadBox(p.name, p.listFile);
    updateCompleter(p);
    loadBox(p.person, kUsersList);
    // Comes before the filling: with "abc" in the time cell the panel is open, the fields up to
    // the day are filled, and the time and the note keep what they held.
    toggle(p.frame);
    // In the order of the columns: a time cell that is no time stops the filling there.
    if (expenses) {
        const ExpenseRecord& r = edit.expense;
        p.name->setEditText(r.purchase);
        p.quantity->setText(r.quantity);
        p.amount->setText(r.price);
        p.person->setEditText(r.buyer);
        p.day->setText(r.day);
        p.time->setTime(readTimeCell(r.time));
        p.note->setText(r.note);
    } else {
        const IncomeRecord& r = edit.income;
        p.name->setEditText(r.name);
        p.person->setEditText(r.recipient);
        p.amount->setText(r.amount);
        p.day->setText(r.day);
        p.note->setText(r.note);
    }
}

void EntryPanels::ok(Panel& p) {
    const bool expenses = &p == &expense_;
    // Incomes have no time field; their branch below never reads this empty value.
    const QTime time = p.time ? p.time->time() : QTime();
    // Blanks count as text, except in the name.
    const bool filled = !p.amount->text().isEmpty() && !p.person->currentText().isEmpty() &&
                        (!p.quantity || !p.quantity->text().isEmpty()) &&
                        !LedgerModel::trimmed(p.name->currentText()).isEmpty();
    if (!filled) {
        modal_.showMessage(kFillRequired);
    } else {
        const bool adding = mode_ == Mode::Add;
        // The panel closes before the model is called, unless several records are being added in a
        // row. Hiding keeps the contents of the fields, which are read just below.
        if (!adding || !p.several->isChecked())
            p.frame->hide();
        // Given to the model only with a new record. An edit passes no such step, so a user or
        // name changed there is not offered for the lists.
        const auto userStep = [this, &p] {
            newUserStep(p.person);
            newNameStep(p);
        };
        if (expenses) {
            // Filled by position, so the order must follow the members of the struct. Of the time,
            // only hour and minute are passed on.
            const ExpenseFields f{p.name->currentText(),   p.quantity->text(), p.amount->text(),
                                  p.person->currentText(), p.day->text(),      time.hour(),
                                  time.minute(),           p.note->text()};
            if (adding)
                model_.addExpense(f, userStep);
            else
                model_.editExpense(editedExpense_, f);
        } else {
            const IncomeFields f{p.name->currentText(), p.person->currentText(), p.amount->text(),
                                 p.day->text(), p.note->text()};
            if (adding)
                model_.addIncome(f, userStep);
            else
                model_.editIncome(editedIncome_, f);
        }
    }
    // Reached after a refusal for empty fields too, but not when a model call throws.
    model_.entryDone();
}

void EntryPanels::addUser() {
    QComboBox* box = model_.page() == LedgerModel::ExpensePage  ? expense_.person
                     : model_.page() == LedgerModel::IncomePage ? income_.person
                                                                : nullptr;
    if (!box)
        return;
    const QString typed = box->currentText();
    const QString name = LedgerModel::trimmed(typed);
    if (name.isEmpty()) {
        modal_.showMessage(kEnterNewUser);
        return;
    }
    // A name already in the list is passed over without a message and without writing the file.
    if (boxEntries(box).contains(typed, Qt::CaseSensitive))
        return;
    // No question here, unlike in newUserStep: the name is added at once.
    keepingText(box, [&] { box->addItem(name); });
    saveUsers(box);
}

// ---- key filters

bool EntryPanels::Edit3KeyPress(QKeyEvent* e) {
    // True means the key is used up and the field never sees it. Enter is the panel's OK; a typed
    // letter is swallowed by the last line.
    if (isEnter(e)) {
        clickVisibleOk();
        return true;
    }
    QChar c;
    if (!typedChar(e, c))
        return false; // Backspace, navigation, shortcuts
    // A dot passes: the field's validator makes it the decimal comma.
    return !((c >= u'0' && c <= u'9') || c == u',' || c == u'.');
}

bool EntryPanels::Edit7KeyPress(QKeyEvent* e) {
    if (isEnter(e)) {
        // The quantity filter serves the expense panel alone, so its OK is pressed without asking
        // which page is in view.
        expense_.ok->click();
        return true;
    }
    QChar c;
    if (!typedChar(e, c))
        return false;
    // The comma is refused here, so typing "1,5" leaves "15".
    return !(c >= u'0' && c <= u'9');
}

bool EntryPanels::ComboBox4KeyPress(QKeyEvent* e) {
    if (!isEnter(e))
        return false;
    clickVisibleOk();
    return true;
}

// Tab and Shift+Tab go round the open panel's own controls: the buttons under it are out of
// reach until it closes.
bool EntryPanels::focusAround(QWidget* from, bool forward) {
    const Panel* owner = nullptr;
    for (const Panel* p : {&expense_, &income_})
        if (p->frame->isAncestorOf(from))
            owner = p;
    // The widget lies in neither panel, so Qt moves the focus in its usual way.
    if (!owner)
        return false;
    QWidget* next = from;
    // The focus chain is a ring through the whole window: widgets outside the frame are stepped
    // over, and the walk ends at the latest when it is back at its start.
    do {
        next = forward ? next->nextInFocusChain() : next->previousInFocusChain();
        // A widget with a focus proxy is skipped, because setFocus() on it would go to the proxy
        // instead.
        if (owner->frame->isAncestorOf(next) && next->isVisibleTo(owner->frame) &&
            next->isEnabled() && (next->focusPolicy() & Qt::TabFocus) && !next->focusProxy()) {
            next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    } while (next != from);
    // Nothing in the panel can take the focus; the key is used up all the same, so that the focus
    // does not slip out.
    return true;
}

bool EntryPanels::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto* e = static_cast<QKeyEvent*>(event);
    // The cast is unchecked, so this filter may be installed on widgets only.
    auto* widget = static_cast<QWidget*>(watched);
    // Qt reports Shift+Tab as Backtab, but Tab with the Shift modifier counts as backward too.
    // With Ctrl or Alt held the key is left alone.
    if ((e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) &&
        !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return focusAround(widget,
                           e->key() == Qt::Key_Tab && !(e->modifiers() & Qt::ShiftModifier));
    // The "several" boxes are kept out of the button rule, since click() would flip them; Enter on
    // one of them goes on to the end of this method.
    if (isEnter(e)) {
        // A focused button does what its click does; the day and the time are the panel's OK.
        if (auto* button = qobject_cast<QAbstractButton*>(widget);
            button && button != expense_.several && button != income_.several) {
            button->click();
            return true;
        }
        for (Panel* p : {&expense_, &income_})
            if (watched == p->day || (p->time && watched == p->time)) {
                p->ok->click();
                return true;
            }
    }
    if (watched == expense_.amount || watched == income_.amount)
        return Edit3KeyPress(e);
    if (watched == expense_.quantity)
        return Edit7KeyPress(e);
    // These fields take any character; of their keys only Enter is caught, as the panel's OK.
    if (watched == expense_.name || watched == expense_.person || watched == expense_.note ||
        watched == income_.name || watched == income_.person || watched == income_.note)
        return ComboBox4KeyPress(e);
    return QObject::eventFilter(watched, event);
}

} // namespace kx
