/*
 * Puts the conflicts of a ledger merge before the user, one box each, and reads back which side to
 * keep. The constructor turns the expense or income conflicts into plain lists of cells, so a
 * single table builder serves both record types. Each box shows the two versions above a pair of
 * radio buttons and is remembered in conflicts, in the order of the merge. choices() reads those
 * buttons on request, so the caller can match the answers to the merge's conflicts by position.
 */
#include "dialogs/mergeconflictwin.h"

#include "storage/columns.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>

using kx::MergeSide;

namespace {

// The cell order has to follow the ledger's column headings from the second one on, since
// fieldTable pairs cell f with heading f + 1. Extra columns come last, so they shift none of the
// known fields.
QStringList cellsOf(const kx::ExpenseRecord& r) {
    return QStringList{r.purchase, r.quantity, r.price, r.buyer, r.day, r.time, r.note} + r.extra;
}

// Same rule as for expenses: cell 0 belongs to heading 1.
QStringList cellsOf(const kx::IncomeRecord& r) {
    return QStringList{r.name, r.recipient, r.amount, r.day, r.note} + r.extra;
}

// One conflict without its record type. A deleted side has its flag set and its cell list empty.
struct Versions {
    QStringList ours, theirs;
    bool oursDeleted = false, theirsDeleted = false;
};

template <class Record> QList<Versions> versionsOf(const kx::MergeResult<Record>& result) {
    QList<Versions> out;
    for (const kx::MergeConflict<Record>& c : result.conflicts) {
        Versions v;
        v.oursDeleted = !c.ours;
        v.theirsDeleted = !c.theirs;
        if (c.ours)
            v.ours = cellsOf(*c.ours);
        if (c.theirs)
            v.theirs = cellsOf(*c.theirs);
        out.append(v);
    }
    return out;
}

QTableWidget* fieldTable(QWidget* parent, const QStringList& headings, const Versions& v) {
    // The longest of the three decides the row count, so no extra column of either side is lost.
    // With 8 headings, 7 cells here and 9 in the file there are 9 rows; the last two, f = 7 and f
    // = 8, have no heading and are named "Столбец 9" and "Столбец 10".
    const qsizetype fields = std::max({headings.size() - 1, v.ours.size(), v.theirs.size()});
    auto* table = new QTableWidget(static_cast<int>(fields), 3, parent);
    table->setHorizontalHeaderLabels(
        {QStringLiteral("Поле"), QStringLiteral("Здесь"), QStringLiteral("В файле")});
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    const QString deleted = QStringLiteral("(запись удалена)");
    for (int f = 0; f < fields; ++f) {
        const QString name =
            f + 1 < headings.size() ? headings[f + 1] : QStringLiteral("Столбец %1").arg(f + 2);
        // The deletion text stands in the first row only. value(f) gives an empty string past the
        // end of the shorter list, so a column that one side lacks compares as blank.
        const QString ours = v.oursDeleted ? (f == 0 ? deleted : QString()) : v.ours.value(f);
        const QString theirs = v.theirsDeleted ? (f == 0 ? deleted : QString()) : v.theirs.value(f);
        const bool differs = v.oursDeleted || v.theirsDeleted || ours != theirs;
        const QStringList cells{name, ours, theirs};
        for (int c = 0; c < 3; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (differs) {
                QFont bold = item->font();
                bold.setBold(true);
                item->setFont(bold);
            }
            table->setItem(f, c, item);
        }
    }
    // The height is made up of the header, the rows and the frame, so that the outer scroll area
    // does the scrolling. The hidden vertical header still supplies the row height.
    table->setFixedHeight(table->horizontalHeader()->sizeHint().height() +
                          static_cast<int>(fields) * table->verticalHeader()->defaultSectionSize() +
                          2 * table->frameWidth());
    return table;
}

} // namespace

TMergeConflictWin::TMergeConflictWin(const kx::LedgerMerge& merge, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("MergeConflictWin"));
    setWindowTitle(QStringLiteral("Объединение с изменениями с другого компьютера"));
    resize(640, 480);
    const bool expenses = merge.kind == kx::LedgerKind::Expenses;
    const QList<Versions> versions =
        expenses ? versionsOf(merge.expenses) : versionsOf(merge.incomes);
    const QStringList& headings = kx::ledgerColumns(merge.kind).headings;

    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(
        QStringLiteral("Файл \"%1\" изменён другой программой. Эти записи изменены и здесь, и "
                       "там, каждая по-своему: выберите, какую версию оставить. Остальные "
                       "изменения обеих сторон будут сохранены.")
            .arg(merge.path),
        this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* inner = new QWidget(scroll);
    auto* list = new QVBoxLayout(inner);
    for (int i = 0; i < versions.size(); ++i) {
        auto* box =
            new QGroupBox(QStringLiteral("Запись %1 из %2").arg(i + 1).arg(versions.size()), inner);
        auto* boxLayout = new QVBoxLayout(box);
        Conflict c;
        c.table = fieldTable(box, headings, versions[i]);
        c.table->setObjectName(QStringLiteral("TableConflict%1").arg(i + 1));
        boxLayout->addWidget(c.table);
        auto* choice = new QHBoxLayout;
        c.keepOurs = new QRadioButton(versions[i].oursDeleted ? QStringLiteral("Удалить запись")
                                                              : QStringLiteral("Оставить мою"),
                                      box);
        c.keepOurs->setObjectName(QStringLiteral("KeepOurs%1").arg(i + 1));
        c.keepTheirs =
            new QRadioButton(versions[i].theirsDeleted ? QStringLiteral("Удалить запись")
                                                       : QStringLiteral("Оставить из файла"),
                             box);
        c.keepTheirs->setObjectName(QStringLiteral("KeepTheirs%1").arg(i + 1));
        auto* group = new QButtonGroup(box);
        group->addButton(c.keepOurs);
        group->addButton(c.keepTheirs);
        // One button of the pair is checked from the start and the exclusive group keeps it so;
        // choices() can therefore test keepTheirs alone.
        c.keepOurs->setChecked(true);
        choice->addWidget(c.keepOurs);
        choice->addWidget(c.keepTheirs);
        choice->addStretch();
        boxLayout->addLayout(choice);
        list->addWidget(box);
        conflicts.append(c);
    }
    list->addStretch();
    scroll->setWidget(inner);
    layout->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    ButtonSave = new QPushButton(QStringLiteral("Сохранить"), this);
    ButtonSave->setObjectName(QStringLiteral("ButtonSave"));
    ButtonSave->setDefault(true);
    ButtonCancel = new QPushButton(QStringLiteral("Отмена"), this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    buttons->addWidget(ButtonSave);
    buttons->addWidget(ButtonCancel);
    layout->addLayout(buttons);
    connect(ButtonSave, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QList<MergeSide> TMergeConflictWin::choices() const {
    QList<MergeSide> out;
    for (const Conflict& c : conflicts)
        out.append(c.keepTheirs->isChecked() ? MergeSide::Theirs : MergeSide::Ours);
    return out;
}
