/*
 * Tests the merging of a ledger changed in two places: three-way against a common base, two-way
 * when there is none, and through the model that writes the result to a file. Expense records are
 * written as short colon-separated strings; rec() parses them, while text() and entries() turn
 * results back, so expectations compare as string lists. fileOf() builds ledger bytes through
 * putMerged(), which lets model tests compare whole files. Those tests start from Shown, a loaded
 * ledger, change the model, overwrite the file beneath it, call mergeShownWithFile() and, where
 * the written file matters, pass its result to saveMerged().
 */
#include "ledgers/ledgermodel.h"
#include "ledgers/merge.h"
#include "ledgers/monthrecords.h"
#include "platform/textgrid.h"
#include "storage/ledgerfile.h"
#include "storage/ledgerstamps.h"
#include "support/files.h"
#include "support/tempfolder.h"

#include <QDir>
#include <QTest>

using namespace kx;
using namespace Qt::StringLiterals;

namespace {

// "Хлеб:40:Петя:5:заметка:2": purchase, price, then buyer, day, note and quantity when given.
ExpenseRecord rec(const QString& text) {
    // Splitting keeps empty parts, so "Сыр:300:Петя:3::1" has an empty note and quantity 1. No
    // part may itself contain a colon, or the later ones shift.
    const QStringList p = text.split(u':');
    // The fallback stands in only for a part missing from the end; a part that is present but
    // empty stays empty.
    const auto at = [&p](int i, const char* fallback) {
        return i < p.size() ? p[i] : QString::fromUtf8(fallback);
    };
    // The record's field order differs from the string's: quantity comes second and the note after
    // the time. The time can't be set from the string, so records made here all share 9:05.
    return {p[0],      at(5, "1"), at(1, "10"), at(2, "Маша"), at(3, "3"), QStringLiteral("9:05"),
            at(4, ""), {}};
}

QList<ExpenseRecord> recs(const QStringList& texts) {
    QList<ExpenseRecord> out;
    for (const QString& t : texts)
        out.append(rec(t));
    return out;
}

// The reverse of rec(), with "-" for a record that is absent, as on the deleting side of a
// conflict. The time is not part of the result, so two records differing only in time look the
// same here.
QString text(const std::optional<ExpenseRecord>& r) {
    if (!r)
        return QStringLiteral("-");
    QString t = r->purchase + u':' + r->price;
    // Parsing the short form back gives a record with the default buyer, day, note and quantity.
    // If one of these differs, all four are appended: "Сыр:300:Петя" comes out as
    // "Сыр:300:Петя:3::1", and expected strings must use that long form.
    const ExpenseRecord plain = rec(t);
    if (r->buyer != plain.buyer || r->day != plain.day || r->note != plain.note ||
        r->quantity != plain.quantity)
        t += u':' + r->buyer + u':' + r->day + u':' + r->note + u':' + r->quantity;
    return t;
}

// The merged ledger, a conflict as "?ours/theirs".
QStringList entries(const MergeResult<ExpenseRecord>& r) {
    QStringList out;
    for (const auto& e : r.entries) {
        // A negative index marks an entry settled without a choice; otherwise it points into
        // r.conflicts, and the conflict's two versions are shown in the place the record holds in
        // the ledger.
        if (e.conflict < 0) {
            out << text(e.record);
            continue;
        }
        const MergeConflict<ExpenseRecord>& c = r.conflicts.at(e.conflict);
        out << u'?' + text(c.ours) + u'/' + text(c.theirs);
    }
    return out;
}

// A template because expense and income merges are both checked with it. The numbers are adds (+),
// changes (~) and deletions (-) on each side.
template <class Record> QString counts(const MergeResult<Record>& r) {
    return QStringLiteral("ours +%1 ~%2 -%3; theirs +%4 ~%5 -%6")
        .arg(r.addedOurs)
        .arg(r.changedOurs)
        .arg(r.deletedOurs)
        .arg(r.addedTheirs)
        .arg(r.changedTheirs)
        .arg(r.deletedTheirs);
}

// Expected not only when nothing changed: both sides making the same change, a conflict, and a
// mere move also leave these counters at zero.
const QString none = QStringLiteral("ours +0 ~0 -0; theirs +0 ~0 -0");

// The bytes a save of these records writes.
QByteArray fileOf(const QStringList& texts) {
    // Row 0 takes the headings; putMerged() then fills in the records.
    TextGrid grid(LedgerModel::kExpenseCols, 2);
    const QStringList& headings = expenseHeadings();
    for (int c = 0; c < headings.size(); ++c)
        grid.setCell(c, 0, headings[c]);
    // Merging the records with an empty other side and no base yields just those records, so the
    // bytes come from the same writing step as a merged save. With no base there are no conflicts,
    // hence the empty list of choices.
    putMerged(grid,
              [&] {
                  LedgerMerge m;
                  m.expenses = mergeExpenses(nullptr, recs(texts), {});
                  return m;
              }(),
              {});
    return ledgerBytes(grid);
}

// Reads the records back out of the model's own grid, so it shows what the model holds now,
// whether or not that has been saved.
QStringList shown(LedgerModel& model) {
    QStringList out;
    for (const ExpenseRecord& r : expenseRecordsOf(model.expenses()))
        out << text(r);
    return out;
}

// March's expenses, loaded by the model: Хлеб, Молоко, Сыр.
struct Shown {
    // Members are initialised in this order: data needs folder, and path needs data. Destruction
    // runs in reverse, so the model goes before the temporary folder it works in.
    test::TempProgramFolder folder;
    QString data = folder.file(QStringLiteral("data"));
    QString path = data + QStringLiteral("/charges/march.kpx");
    LedgerModel model;
    Shown() {
        QDir().mkpath(data + QStringLiteral("/charges"));
        QDir().mkpath(data + QStringLiteral("/incomes"));
        // The file has to exist before showLedger() below, since what the model loads is the base
        // for later merges.
        test::writeAll(path, fileOf({u"Хлеб:40"_s, u"Молоко:80"_s, u"Сыр:300"_s}));
        model.setDataFolder(data);
        model.setMonthText(QStringLiteral("Март"));
        model.StringHeadings();
        model.showLedger(LedgerModel::ExpensePage);
    }
    // Quantity, buyer, day, time and the empty note repeat rec()'s defaults, so a row added as
    // ("Чай", "150") is saved with the same bytes as fileOf() gives for "Чай:150".
    void add(const char* name, const char* price) {
        model.addExpense({QString::fromUtf8(name), QStringLiteral("1"), QString::fromUtf8(price),
                          QStringLiteral("Маша"), QStringLiteral("3"), 9, 5, QString()});
    }
    // Changes the price alone, carrying the other fields over. Rows are those of the grid, where
    // row 0 is the heading: row 1 is Хлеб and row 2 is Молоко. The time is passed as 9:05 again,
    // which holds for the records made in these tests.
    void edit(int row, const char* price) {
        const ExpenseRecord r = rows::expenseAt(model.expenses(), row);
        model.editExpense(
            row, {r.purchase, r.quantity, QString::fromUtf8(price), r.buyer, r.day, 9, 5, r.note});
    }
};

} // namespace

// Qt Test runs the private slots as tests, first calling the slot with the same name plus _data,
// if there is one, to fill its table. The names given to QFETCH must match those given to
// addColumn.
class TestMerge : public QObject {
    Q_OBJECT
private slots:
    void threeWay_data();
    void threeWay();
    void withoutBase_data();
    void withoutBase();
    void conflictKeepsBothVersions();
    void incomesMatchByTheirOwnFields();
    void modelSaveKeepsBothSides();
    void modelConflictTakesTheChoice_data();
    void modelConflictTakesTheChoice();
    void modelMergesAgainWhenTheFileChangesAgain();
    void fileNoLongerATableKeepsOurs();
    void extraEmptyColumnIsNoChange();
    void incomeLedgerMergesInItsOwnColumns();
};

void TestMerge::threeWay_data() {
    QTest::addColumn<QStringList>("base");
    QTest::addColumn<QStringList>("ours");
    QTest::addColumn<QStringList>("theirs");
    QTest::addColumn<QStringList>("merged");
    QTest::addColumn<QString>("counts");

    const QString A = u"Хлеб:40"_s, B = u"Молоко:80"_s, C = u"Сыр:300"_s, D = u"Чай:150"_s;
    QTest::newRow("empty everywhere")
        << QStringList{} << QStringList{} << QStringList{} << QStringList{} << none;
    // Both additions belong after B; at the same spot ours goes first, then theirs.
    QTest::newRow("added on both sides")
        << QStringList{A, B} << QStringList{A, B, C} << QStringList{A, B, D}
        << QStringList{A, B, C, D} << u"ours +1 ~0 -0; theirs +1 ~0 -0"_s;
    // An empty base is still a base, unlike the null one in withoutBase(): it says that neither
    // record existed before, so both are additions.
    QTest::newRow("added to an empty ledger on both sides")
        << QStringList{} << QStringList{A} << QStringList{B} << QStringList{A, B}
        << u"ours +1 ~0 -0; theirs +1 ~0 -0"_s;
    QTest::newRow("added there at the top")
        << QStringList{A, B} << QStringList{A, B} << QStringList{C, A, B} << QStringList{C, A, B}
        << u"ours +0 ~0 -0; theirs +1 ~0 -0"_s;
    QTest::newRow("same record added on both sides is one")
        << QStringList{A} << QStringList{A, C} << QStringList{A, C} << QStringList{A, C} << none;
    QTest::newRow("deleted here") << QStringList{A, B, C} << QStringList{A, C}
                                  << QStringList{A, B, C} << QStringList{A, C}
                                  << u"ours +0 ~0 -1; theirs +0 ~0 -0"_s;
    QTest::newRow("deleted there")
        << QStringList{A, B, C} << QStringList{A, B, C, D} << QStringList{A, C}
        << QStringList{A, C, D} << u"ours +1 ~0 -0; theirs +0 ~0 -1"_s;
    QTest::newRow("deleted on both sides")
        << QStringList{A, B} << QStringList{A} << QStringList{A} << QStringList{A} << none;
    QTest::newRow("emptied there") << QStringList{A, B} << QStringList{A, B} << QStringList{}
                                   << QStringList{} << u"ours +0 ~0 -0; theirs +0 ~0 -2"_s;
    QTest::newRow("changed there")
        << QStringList{A, B} << QStringList{A, B} << QStringList{A, u"Молоко:85"_s}
        << QStringList{A, u"Молоко:85"_s} << u"ours +0 ~0 -0; theirs +0 ~1 -0"_s;
    QTest::newRow("changed here, added there")
        << QStringList{A, B} << QStringList{u"Хлеб:45"_s, B} << QStringList{A, B, C}
        << QStringList{u"Хлеб:45"_s, B, C} << u"ours +0 ~1 -0; theirs +1 ~0 -0"_s;
    // Records are matched by content, not by position: Молоко is second in theirs but third in
    // ours once Чай is put above it, and the new price still reaches it.
    QTest::newRow("changed there below a record added here")
        << QStringList{A, B, C} << QStringList{A, D, B, C} << QStringList{A, u"Молоко:85"_s, C}
        << QStringList{A, D, u"Молоко:85"_s, C} << u"ours +1 ~0 -0; theirs +0 ~1 -0"_s;
    QTest::newRow("same change on both sides")
        << QStringList{A, B} << QStringList{u"Хлеб:45"_s, B} << QStringList{u"Хлеб:45"_s, B}
        << QStringList{u"Хлеб:45"_s, B} << none;
    // Neither version wins by itself. The entry stays in Хлеб's place as a conflict and is not
    // counted as a change by either side.
    QTest::newRow("changed differently")
        << QStringList{A, B} << QStringList{u"Хлеб:41"_s, B} << QStringList{u"Хлеб:42"_s, B}
        << QStringList{u"?Хлеб:41/Хлеб:42"_s, B} << none;
    // A deletion against a change is a conflict too, so the changed version is not silently
    // dropped; "-" stands for the side without the record.
    QTest::newRow("deleted here, changed there")
        << QStringList{A, B} << QStringList{B} << QStringList{u"Хлеб:42"_s, B}
        << QStringList{u"?-/Хлеб:42"_s, B} << none;
    QTest::newRow("changed here, deleted there")
        << QStringList{A, B} << QStringList{u"Хлеб:41"_s, B} << QStringList{B}
        << QStringList{u"?Хлеб:41/-"_s, B} << none;
    // The two records end differently: Хлеб was untouched there, so its deletion here goes through
    // and is the one counted, while Молоко was changed there and becomes a conflict.
    QTest::newRow("emptied here, one changed there")
        << QStringList{A, B} << QStringList{} << QStringList{A, u"Молоко:85"_s}
        << QStringList{u"?-/Молоко:85"_s} << u"ours +0 ~0 -1; theirs +0 ~0 -0"_s;
    // Order and content merge separately: the order comes from the side that moved records, the
    // new price from the other. The move itself is not counted.
    QTest::newRow("moved here, changed there")
        << QStringList{A, B, C} << QStringList{B, A, C} << QStringList{A, u"Молоко:85"_s, C}
        << QStringList{u"Молоко:85"_s, A, C} << u"ours +0 ~0 -0; theirs +0 ~1 -0"_s;
    QTest::newRow("moved there, added here")
        << QStringList{A, B, C} << QStringList{A, B, C, D} << QStringList{A, C, B}
        << QStringList{A, C, B, D} << u"ours +1 ~0 -0; theirs +0 ~0 -0"_s;
    QTest::newRow("moved and changed there")
        << QStringList{A, B, C} << QStringList{A, B, C} << QStringList{u"Молоко:85"_s, A, C}
        << QStringList{u"Молоко:85"_s, A, C} << u"ours +0 ~0 -0; theirs +0 ~1 -0"_s;
    // Two different orders can't both be kept, so ours is used, without a conflict.
    QTest::newRow("moved on both sides: ours")
        << QStringList{A, B, C} << QStringList{B, A, C} << QStringList{A, C, B}
        << QStringList{B, A, C} << none;
    // Copies are counted rather than collapsed: two in the base, plus one added here, minus one
    // deleted there, leaves two.
    QTest::newRow("identical records: one added here, one deleted there")
        << QStringList{A, A, B} << QStringList{A, A, A, B} << QStringList{A, B}
        << QStringList{A, A, B} << u"ours +1 ~0 -0; theirs +0 ~0 -1"_s;
    // With identical records only the position tells them apart, so the change must land on the
    // second copy and not on the first.
    QTest::newRow("identical records: the second changed there")
        << QStringList{A, A, A} << QStringList{A, A, A} << QStringList{A, u"Хлеб:45"_s, A}
        << QStringList{A, u"Хлеб:45"_s, A} << u"ours +0 ~0 -0; theirs +0 ~1 -0"_s;
    // Price, buyer and note changed: four of seven fields still shared.
    QTest::newRow("changed in three fields there")
        << QStringList{A, B} << QStringList{A, B, C} << QStringList{u"Хлеб:55:Петя:3:к обеду"_s, B}
        << QStringList{u"Хлеб:55:Петя:3:к обеду:1"_s, B, C} << u"ours +1 ~0 -0; theirs +0 ~1 -0"_s;
    // Four of seven changed: no longer the same record, but nothing is lost.
    QTest::newRow("changed in four fields there")
        << QStringList{A, B} << QStringList{A, B} << QStringList{u"Хлеб:55:Петя:4:к обеду:1"_s, B}
        << QStringList{u"Хлеб:55:Петя:4:к обеду:1"_s, B} << u"ours +0 ~0 -0; theirs +1 ~0 -1"_s;
    QTest::newRow("changed on each side in other records")
        << QStringList{A, B, C} << QStringList{u"Хлеб:45"_s, B, C}
        << QStringList{A, B, u"Сыр:310"_s} << QStringList{u"Хлеб:45"_s, B, u"Сыр:310"_s}
        << u"ours +0 ~1 -0; theirs +0 ~1 -0"_s;
}

void TestMerge::threeWay() {
    QFETCH(QStringList, base);
    QFETCH(QStringList, ours);
    QFETCH(QStringList, theirs);
    QFETCH(QStringList, merged);
    QFETCH(QString, counts);
    const QList<ExpenseRecord> b = recs(base);
    // The base goes in by pointer because it is optional; null means that no common version is
    // known.
    const auto r = mergeExpenses(&b, recs(ours), recs(theirs));
    QCOMPARE(entries(r), merged);
    // The fetched variable counts hides the function of the same name, hence the leading ::.
    QCOMPARE(::counts(r), counts);
}

void TestMerge::withoutBase_data() {
    QTest::addColumn<QStringList>("ours");
    QTest::addColumn<QStringList>("theirs");
    QTest::addColumn<QStringList>("merged");

    const QString A = u"Хлеб:40"_s, B = u"Молоко:80"_s, C = u"Сыр:300"_s;
    QTest::newRow("theirs empty") << QStringList{A, B} << QStringList{} << QStringList{A, B};
    QTest::newRow("ours empty") << QStringList{} << QStringList{A, B} << QStringList{A, B};
    QTest::newRow("each record once, theirs in its place")
        << QStringList{A, B} << QStringList{A, C, B} << QStringList{A, C, B};
    // One A on each side pairs up; the second A there has no partner here and is kept as an
    // addition.
    QTest::newRow("a second copy there is kept")
        << QStringList{A, B} << QStringList{A, B, A} << QStringList{A, B, A};
    // Without a base nothing tells a change from a separate record, so both are kept rather than
    // one being guessed away.
    QTest::newRow("a changed record is both versions")
        << QStringList{A} << QStringList{u"Хлеб:45"_s} << QStringList{A, u"Хлеб:45"_s};
}

void TestMerge::withoutBase() {
    QFETCH(QStringList, ours);
    QFETCH(QStringList, theirs);
    QFETCH(QStringList, merged);
    const auto r = mergeExpenses(nullptr, recs(ours), recs(theirs));
    QCOMPARE(entries(r), merged);
    QVERIFY(r.conflicts.isEmpty());
    // With no base, all of ours stays, so whatever exceeds it must have come from theirs: A, B
    // merged with A, C, B gives 3 - 2 = 1.
    QCOMPARE(r.addedTheirs, merged.size() - ours.size());
}

void TestMerge::conflictKeepsBothVersions() {
    const QList<ExpenseRecord> base = recs({u"Хлеб:40"_s, u"Молоко:80"_s, u"Сыр:300"_s});
    // Two kinds of conflict at once: Хлеб is changed on both sides, while Сыр has a new buyer here
    // and is deleted there. Молоко is equal everywhere and needs no choice.
    const auto r = mergeExpenses(&base, recs({u"Хлеб:41"_s, u"Молоко:80"_s, u"Сыр:300:Петя"_s}),
                                 recs({u"Хлеб:42"_s, u"Молоко:80"_s}));
    QCOMPARE(r.conflicts.size(), 2);
    QCOMPARE(text(r.conflicts[0].base), QStringLiteral("Хлеб:40"));
    QCOMPARE(text(r.conflicts[0].ours), QStringLiteral("Хлеб:41"));
    QCOMPARE(text(r.conflicts[0].theirs), QStringLiteral("Хлеб:42"));
    QCOMPARE(text(r.conflicts[1].theirs), QStringLiteral("-"));

    using Side = MergeResult<ExpenseRecord>::Side;
    const auto names = [](const QList<ExpenseRecord>& list) {
        QStringList out;
        for (const auto& e : list)
            out << text(e);
        return out;
    };
    // Choices are given one for each conflict, in the order of r.conflicts: first Хлеб, then Сыр.
    QCOMPARE(names(r.resolved({Side::Ours, Side::Ours})),
             QStringList({u"Хлеб:41"_s, u"Молоко:80"_s, u"Сыр:300:Петя:3::1"_s}));
    // Choosing the side that deleted a record removes it, so Сыр is gone and two records remain.
    QCOMPARE(names(r.resolved({Side::Theirs, Side::Theirs})),
             QStringList({u"Хлеб:42"_s, u"Молоко:80"_s}));
    QCOMPARE(names(r.resolved({Side::Theirs, Side::Ours})),
             QStringList({u"Хлеб:42"_s, u"Молоко:80"_s, u"Сыр:300:Петя:3::1"_s}));
}

// Income records have five fields: a change of the amount keeps three, the same record.
void TestMerge::incomesMatchByTheirOwnFields() {
    const auto income = [](const char* name, const char* amount, const char* day) {
        return IncomeRecord{QString::fromUtf8(name),
                            QStringLiteral("Маша"),
                            QString::fromUtf8(amount),
                            QString::fromUtf8(day),
                            QString(),
                            {}};
    };
    const QList<IncomeRecord> base{income("Зарплата", "50000", "5"), income("Премия", "1000", "9")};
    const QList<IncomeRecord> ours{base[0], base[1], income("Подарок", "500", "12")};
    const QList<IncomeRecord> theirs{income("Зарплата", "52000", "5"), base[1]};
    const auto r = mergeIncomes(&base, ours, theirs);
    QVERIFY(r.conflicts.isEmpty());
    // With no conflicts the list of choices is empty. The raised salary comes from theirs, and the
    // record added here follows the two from the base.
    QCOMPARE(r.resolved({}), QList<IncomeRecord>({theirs[0], base[1], ours[2]}));
    QCOMPARE(counts(r), QStringLiteral("ours +1 ~0 -0; theirs +0 ~1 -0"));
    QVERIFY(mergeSummary(r).contains(QStringLiteral("изменено 1")));
}

// Saves one after the other on one folder: the second saver's save merges, and both sides'
// records are in the file, as a save of those records writes them.
void TestMerge::modelSaveKeepsBothSides() {
    Shown s;
    s.add("Чай", "150");
    test::writeAll(s.path, fileOf({u"Хлеб:40"_s, u"Молоко:85"_s, u"Сыр:300"_s, u"Кофе:500"_s}));
    // The file no longer matches what the model loaded, so a plain save refuses instead of
    // overwriting the other side's changes.
    QVERIFY_THROWS_EXCEPTION(LedgerChangedError, s.model.SaveData());
    const LedgerMerge merge = s.model.mergeShownWithFile();
    QVERIFY(merge.hadBase);
    QCOMPARE(merge.conflictCount(), 0);
    // Merging alone leaves the model as it was: Молоко is still 80 and Кофе is missing until
    // saveMerged().
    QCOMPARE(shown(s.model),
             QStringList({u"Хлеб:40"_s, u"Молоко:80"_s, u"Сыр:300"_s, u"Чай:150"_s}));
    // Counting saves lets the other handler record how many came before it; the "0" expected below
    // means that ledgerMerged is emitted before ledgerSaved.
    int saved = 0;
    QList<QByteArrayList> merged; // path, before, after, and whether ledgerSaved came first
    connect(&s.model, &LedgerModel::ledgerSaved, this, [&] { ++saved; });
    connect(&s.model, &LedgerModel::ledgerMerged, this,
            [&](const QString& path, const QByteArray& before, const QByteArray& after) {
                merged.append({path.toUtf8(), before, after, QByteArray::number(saved)});
            });
    const Outcome done = s.model.saveMerged(merge, {});
    // The message counts what came from the other side: Кофе added and Молоко changed. Чай, added
    // here, is not in it.
    QCOMPARE(done, (Outcome{Outcome::Done,
                            QStringLiteral("Объединено с изменениями с другого компьютера: "
                                           "добавлено 1, изменено 1.")}));
    const QStringList want{u"Хлеб:40"_s, u"Молоко:85"_s, u"Сыр:300"_s, u"Чай:150"_s, u"Кофе:500"_s};
    QCOMPARE(shown(s.model), want);
    QCOMPARE(test::readAll(s.path), fileOf(want));
    // The signal carries the outside version that was merged in as "before", not the file the
    // model first loaded, and the bytes now on disk as "after".
    QCOMPARE(merged, QList<QByteArrayList>(
                         {{s.path.toUtf8(),
                           fileOf({u"Хлеб:40"_s, u"Молоко:85"_s, u"Сыр:300"_s, u"Кофе:500"_s}),
                           test::readAll(s.path), "0"}}));
    QCOMPARE(saved, 1);
    QVERIFY(!s.model.dirty());
    // 40 + 85 + 300 + 150 + 500 = 1075: the total is brought up to date with the merged records.
    QCOMPARE(s.model.expenseLabel(), QStringLiteral("Всего: 1075 руб."));
    // What was written is the next base: another outside change merges against it.
    s.edit(1, "42");
    // Чай is left out of this file. Since the merged save made it part of the base, its absence is
    // a deletion there; against the first base it would pass for an addition here and be kept.
    test::writeAll(s.path, fileOf({u"Хлеб:40"_s, u"Молоко:85"_s, u"Сыр:300"_s, u"Кофе:500"_s}));
    QVERIFY_THROWS_EXCEPTION(LedgerChangedError, s.model.SaveData());
    s.model.saveMerged(s.model.mergeShownWithFile(), {});
    QCOMPARE(shown(s.model),
             QStringList({u"Хлеб:42"_s, u"Молоко:85"_s, u"Сыр:300"_s, u"Кофе:500"_s}));
}

void TestMerge::modelConflictTakesTheChoice_data() {
    QTest::addColumn<int>("side");
    QTest::addColumn<QString>("milk");
    QTest::newRow("ours") << int(MergeSide::Ours) << u"Молоко:95"_s;
    QTest::newRow("theirs") << int(MergeSide::Theirs) << u"Молоко:90"_s;
}

void TestMerge::modelConflictTakesTheChoice() {
    QFETCH(int, side);
    QFETCH(QString, milk);
    Shown s;
    s.edit(2, "95");
    // Молоко differs from both the base's 80 and our 95, a conflict. Хлеб was changed only in the
    // file, so its 45 is taken whichever side is chosen.
    test::writeAll(s.path, fileOf({u"Хлеб:45"_s, u"Молоко:90"_s, u"Сыр:300"_s}));
    const LedgerMerge merge = s.model.mergeShownWithFile();
    QCOMPARE(merge.conflictCount(), 1);
    QCOMPARE(text(merge.expenses.conflicts[0].ours), QStringLiteral("Молоко:95"));
    QCOMPARE(text(merge.expenses.conflicts[0].theirs), QStringLiteral("Молоко:90"));
    s.model.saveMerged(merge, {MergeSide(side)});
    QCOMPARE(test::readAll(s.path), fileOf({u"Хлеб:45"_s, milk, u"Сыр:300"_s}));
}

// The file changes again between the merge and its write: nothing is written, and merging
// again takes that change in too.
void TestMerge::modelMergesAgainWhenTheFileChangesAgain() {
    Shown s;
    s.add("Чай", "150");
    test::writeAll(s.path, fileOf({u"Хлеб:40"_s, u"Молоко:80"_s, u"Сыр:300"_s, u"Кофе:500"_s}));
    const LedgerMerge first = s.model.mergeShownWithFile();
    const QByteArray again = fileOf({u"Хлеб:40"_s, u"Сыр:300"_s, u"Кофе:500"_s});
    test::writeAll(s.path, again);
    // A merge result is good only for the file contents it was made from. The refused save must
    // leave both the file and the model's unsaved state alone, so that merging can be repeated.
    QVERIFY_THROWS_EXCEPTION(LedgerChangedError, s.model.saveMerged(first, {}));
    QCOMPARE(test::readAll(s.path), again);
    QVERIFY(s.model.dirty());
    // The failed attempt did not move the base: Молоко still counts as known before and missing
    // now, so it is deleted, while Чай and Кофе are additions from the two sides.
    s.model.saveMerged(s.model.mergeShownWithFile(), {});
    QCOMPARE(test::readAll(s.path),
             fileOf({u"Хлеб:40"_s, u"Сыр:300"_s, u"Чай:150"_s, u"Кофе:500"_s}));
}

void TestMerge::fileNoLongerATableKeepsOurs() {
    Shown s;
    s.add("Чай", "150");
    // The contents can't be read as a ledger, so there are no records to merge: the result is
    // marked damaged, and saving it replaces the file with the model's records.
    test::writeAll(s.path, "not a ledger");
    const LedgerMerge merge = s.model.mergeShownWithFile();
    QVERIFY(merge.damaged);
    s.model.saveMerged(merge, {});
    QCOMPARE(test::readAll(s.path),
             fileOf({u"Хлеб:40"_s, u"Молоко:80"_s, u"Сыр:300"_s, u"Чай:150"_s}));
}

// A file written with one more, empty column: its records are still the base's.
void TestMerge::extraEmptyColumnIsNoChange() {
    Shown s;
    s.add("Чай", "150");
    // The file is parsed into a grid, widened by one column and written out again, so it differs
    // from a usual save in its shape as well as in the price of Молоко.
    TextGrid wide;
    QCOMPARE(parseLedger(fileOf({u"Хлеб:40"_s, u"Молоко:85"_s, u"Сыр:300"_s}), wide),
             LedgerRead::Loaded);
    wide.setColCount(wide.colCount() + 1);
    test::writeAll(s.path, ledgerBytes(wide));
    const LedgerMerge merge = s.model.mergeShownWithFile();
    QCOMPARE(entries(merge.expenses),
             QStringList({u"Хлеб:40"_s, u"Молоко:85"_s, u"Сыр:300"_s, u"Чай:150"_s}));
}

void TestMerge::incomeLedgerMergesInItsOwnColumns() {
    Shown s;
    // The income counterpart of fileOf(). Here kind is set explicitly, because putMerged() has to
    // write the income records rather than the expenses.
    const auto file = [](const QList<IncomeRecord>& records) {
        TextGrid grid(LedgerModel::kIncomeCols, 2);
        const QStringList& headings = incomeHeadings();
        for (int c = 0; c < headings.size(); ++c)
            grid.setCell(c, 0, headings[c]);
        LedgerMerge m;
        m.kind = LedgerKind::Incomes;
        m.incomes = mergeIncomes(nullptr, records, {});
        putMerged(grid, m, {});
        return ledgerBytes(grid);
    };
    const IncomeRecord pay{u"Зарплата"_s, u"Маша"_s, u"50000"_s, u"5"_s, QString(), {}};
    const IncomeRecord gift{u"Подарок"_s, u"Петя"_s, u"500"_s, u"12"_s, QString(), {}};
    const IncomeRecord bonus{u"Премия"_s, u"Маша"_s, u"1000"_s, u"9"_s, QString(), {}};
    const QString path = s.data + u"/incomes/march.kpx"_s;
    // Written before the income page is shown, so that Зарплата is in the base and its raise below
    // counts as a change, not as a new record.
    test::writeAll(path, file({pay}));
    s.model.showLedger(LedgerModel::IncomePage);
    s.model.addIncome({gift.name, gift.recipient, gift.amount, gift.day, gift.note});
    IncomeRecord raised = pay;
    raised.amount = u"52000"_s;
    test::writeAll(path, file({raised, bonus}));
    // Incomes are saved through SaveData2(), which refuses a file changed outside just as
    // SaveData() does for expenses.
    QVERIFY_THROWS_EXCEPTION(LedgerChangedError, s.model.SaveData2());
    const Outcome done = s.model.saveMerged(s.model.mergeShownWithFile(), {});
    QVERIFY(done.message.contains(u"добавлено 1, изменено 1"_s));
    // Our addition again precedes theirs: Подарок, then Премия. The total below is 52000 + 500 +
    // 1000 = 53500.
    QCOMPARE(test::readAll(path), file({raised, gift, bonus}));
    QCOMPARE(s.model.incomeLabel(), u"Всего: 53500 руб."_s);
}

// Runs the tests without a GUI application object. The .moc include after it is needed because the
// Q_OBJECT class is declared in a source file, not in a header.
QTEST_GUILESS_MAIN(TestMerge)
#include "tst_merge.moc"
