/*
 * Deletes the list files and month ledgers the user ticks, after a single question. The
 * constructor builds the boxes and buttons, and showEvent() resets them at each opening.
 * Button1Click() calls removalText(), which words the question and collects the paths in the same
 * pass, so the files named are the files removed. keptInHistory() decides whether the texts
 * promise a way back or warn of a final loss. At the end the dialog closes and emits dataDeleted.
 */
#include "dialogs/delmen.h"

#include "dialogs/dialogsupport.h"
#include "ledgers/ledgermodel.h"
#include "ledgers/ledgerview.h"
#include "ledgers/monthrecords.h"
#include "platform/atomicfile.h"
#include "platform/error.h"
#include "storage/history.h"
#include "storage/months.h"
#include "storage/namelist.h"
#include "widgets/artwork.h"
#include "widgets/controls.h"
#include "widgets/modal.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>

#include <map>

namespace {

using kx::named;

// One month group: two columns of six, then a thin line and the two small buttons.
QGroupBox* monthGroup(const QString& title, const QString& name, std::array<QCheckBox*, 12>& boxes,
                      int (*number)(int), QPushButton*& selectAll, const QString& selectName,
                      QPushButton*& clearAll, const QString& clearName, QWidget* parent) {
    // Fills the caller's boxes, selectAll and clearAll. Boxes are stored by month from index 0,
    // while number() supplies the figure in each object name, so code must find a month by its
    // index and not by the name.
    auto* group = named(new QGroupBox(title, parent), name);
    auto* grid = new QGridLayout(group);
    grid->setContentsMargins(4, 2, 4, 4);
    grid->setHorizontalSpacing(2);
    grid->setVerticalSpacing(0);
    const auto& months = kx::monthTable();
    for (int m = 0; m < 12; ++m) {
        auto* box = named(new QCheckBox(months[static_cast<size_t>(m)].name, group),
                          QStringLiteral("CheckBox%1").arg(number(m)));
        boxes[static_cast<size_t>(m)] = box;
        // Runs down the first column and then the second: index 7 lands in row 1, column 1.
        grid->addWidget(box, m % 6, m / 6);
    }
    auto* line = new QFrame(group);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    // Rows 0 to 5 hold the months, so the line takes row 6 across both columns and the buttons row
    // 7.
    grid->addWidget(line, 6, 0, 1, 2);
    selectAll = kx::pushButton(group, selectName, QStringLiteral("выбрать все"));
    clearAll = kx::pushButton(group, clearName, QStringLiteral("снять все"));
    for (QPushButton* b : {selectAll, clearAll}) {
        QFont f = b->font();
        f.setPointSizeF(f.pointSizeF() * 0.85);
        b->setFont(f);
    }
    grid->addWidget(selectAll, 7, 0);
    grid->addWidget(clearAll, 7, 1);
    return group;
}

void tickAll(const std::array<QCheckBox*, 12>& boxes, bool on) {
    for (QCheckBox* b : boxes)
        b->setChecked(on);
}

// Picks the Russian plural. The last two digits are tested first because 11 to 14 break the rule
// of the last digit: 21 gives "запись", 22 "записи", but 12 and 112 give "записей".
QString recordsText(int n) {
    const int tens = n % 100;
    const int ones = n % 10;
    const char* word = (tens >= 11 && tens <= 14) ? "записей"
                       : ones == 1                ? "запись"
                       : (ones >= 2 && ones <= 4) ? "записи"
                                                  : "записей";
    return QString::number(n) + u' ' + QString::fromUtf8(word);
}

// One ledger's ticked months that have a file, by year: "март, апрель 2026 (12 записей)".
QString monthsText(const QString& dataDir, kx::LedgerKind kind,
                   const std::array<QCheckBox*, 12>& boxes, QStringList& paths) {
    struct Year {
        QStringList months;
        int records = 0;
    };
    // The map keeps the years in ascending order, and the loop below adds the months of a year in
    // calendar order. December of 2025 with January and March of 2026 reads as "декабрь 2025
    // (...), январь, март 2026 (...)".
    std::map<int, Year> years;
    const auto& table = kx::monthTable();
    for (int m = 1; m <= 12; ++m) {
        if (!boxes[static_cast<size_t>(m - 1)]->isChecked())
            continue;
        const QString path = kx::monthLedgerPath(dataDir, m, kind);
        // A ticked month without a file adds neither a path nor any text.
        if (!QFileInfo(path).isFile())
            continue;
        // Added before the file is read, so a damaged or unreadable ledger can still be deleted.
        paths << path;
        Year& y = years[kx::viewedYear(path, m)];
        QString name = table[static_cast<size_t>(m - 1)].name.toLower();
        try {
            const kx::MonthLedger l = kx::readMonthLedger(dataDir, m, kind);
            // A damaged file is marked, and the records that were read from it still count.
            if (l.status == kx::LedgerRead::BadFormat)
                name += QStringLiteral(" (файл повреждён)");
            y.records += static_cast<int>(l.expenses.size() + l.incomes.size());
        } catch (const kx::Error&) {
            // Caught for each file, so one that cannot be read adds a remark and no records while
            // the other months are still listed.
            name += QStringLiteral(" (файл не читается)");
        }
        y.months << name;
    }
    QStringList parts;
    for (const auto& [year, y] : years)
        parts << y.months.join(QStringLiteral(", ")) + u' ' + QString::number(year) +
                     QStringLiteral(" (") + recordsText(y.records) + u')';
    return parts.join(QStringLiteral(", "));
}

} // namespace

// The window is reused between openings, so state that must start fresh belongs in showEvent(),
// not here.
Tdelmenager::Tdelmenager(kx::LedgerModel& model, const kx::Services& services, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      model_(model), services_(services) {
    setObjectName(QStringLiteral("Tdelmenager"));
    setWindowTitle(QStringLiteral("Удаление данных"));
    setFixedSize(378, 313);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(6, 6, 6, 6);
    root->setSpacing(4);

    auto* top = new QHBoxLayout;
    auto* image1 =
        kx::pictureLabel(this, QStringLiteral("Image1"),
                         kx::art::buttonIcon(kx::art::ButtonGlyph::Erase)
                             .pixmap(16, 16)
                             .scaled(40, 40, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    image1->setAlignment(Qt::AlignCenter);
    top->addWidget(image1);

    auto* lists = named(new QGroupBox(QStringLiteral(" Списки "), this), "GroupBox1");
    auto* listLayout = new QHBoxLayout(lists);
    listLayout->setContentsMargins(4, 2, 4, 4);
    listLayout->setSpacing(4);
    CheckBox1 = named(new QCheckBox(QStringLiteral("Пользователи"), lists), "CheckBox1");
    CheckBox2 = named(new QCheckBox(QStringLiteral("Доходы"), lists), "CheckBox2");
    CheckBox3 = named(new QCheckBox(QStringLiteral("Расходы"), lists), "CheckBox3");
    listLayout->addWidget(CheckBox1);
    listLayout->addWidget(CheckBox2);
    listLayout->addWidget(CheckBox3);
    top->addWidget(lists, 1);
    root->addLayout(top);

    auto* months = new QHBoxLayout;
    months->setSpacing(4);
    // monthGroup() sets the button members by reference. The numbers do not run alike in the two
    // groups: Button5 selects and Button4 clears the expenses, while Button2 selects and Button3
    // clears the incomes.
    months->addWidget(monthGroup(QStringLiteral(" Расходы "), QStringLiteral("GroupBox2"),
                                 expenseMonths, &Tdelmenager::expenseBoxNumber, Button5,
                                 QStringLiteral("Button5"), Button4, QStringLiteral("Button4"),
                                 this));
    months->addWidget(monthGroup(QStringLiteral(" Доходы "), QStringLiteral("GroupBox3"),
                                 incomeMonths, &Tdelmenager::incomeBoxNumber, Button2,
                                 QStringLiteral("Button2"), Button3, QStringLiteral("Button3"),
                                 this));
    root->addLayout(months, 1);

    auto* bottom = new QHBoxLayout;
    Label1 = named(new QLabel(QStringLiteral("Данные удаляются безвозвратно!"), this), "Label1");
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Button1 = kx::pushButton(this, QStringLiteral("Button1"), QStringLiteral("Удалить"));
    bottom->addWidget(Label1, 1);
    bottom->addWidget(Button1);
    root->addLayout(bottom);

    // These connections must come after both monthGroup() calls, which create the four buttons.
    connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

void Tdelmenager::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only a show made by the program resets the dialog; restoring a minimised window keeps the
    // user's ticks.
    if (!event->spontaneous()) {
        kx::centreOver(this, services_.mainWindow);
        // Ticks left from the last time would delete at one click what was meant then.
        for (QCheckBox* b : findChildren<QCheckBox*>())
            b->setChecked(false);
        // One month's path stands for the whole data folder here. removalText() asks again with
        // the files really chosen.
        const QString anyMonth =
            kx::monthLedgerPath(model_.dataFolder(), 1, kx::LedgerKind::Expenses);
        Label1->setText(keptInHistory({anyMonth})
                            ? QStringLiteral("Удалённое вернёт «История...»")
                            : QStringLiteral("Данные удаляются безвозвратно!"));
    }
}

// Returns the question and fills paths with the files it names: lists first, then expenses, then
// incomes. When nothing ticked has a file, both come back empty.
QString Tdelmenager::removalText(QStringList& paths) const {
    paths.clear();
    QStringList parts;
    // The entries must stay in the same order as listNames, since one index serves both arrays.
    const std::pair<QCheckBox*, const QString*> lists[] = {{CheckBox1, &kx::kUsersList},
                                                           {CheckBox2, &kx::kIncomesList},
                                                           {CheckBox3, &kx::kChargesList}};
    const QString listNames[] = {QStringLiteral("список пользователей"),
                                 QStringLiteral("список доходов"),
                                 QStringLiteral("список расходов")};
    for (size_t i = 0; i < 3; ++i) {
        // The lists lie in the program's folder, while the month ledgers below are looked up in
        // the model's data folder.
        const QString path = services_.paths.file(*lists[i].second);
        if (lists[i].first->isChecked() && QFileInfo(path).isFile()) {
            paths << path;
            parts << listNames[i];
        }
    }
    const QString dataDir = model_.dataFolder();
    // Appends the paths of the ledgers to those of the lists.
    const QString expenses = monthsText(dataDir, kx::LedgerKind::Expenses, expenseMonths, paths);
    if (!expenses.isEmpty())
        parts << QStringLiteral("расходы за ") + expenses;
    const QString incomes = monthsText(dataDir, kx::LedgerKind::Incomes, incomeMonths, paths);
    if (!incomes.isEmpty())
        parts << QStringLiteral("доходы за ") + incomes;
    if (parts.isEmpty())
        return {};
    const QString what = QStringLiteral("Будут удалены: ") + parts.join(QStringLiteral("; "));
    // A single file without a place in the history is enough for the stronger warning about the
    // whole removal.
    if (!keptInHistory(paths))
        return what + QStringLiteral(".\nУдалить безвозвратно?");
    return what + QStringLiteral(".\nУдалённое останется в истории: вернуть его можно через "
                                 "«Инструменты» → «История...». Удалить?");
}

// A removal keeps what it removes as a version for files of the program folder and of the
// data folder, wherever that lies.
bool Tdelmenager::keptInHistory(const QStringList& paths) const {
    // Made anew for each call from the current folders, because they may change while this window
    // is kept. An empty list of paths gives true.
    kx::History history(services_.paths.current(), services_.clock);
    history.setDataFolder(model_.dataFolder());
    for (const QString& path : paths)
        if (history.versionsFolder(path).isEmpty())
            return false;
    return true;
}

void Tdelmenager::Button5Click() {
    kx::guarded(services_.modal, [this] { tickAll(expenseMonths, true); });
}

void Tdelmenager::Button4Click() {
    kx::guarded(services_.modal, [this] { tickAll(expenseMonths, false); });
}

void Tdelmenager::Button2Click() {
    kx::guarded(services_.modal, [this] { tickAll(incomeMonths, true); });
}

void Tdelmenager::Button3Click() {
    kx::guarded(services_.modal, [this] { tickAll(incomeMonths, false); });
}

void Tdelmenager::Button1Click() {
    kx::guarded(services_.modal, [this] {
        QStringList paths;
        const QString question = removalText(paths);
        // A No leaves the dialog open with its ticks. With no files there is no question: the loop
        // has nothing to do, and the dialog still closes and emits its signal.
        if (!paths.isEmpty() &&
            !services_.modal.askYesNo(question, QStringLiteral("Удаление данных")))
            return;
        // A file that cannot be removed is passed over without a word.
        for (const QString& path : paths)
            kx::removeFileKeepingVersion(path);
        // accept() hides the dialog first, so the main window reloads with it already gone. When
        // the dialog runs through exec(), that call returns only after this handler, and so after
        // the directly connected reload.
        accept();
        emit dataDeleted();
    });
}
