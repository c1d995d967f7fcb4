/*
 * Checks the history window against real files in a temporary program folder: which files and
 * versions it lists, how it shows the difference between a version and the file now, and how it
 * restores a version or copies single records. Versions arise by themselves: Fixture installs a
 * hook that keeps the old content whenever a file is about to be replaced, so a test makes history
 * simply by saving twice. The usual order is save, refresh(), selectFile(), selectVersion() and
 * then the action. Results are read back from the tables, the file bytes, the shown ledger model
 * and the fake modal service.
 */
#include "dialogs/historywin.h"

#include "ledgers/ledgermodel.h"
#include "platform/atomicfile.h"
#include "platform/textgrid.h"
#include "storage/history.h"
#include "storage/ledgerfile.h"
#include "storage/ledgerstamps.h"
#include "storage/months.h"
#include "storage/namelist.h"
#include "support/fakeservices.h"
#include "support/files.h"
#include "support/ledgerbuilder.h"
#include "support/tempfolder.h"

#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using kx::LedgerModel;
using kx::Outcome;
using kx::test::FakeServices;
using kx::test::TempProgramFolder;

namespace {

using Records = QList<QStringList>;

// The first three cells of a record after its number. Prices are written with a decimal comma, as
// in 20,5.
QStringList rec(const char* name, const char* quantity, const char* price) {
    return {QString::fromUtf8(name), QString::fromLatin1(quantity), QString::fromLatin1(price)};
}

QStringList texts(std::initializer_list<const char*> cells) {
    QStringList out;
    for (const char* c : cells)
        out << QString::fromUtf8(c);
    return out;
}

// A program folder on 15 March 2026 whose history keeps every write, as after the start-up,
// with March shown; each write a minute after the one before.
struct Fixture {
    // Each member below is built from ones above it: history from the folder and the clock, the
    // window from model, history and services. The declaration order must stay.
    TempProgramFolder folder;
    FakeServices fakes;
    LedgerModel model;
    kx::History history{kx::ProgramFolder(folder.path()), fakes.clock};
    THistoryWin w{model, history, fakes.services()};

    Fixture() {
        fakes.folder = folder.path();
        fakes.clock.date = QDate(2026, 3, 15);
        fakes.clock.time = QTime(10, 0);
        history.setComputerName(QStringLiteral("kitchen"));
        // The hook is global and runs before a file is replaced, so keep() still finds the old
        // content. The first save of a file leaves no version, as there is nothing to keep: n
        // saves give n - 1 versions.
        kx::setBeforeReplace([this](const QString& path) { history.keep(path); });
        model.setDataFolder(folder.file(QStringLiteral("data")));
        model.setClock(&fakes.clock);
        model.setMonthText(QStringLiteral("Март"));
        model.StringHeadings();
        // Loaded last, once the folder, the clock and the month are set.
        model.reloadMonth();
    }
    // The hook holds a pointer to this fixture, so it must be taken out before the fixture is
    // gone, or a later write would call into a dead object.
    ~Fixture() { kx::setBeforeReplace({}); }

    QString month(const char* file) const {
        return folder.file(QStringLiteral("data/charges/") + QLatin1String(file));
    }
    // A save of these records, the earlier content kept as it goes.
    void save(const QString& path, const Records& records) {
        // The clock moves before the write, so a version carries the time of the save that
        // replaced it: the first save is at 10:01, the second at 10:02. QTime wraps at midnight
        // while the date stays, so the times keep rising for up to 839 saves in one fixture.
        fakes.clock.time = fakes.clock.time.addSecs(60);
        kx::test::writeLedger(path, 8, records, QDateTime());
    }
    // A table cell without an item reads as an empty text, so rows whose cells are not filled yet
    // can be compared as well.
    QStringList row(QTableWidget* t, int r) const {
        QStringList out;
        for (int c = 0; c < t->columnCount(); ++c)
            out << (t->item(r, c) ? t->item(r, c)->text() : QString());
        return out;
    }
    QStringList files() const {
        QStringList out;
        for (int i = 0; i < w.ListFiles->count(); ++i)
            out << w.ListFiles->item(i)->text();
        return out;
    }
};

} // namespace

class TestHistoryWin : public QObject {
    Q_OBJECT
private slots:
    // Versions newest first, with the time of the replace, the computer, records and total.
    void listsVersions() {
        Fixture f;
        const QString april = f.month("april.kpx");
        f.save(april, {rec("Хлеб", "1", "10")});
        f.save(april, {rec("Хлеб", "1", "10"), rec("Сыр", "2", "20,5")});
        f.save(april, {rec("Сыр", "2", "20,5")});
        kx::SaveNameList(f.folder.file(kx::kUsersList), {QStringLiteral("Маша")});
        f.w.refresh();
        // March is the shown month but nothing was saved to it here, so it is not listed. The name
        // list comes before the month.
        QCOMPARE(f.files(), (QStringList{QStringLiteral("Список пользователей"),
                                         QStringLiteral("Расходы: апрель")}));
        QVERIFY(f.w.selectFile(april));
        QCOMPARE(f.w.TableVersions->rowCount(), 2);
        // The third save, at 10:03, replaced a file of two records: 1 × 10 + 2 × 20,5 = 51.
        QCOMPARE(f.row(f.w.TableVersions, 0),
                 (QStringList{QStringLiteral("15.03.2026 10:03:00"), QStringLiteral("kitchen"),
                              QStringLiteral("2"), QStringLiteral("51")}));
        // The second save, at 10:02, replaced the file of one record worth 10.
        QCOMPARE(f.row(f.w.TableVersions, 1),
                 (QStringList{QStringLiteral("15.03.2026 10:02:00"), QStringLiteral("kitchen"),
                              QStringLiteral("1"), QStringLiteral("10")}));
    }

    // A long history is read as it comes into view: rows far below are not read until the
    // list is scrolled to them, and then show their own count and total.
    void longHistoryReadAsItIsScrolled() {
        Fixture f;
        const QString april = f.month("april.kpx");
        // Enough versions that the last rows lie far outside the window sized below. The saves end
        // at 12:30, still on the same day.
        constexpr int kSaves = 150;
        Records records;
        for (int i = 1; i <= kSaves; ++i) {
            records << rec("Хлеб", "1", "10");
            f.save(april, records);
        }
        // What is in view depends on the size, so the window is sized and shown before the list is
        // filled.
        f.w.resize(760, 520);
        f.w.show();
        f.w.refresh();
        QVERIFY(f.w.selectFile(april));
        const int rows = f.w.TableVersions->rowCount();
        // 150 saves leave 149 versions. Row 0 holds 149 records with the total 1490, and row 148,
        // the last, holds 1 record with the total 10.
        QCOMPARE(rows, kSaves - 1);
        // Newest first: row r holds the version of kSaves - 1 - r records.
        QCOMPARE(f.row(f.w.TableVersions, 0).mid(2),
                 (QStringList{QString::number(kSaves - 1), QString::number((kSaves - 1) * 10)}));
        // mid(2) skips the time and the computer, so only the count and the total are expected to
        // be empty before the scroll.
        QCOMPARE(f.row(f.w.TableVersions, rows - 1).mid(2), (QStringList{QString(), QString()}));
        // No events are processed between the scroll and the next check, so the rows must be read
        // during the scroll itself and not in a later timer.
        f.w.TableVersions->scrollToBottom();
        QCOMPARE(f.row(f.w.TableVersions, rows - 1).mid(2),
                 (QStringList{QStringLiteral("1"), QStringLiteral("10")}));
        QCOMPARE(f.row(f.w.TableVersions, rows - 2).mid(2),
                 (QStringList{QStringLiteral("2"), QStringLiteral("20")}));
    }

    // The difference of the newest version against the file now, as rows.
    void differenceAsRows_data() {
        QTest::addColumn<Records>("then");
        QTest::addColumn<Records>("now");
        QTest::addColumn<QList<QStringList>>("rows"); // change and the first three cells
        const QStringList bread = rec("Хлеб", "1", "10");
        const QStringList cheese = rec("Сыр", "2", "20");
        QTest::newRow("added") << Records{bread} << Records{bread, cheese}
                               << QList<QStringList>{texts({"добавлена", "Сыр", "2", "20"})};
        QTest::newRow("removed") << Records{bread, cheese} << Records{cheese}
                                 << QList<QStringList>{texts({"удалена", "Хлеб", "1", "10"})};
        // The same name with another price is one changed row, showing only the differing cell as
        // then → now, and not a removal plus an addition.
        QTest::newRow("changed") << Records{bread, cheese} << Records{bread, rec("Сыр", "2", "25")}
                                 << QList<QStringList>{texts({"изменена", "Сыр", "2", "20 → 25"})};
        // The order of records is no difference, so the table stays empty and copying is off.
        QTest::newRow("moved, nothing else")
            << Records{bread, cheese} << Records{cheese, bread} << QList<QStringList>{};
        // Different names are not paired as a change; the removed record is listed before the
        // added one.
        QTest::newRow("one removed, another added")
            << Records{bread} << Records{cheese}
            << QList<QStringList>{texts({"удалена", "Хлеб", "1", "10"}),
                                  texts({"добавлена", "Сыр", "2", "20"})};
    }

    void differenceAsRows() {
        QFETCH(Records, then);
        QFETCH(Records, now);
        QFETCH(QList<QStringList>, rows);
        Fixture f;
        const QString april = f.month("april.kpx");
        // The first save creates the file and the second replaces it, so version 0 holds the
        // records of then while the file holds those of now.
        f.save(april, then);
        f.save(april, now);
        f.w.refresh();
        QVERIFY(f.w.selectFile(april));
        QVERIFY(f.w.selectVersion(0));
        QCOMPARE(f.w.TableDiff->rowCount(), int(rows.size()));
        for (int r = 0; r < rows.size(); ++r)
            QCOMPARE(f.row(f.w.TableDiff, r).mid(0, 4), rows[r]);
        // The button follows the presence of rows, not their kind: it is on even for the case with
        // nothing but an added record, where copyRecords() finds nothing to copy.
        QCOMPARE(f.w.ButtonCopy->isEnabled(), !rows.isEmpty());
    }

    // A month not shown: the version goes back whole and what it replaced becomes a version.
    void restorePutsTheVersionBack() {
        Fixture f;
        const QString april = f.month("april.kpx");
        f.save(april, {rec("Хлеб", "1", "10")});
        const QByteArray first = kx::test::readAll(april);
        f.save(april, {rec("Сыр", "2", "20")});
        const QByteArray second = kx::test::readAll(april);
        f.w.refresh();
        QVERIFY(f.w.selectFile(april));
        QVERIFY(f.w.selectVersion(0));
        f.w.ButtonRestore->click();
        QCOMPARE(kx::test::readAll(april), first);
        // The restore goes through the same replace hook as a save, so the cheese file it
        // overwrote becomes the newest version, and the restored version stays in the history
        // behind it.
        const QList<kx::FileVersion> kept = f.history.versions(april);
        QCOMPARE(kept.size(), 2);
        QCOMPARE(f.history.bytes(kept.first()), second);
        QCOMPARE(f.fakes.modal.messages,
                 QStringList{QStringLiteral("Версия от 15.03.2026 10:02:00 восстановлена. То, "
                                            "что было в файле, сохранено в истории.")});
        // The window shows the history as it is now.
        QCOMPARE(f.w.TableVersions->rowCount(), 2);
    }

    // A name list goes back whole too, and the boxes that offer its names are told; its names
    // are its records.
    void nameListRestored() {
        Fixture f;
        const QString users = f.folder.file(kx::kUsersList);
        kx::SaveNameList(users, {QStringLiteral("Маша"), QStringLiteral("Петя")});
        const QByteArray first = kx::test::readAll(users);
        kx::SaveNameList(users, {QStringLiteral("Маша")});
        QStringList told;
        // Connected before the restore, so that the signal it sends is caught.
        QObject::connect(&f.w, &THistoryWin::listRestored, [&](const QString& p) { told << p; });
        f.w.refresh();
        QVERIFY(f.w.selectFile(users));
        QCOMPARE(f.row(f.w.TableVersions, 0).mid(2), (QStringList{QStringLiteral("2"), QString()}));
        // The difference is there without a call of selectVersion(), so choosing a file must also
        // choose its newest version. The row has just two cells here: a name list has no quantity
        // or price.
        QCOMPARE(f.row(f.w.TableDiff, 0), texts({"удалена", "Петя"}));
        QCOMPARE(f.w.restoreVersion(users, f.w.versions().first()).kind, Outcome::Done);
        QCOMPARE(kx::test::readAll(users), first);
        QCOMPARE(told, QStringList{users});
    }

    // A version that is not a ledger is never written over the month.
    void damagedVersionRefused() {
        Fixture f;
        const QString april = f.month("april.kpx");
        f.save(april, {rec("Хлеб", "1", "10")});
        kx::writeFileAtomically(april, "8\r\nnonsense");
        kx::forgetLedgerStamp(april);
        // This save replaces the broken content, which makes it the newest version, the one
        // first() returns below.
        f.save(april, {rec("Сыр", "2", "20")});
        const QByteArray now = kx::test::readAll(april);
        // The refusal comes back as an outcome, and the file must keep its bytes to the last one.
        const Outcome o = f.w.restoreVersion(april, f.history.versions(april).first());
        QCOMPARE(o.kind, Outcome::DamagedFile);
        QCOMPARE(kx::test::readAll(april), now);
    }

    // The shown month reloads after a restore; unsaved edits are asked for first.
    void restoreOfTheShownMonth_data() {
        QTest::addColumn<bool>("dirty");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<bool>("restored");
        QTest::newRow("saved: no question") << false << false << true;
        QTest::newRow("unsaved, Yes") << true << true << true;
        QTest::newRow("unsaved, No") << true << false << false;
    }

    void restoreOfTheShownMonth() {
        QFETCH(bool, dirty);
        QFETCH(bool, yes);
        QFETCH(bool, restored);
        Fixture f;
        const QString march = f.month("march.kpx");
        f.save(march, {rec("Хлеб", "1", "10")});
        const QByteArray first = kx::test::readAll(march);
        f.save(march, {rec("Сыр", "2", "20")});
        const QByteArray second = kx::test::readAll(march);
        // The saves went to the file past the model, so it has to load the month again before its
        // cells can be compared.
        f.model.reloadMonth();
        // Column 1 is the name and row 1 the first record; row 0 holds the headings.
        QCOMPARE(f.model.expenses().cell(1, 1), QStringLiteral("Сыр"));
        if (dirty) {
            f.model.expenses().setCell(1, 1, QStringLiteral("Кефир"));
            f.model.setDirty(true);
            // The answer is prepared only when a question is expected; the count of questions
            // below proves that a saved month is restored without one.
            f.fakes.modal.answer(yes);
        }
        const Outcome o = f.w.restoreVersion(march, f.history.versions(march).first());
        QCOMPARE(f.fakes.modal.questions.size(), dirty ? 1 : 0);
        QCOMPARE(o.kind, restored ? Outcome::Done : Outcome::Unchanged);
        QCOMPARE(kx::test::readAll(march), restored ? first : second);
        // The only row that is not restored is the one answered No, so the edit typed above must
        // still be in the ledger there.
        QCOMPARE(f.model.expenses().cell(1, 1),
                 restored ? QStringLiteral("Хлеб") : QStringLiteral("Кефир"));
        // After a restore the ledger equals its file and is no longer dirty; after No the edit
        // still waits to be saved.
        QCOMPARE(f.model.dirty(), !restored);
    }

    // Chosen records of a version go into the month: its file, or the shown ledger.
    void copyRecordsIntoTheMonth_data() {
        QTest::addColumn<bool>("shown");
        QTest::newRow("a month not shown") << false;
        QTest::newRow("the shown month") << true;
    }

    void copyRecordsIntoTheMonth() {
        QFETCH(bool, shown);
        Fixture f;
        const QString path = f.month(shown ? "march.kpx" : "april.kpx");
        f.save(path, {rec("Хлеб", "1", "10"), rec("Сыр", "2", "20"), rec("Чай", "1", "5")});
        f.save(path, {rec("Сыр", "2", "20")});
        f.model.reloadMonth();
        f.w.refresh();
        QVERIFY(f.w.selectFile(path));
        QVERIFY(f.w.selectVersion(0));
        QCOMPARE(f.w.TableDiff->rowCount(), 2);
        // The argument lists rows of the difference, not of the version. Bread and tea are missing
        // from the file now, so row 0 is Хлеб and row 1 is Чай, and only the tea is copied.
        const Outcome o = f.w.copyRecords({1});
        QCOMPARE(o.kind, Outcome::Done);
        QStringList names;
        if (shown) {
            // For the shown month the record goes into the ledger model and marks it dirty; for
            // another month it is written straight to the file.
            for (int r = 1; r < f.model.expenses().rowCount(); ++r)
                names << f.model.expenses().cell(1, r);
            QVERIFY(f.model.dirty());
        } else {
            kx::TextGrid g;
            QCOMPARE(kx::readLedgerFile(path, g), kx::LedgerRead::Loaded);
            for (int r = 1; r < g.rowCount(); ++r)
                names << g.cell(1, r);
            // Column 3 is the price and row 2 the second record: the tea arrived with its price of
            // 5, behind the cheese.
            QCOMPARE(g.cell(3, 2), QStringLiteral("5"));
        }
        QCOMPARE(names, (QStringList{QStringLiteral("Сыр"), QStringLiteral("Чай")}));
        // Rows that only the file has now are nothing to copy.
        f.save(path, {rec("Сыр", "2", "20"), rec("Чай", "1", "5"), rec("Мёд", "1", "7")});
        f.model.reloadMonth();
        f.w.refresh();
        QVERIFY(f.w.selectFile(path));
        QVERIFY(f.w.selectVersion(0));
        // Row 0 is an added record in both cases. The file of the month not shown already had the
        // copied tea, so only the honey is new; the shown month's copy was never saved, so its
        // file gains both tea and honey.
        QCOMPARE(f.row(f.w.TableDiff, 0).first(), QStringLiteral("добавлена"));
        QCOMPARE(f.w.copyRecords({0}).kind, Outcome::NoRowSelected);
    }

    // settings.ini is listed with its versions; the difference is its keys (key, now, then),
    // the password's stored form never shown; a restore puts the bytes back, keeps what it
    // replaced and says what waits for the next start.
    void settingsListedComparedAndRestored() {
        Fixture f;
        const QString ini = f.folder.file(kx::kSettingsFile);
        const QByteArray first = "[Kopix]\r\nPassword=9f8e7d6c\r\n[MainSettings]\r\n"
                                 "Currency=EUR\r\nDataDir=D:\\Old\r\n[Style]\r\nFontSize=10\r\n";
        // The section and the password key are spelled here in another case and with blanks round
        // the sign. They must still be matched with the first text, or the password would show as
        // one key gone and another added.
        const QByteArray second = "[kopix]\r\npassword = 1a2b3c4d\r\n[MainSettings]\r\n"
                                  "Currency=USD\r\nDataDir=D:\\Old\r\n[Style]\r\nFontSize=10\r\n"
                                  "Font=Arial\r\n";
        kx::writeFileAtomically(ini, first);
        // A direct write does not move the clock as save() does, so it is moved by hand.
        f.fakes.clock.time = f.fakes.clock.time.addSecs(60);
        kx::writeFileAtomically(ini, second);
        f.w.refresh();
        QVERIFY(f.files().contains(QStringLiteral("Настройки")));
        QVERIFY(f.w.selectFile(ini));
        QCOMPARE(f.w.TableVersions->rowCount(), 1);
        QVERIFY(f.w.selectVersion(0));
        QList<QStringList> rows;
        for (int r = 0; r < f.w.TableDiff->rowCount(); ++r)
            rows << f.row(f.w.TableDiff, r);
        // Currency gives the value now and then the value of the version. Font exists only now, so
        // its last cell is empty. DataDir and FontSize are equal in both texts and get no row. The
        // password row says the same in both columns, so neither stored form can be read there.
        QCOMPARE(rows, (QList<QStringList>{
                           texts({"[kopix] password", "(пароль изменён)", "(пароль изменён)"}),
                           texts({"[MainSettings] Currency", "USD", "EUR"}),
                           texts({"[Style] Font", "Arial", ""})}));
        // Settings have no records, so copying stays off although the table has rows.
        QVERIFY(!f.w.ButtonCopy->isEnabled());

        int applied = 0;
        QObject::connect(&f.w, &THistoryWin::settingsRestored, [&] { ++applied; });
        QStringList lists;
        QObject::connect(&f.w, &THistoryWin::listRestored, [&](const QString& p) { lists << p; });
        const Outcome o = f.w.restoreVersion(ini, f.w.versions().first());
        QCOMPARE(o.kind, Outcome::Done);
        QCOMPARE(kx::test::readAll(ini), first);
        QCOMPARE(f.history.bytes(f.history.versions(ini).first()), second);
        // One restore sends settingsRestored once, and listRestored not at all, as that one is for
        // name lists.
        QCOMPARE(applied, 1);
        QVERIFY(lists.isEmpty());
        QVERIFY2(o.message.endsWith(QStringLiteral("Пароль из этих настроек будет действовать со "
                                                   "следующего запуска программы.")),
                 qPrintable(o.message));
        // DataDir is the same in both texts, so the message must speak of the password alone and
        // not of the data folder.
        QVERIFY(!o.message.contains(QStringLiteral("Папка данных")));
    }

    // A version's record goes into the shown month with the columns it carries beyond the
    // ledger's own, and the save writes them, whether the month's file has those columns
    // now or not.
    void copiedRecordKeepsItsExtraColumns_data() {
        QTest::addColumn<int>("colsNow");
        QTest::newRow("the file now without them") << 8;
        QTest::newRow("the file now with them") << 10;
    }

    void copiedRecordKeepsItsExtraColumns() {
        QFETCH(int, colsNow);
        Fixture f;
        const QString march = f.month("march.kpx");
        const QStringList headings = texts({"№", "Наименование", "Кол.", "Цена", "Кто", "День",
                                            "Время", "Прим.", "Счёт", "Оплата"});
        // Nine cells for ten columns: the number in the first column is not part of the record.
        // The last two cells belong to the extra columns.
        const QStringList bread =
            texts({"Хлеб", "1", "10", "Маша", "3", "09:05", "", "сч 5", "карта"});
        const QStringList cheese = texts({"Сыр", "2", "20", "Маша", "4", "10:00", "", "", ""});
        f.fakes.clock.time = f.fakes.clock.time.addSecs(60);
        kx::test::LedgerBuilder(10).headings(headings).records({bread, cheese}).write(march);
        f.fakes.clock.time = f.fakes.clock.time.addSecs(60);
        kx::test::LedgerBuilder(colsNow).headings(headings).records({cheese}).write(march);
        f.model.reloadMonth();
        f.w.refresh();
        QVERIFY(f.w.selectFile(march));
        QVERIFY(f.w.selectVersion(0));
        // Only the bread differs. The cheese has empty extra cells in the version, and a file of 8
        // columns that lacks them altogether must count as equal.
        QCOMPARE(f.w.TableDiff->rowCount(), 1);
        QCOMPARE(f.w.copyRecords({0}).kind, Outcome::Done);
        // The copy went into the shown ledger only, so it reaches the file through this save.
        f.model.SaveData();
        kx::TextGrid g;
        QCOMPARE(kx::readLedgerFile(march, g), kx::LedgerRead::Loaded);
        // With 8 columns in the file before, the save has to widen it to 10 for the copied record.
        QCOMPARE(g.colCount(), 10);
        QStringList heads;
        QStringList copied;
        for (int c = 0; c < 10; ++c) {
            heads << g.cell(c, 0);
            copied << g.cell(c, 2);
        }
        // Only the two extra headings are compared; they must come along with the cells.
        QCOMPARE(heads.mid(8), headings.mid(8));
        // The bread was record 1 in the version and now follows the cheese, so it is numbered 2
        // while its other nine cells are unchanged.
        QCOMPARE(copied, QStringList{QStringLiteral("2")} + bread);
    }
};

QTEST_MAIN(TestHistoryWin)
#include "tst_historywin.moc"
