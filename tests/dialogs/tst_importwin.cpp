/*
 * Tests the import of bank statements, from the reader's result through the preview to the ledger
 * files. The first tests build the dialogs directly, edit the rows and widgets, and read back the
 * plan, the rules and the labels. The later ones drive the main window, mostly with a lambda in
 * place of its statement reader, while a hook on the fake modal presses the dialog's buttons.
 * Answers to questions are queued before the call that asks them, so they must stand in the order
 * of the questions. Whether files were written is judged by comparing byte snapshots of a folder.
 */
#include "dialogs/importwin.h"
#include "ledgers/monthrecords.h"
#include "ledgers/statementimport.h"
#include "platform/cp1251.h"
#include "statements/statementloader.h"
#include "storage/importrules.h"
#include "storage/namelist.h"
#include "support/fakeservices.h"
#include "support/files.h"
#include "support/mainwinfixture.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QDragEnterEvent>
#include <QLabel>
#include <QMap>
#include <QMimeData>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QUrl>

using namespace kx;
using kx::statements::ColumnMapping;
using kx::statements::ReadResult;
using kx::statements::Statement;
using kx::statements::Transaction;

namespace {

// The amount is text without a sign, and the direction is carried by inflow alone. All rows get
// the same account, so a plan built from them has a single card to assign a person to.
Transaction op(QDate date, const char* amount, const char* description, bool inflow = false,
               const char* bankId = "") {
    Transaction t;
    t.date = date;
    t.amount = QString::fromUtf8(amount);
    t.description = QString::fromUtf8(description);
    t.inflow = inflow;
    t.bankId = QString::fromUtf8(bankId);
    t.account = QStringLiteral("*1234");
    return t;
}

// An invalid value turns into an empty string, so a wrong row or column shows up as a text
// mismatch in the caller.
QString cell(const QAbstractItemModel& m, int row, int column, int role = Qt::DisplayRole) {
    return m.data(m.index(row, column), role).toString();
}

// Every file under the folder, hidden ones too, with its bytes.
QMap<QString, QByteArray> snapshot(const QString& folder) {
    // The map is sorted by path, so two snapshots compare equal whatever order the folder is
    // walked in. Folders have no entry of their own: an empty one that appears or vanishes goes
    // unnoticed.
    QMap<QString, QByteArray> out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The key is the path below the folder with its leading slash: for /t/data, the file
        // /t/data/charges/january.kpx becomes /charges/january.kpx. The folder must be passed
        // without a trailing slash for the keys to keep this form.
        out.insert(path.mid(folder.size()), kx::test::readAll(path));
    }
    return out;
}

// A plan of three rows in a data folder without records (today 20 March 2026): an expense, an
// income, and one of a later date, held back.
struct Preview {
    // The order of the fields matters. The path in data is computed from folder, so folder comes
    // first; win comes last, so it is destroyed first, while the fakes whose services it was given
    // still exist.
    kx::test::TempProgramFolder folder;
    kx::test::FakeServices fakes;
    QString data = folder.file(QStringLiteral("data"));
    ImportRules rules;
    std::unique_ptr<TImportWin> win;
    // The charges are the expense names already on the user's list. The list of incomes is passed
    // empty, so an imported income name always counts as new.
    explicit Preview(const QStringList& charges = {}) {
        QDir().mkpath(data + QStringLiteral("/charges"));
        QDir().mkpath(data + QStringLiteral("/incomes"));
        Statement s;
        // The tests refer to these rows by index: 0 and 2 are expenses, 1 is the income, and 3 is
        // dated 1 April, after the plan's 20 March, so it is held back.
        s.rows = {op({2026, 3, 1}, "250,00", "PYATEROCHKA 17 MOSCOW"),
                  op({2026, 3, 2}, "90000", "ZARPLATA", true), op({2026, 3, 3}, "99", "APTEKA"),
                  op({2026, 4, 1}, "5", "LATER")};
        // These operations have no rows; the number only reaches the counts label.
        s.notCompleted = 2;
        win = std::make_unique<TImportWin>(
            planImport(s, rules, data, QDate(2026, 3, 20)), rules,
            QStringList{QStringLiteral("Маша"), QStringLiteral("Петя")}, charges, QStringList(),
            fakes.services());
    }
    ImportRowsModel& model() const { return *win->rowsModel(); }
};

} // namespace

// Qt Test runs each private slot as a test, except those ending in _data, which supply the rows
// their namesake is run with. The class has no fields: every test builds its own fixture, so none
// depends on another having run.
class ImportWin : public QObject {
    Q_OBJECT
private slots:
    void previewShowsWhereEachRowGoes();
    void renamingOffersARule_data();
    void renamingOffersARule();
    void cardsPersonAndRulesTableChangeTheRows();
    void namesTheListsLackAreOffered();
    void mappingStepGivesTheColumns();

    void readerErrorIsShownAndNothingWritten();
    void missingReaderModuleIsNamedAndNothingWritten();
    void realOfxImportedThroughTheBuiltModule();
    void wholeImportIsOneUndoStep();
    void unknownCsvHeaderAsksForColumnsOnce();
    void undoRefusedWhenAFileChangedSince();
    void unsavedShownMonthIsAskedFirst_data();
    void unsavedShownMonthIsAskedFirst();
    void fileDroppedOnTheWindowIsImported();
};

void ImportWin::previewShowsWhereEachRowGoes() {
    Preview p;
    // The tester stays attached to the model and repeats its checks when the model signals a
    // change, so the edits made further down are covered as well.
    QAbstractItemModelTester tester(&p.model());
    ImportRowsModel& m = p.model();
    QCOMPARE(m.rowCount(), 4);
    QCOMPARE(cell(m, 0, ImportRowsModel::Destination), QStringLiteral("Расходы, Март 2026"));
    QCOMPARE(cell(m, 1, ImportRowsModel::Destination), QStringLiteral("Доходы, Март 2026"));
    QCOMPARE(cell(m, 0, ImportRowsModel::Date), QStringLiteral("01.03.2026"));
    QCOMPARE(cell(m, 1, ImportRowsModel::Amount), QStringLiteral("+90000"));
    QCOMPARE(cell(m, 0, ImportRowsModel::Name), QStringLiteral("PYATEROCHKA 17 MOSCOW"));
    QCOMPARE(m.data(m.index(0, ImportRowsModel::Tick), Qt::CheckStateRole).toInt(),
             int(Qt::Checked));
    QCOMPARE(cell(m, 3, ImportRowsModel::Found),
             QStringLiteral("отложено: дата позже сегодняшней"));
    // A row held back cannot be ticked or renamed.
    QVERIFY(!(m.flags(m.index(3, ImportRowsModel::Tick)) & Qt::ItemIsUserCheckable));
    // The flags only tell a view what to offer. The model has to refuse the change by itself too,
    // because setData can be called directly, as here.
    QVERIFY(!m.setData(m.index(3, ImportRowsModel::Tick), Qt::Checked, Qt::CheckStateRole));
    // The 4 is the 3 rows to import plus the 1 held back. The 2 uncompleted operations are counted
    // apart from it.
    QCOMPARE(p.win->LabelCounts->text(),
             QStringLiteral("Операций: 4, к импорту: 3, отложено: 1, пропущено незавершённых: 2"));
    // Unticking the income takes the count from 3 to 2. The label must follow the model without
    // any action in the window, and the window's plan must hold the same state, since the import
    // works from it.
    QVERIFY(m.setData(m.index(1, ImportRowsModel::Tick), Qt::Unchecked, Qt::CheckStateRole));
    QVERIFY(p.win->LabelCounts->text().contains(QStringLiteral("к импорту: 2")));
    QVERIFY(!p.win->plan().rows[1].ticked);
}

void ImportWin::renamingOffersARule_data() {
    QTest::addColumn<bool>("keep");
    QTest::newRow("kept as a rule") << true;
    QTest::newRow("this row only") << false;
}

void ImportWin::renamingOffersARule() {
    QFETCH(bool, keep);
    Preview p;
    ImportRowsModel& m = p.model();
    // The question is asked inside setData, so the answer has to be waiting before the edit.
    p.fakes.modal.answer(keep);
    // The spaces around the new name are dropped, both in the question and in the row. The rule
    // offered takes only the first word of «PYATEROCHKA 17 MOSCOW», leaving out the number and the
    // city.
    QVERIFY(m.setData(m.index(0, ImportRowsModel::Name), QStringLiteral(" Продукты ")));
    QCOMPARE(p.fakes.modal.questions,
             QStringList{QStringLiteral("Запомнить правило: описание с «PYATEROCHKA» — "
                                        "«Продукты»?")});
    // The row takes the new name whichever answer is given; the answer decides only whether a rule
    // is kept.
    QCOMPARE(cell(m, 0, ImportRowsModel::Name), QStringLiteral("Продукты"));
    const std::vector<NameRule> expected =
        keep ? std::vector<NameRule>{{QStringLiteral("PYATEROCHKA"), LedgerKind::Expenses,
                                      QStringLiteral("Продукты")}}
             : std::vector<NameRule>{};
    QCOMPARE(p.win->rules().rules, expected);
    QCOMPARE(p.win->TableRules->rowCount(), keep ? 1 : 0);
    // An income is never named by an expense rule.
    QCOMPARE(cell(m, 1, ImportRowsModel::Name), QStringLiteral("ZARPLATA"));
}

void ImportWin::cardsPersonAndRulesTableChangeTheRows() {
    Preview p;
    ImportRowsModel& m = p.model();
    // Four rows, but one account, so one line in the table of cards.
    QCOMPARE(p.win->TableCards->rowCount(), 1);
    auto* box = qobject_cast<QComboBox*>(p.win->TableCards->cellWidget(0, 1));
    QVERIFY(box);
    box->setCurrentText(QStringLiteral("Петя"));
    QCOMPARE(cell(m, 0, ImportRowsModel::Person), QStringLiteral("Петя"));
    // The person is chosen for the card, not for a row: the expense and the income of the same
    // account both change, and the rules remember the choice under the account.
    QCOMPARE(cell(m, 1, ImportRowsModel::Person), QStringLiteral("Петя"));
    QCOMPARE(p.win->rules().persons.value(QStringLiteral("*1234")), QStringLiteral("Петя"));

    // A rule typed in the table names the rows; deleted, it names them no more.
    p.fakes.modal.answer(true);
    QVERIFY(m.setData(m.index(2, ImportRowsModel::Name), QStringLiteral("Аптека")));
    QCOMPARE(p.win->TableRules->rowCount(), 1);
    // Row 2 got its name by hand, but the name was kept as a rule, so it follows later edits of
    // that rule. Column 2 of the table holds the name the rule gives.
    p.win->TableRules->item(0, 2)->setText(QStringLiteral("Лекарства"));
    QCOMPARE(cell(m, 2, ImportRowsModel::Name), QStringLiteral("Лекарства"));
    // The delete button works on the table's current row, so one has to be made current first.
    p.win->TableRules->setCurrentCell(0, 0);
    p.win->ButtonDeleteRule->click();
    QVERIFY(p.win->rules().rules.empty());
    // With no rule left, the row falls back to the bank's description and not to the name typed
    // earlier.
    QCOMPARE(cell(m, 2, ImportRowsModel::Name), QStringLiteral("APTEKA"));
}

void ImportWin::namesTheListsLackAreOffered() {
    // APTEKA is on the list already and LATER is held back, so neither may appear in the questions
    // below.
    Preview p({QStringLiteral("APTEKA")});
    p.fakes.modal.answer(true);  // the expenses
    p.fakes.modal.answer(false); // the incomes
    p.win->ButtonImport->click();
    QCOMPARE(p.win->result(), int(QDialog::Accepted));
    QCOMPARE(p.fakes.modal.questions,
             (QStringList{QStringLiteral("Новые названия: PYATEROCHKA 17 MOSCOW. Сохранить их в "
                                         "«Список расходов»?"),
                          QStringLiteral("Новые названия: ZARPLATA. Сохранить их в «Список "
                                         "доходов»?")}));
    // The window hands back the names agreed to, separately for each list; a refused list comes
    // back empty.
    QCOMPARE(p.win->newCharges(), QStringList{QStringLiteral("PYATEROCHKA 17 MOSCOW")});
    QVERIFY(p.win->newIncomes().isEmpty());
}

void ImportWin::mappingStepGivesTheColumns() {
    kx::test::FakeServices fakes;
    TImportMapWin win({QStringLiteral("Дата"), QStringLiteral("Приход"), QStringLiteral("Расход"),
                       QStringLiteral("Назначение")},
                      fakes.services());
    // Each combo box has an extra entry before the headers, so its index is the column number plus
    // one: index 1 is column 0, «Дата», and index 4 is column 3, «Назначение».
    win.ComboDate->setCurrentIndex(1);
    win.ComboDescription->setCurrentIndex(4);
    // A date and a description are not enough: without a column for money the dialog shows a
    // message and is not accepted. The same window then goes on with its earlier choices intact.
    win.ButtonOk->click(); // no money column yet
    QCOMPARE(fakes.modal.messages.size(), 1);
    QVERIFY(win.result() != QDialog::Accepted);
    win.ComboInflow->setCurrentIndex(2);
    win.ComboOutflow->setCurrentIndex(3);
    win.ButtonOk->click();
    QCOMPARE(win.result(), int(QDialog::Accepted));
    // Columns left unset here keep their defaults, so the comparison also checks that the dialog
    // sets nothing that was not chosen.
    ColumnMapping expected;
    expected.date = 0;
    expected.inflow = 1;
    expected.outflow = 2;
    expected.description = 3;
    QCOMPARE(win.mapping(), expected);
    // The columns are stored in one type and handed to the reader in another. The trip there and
    // back must lose nothing, or a remembered header would be read with other columns.
    QCOMPARE(columnMappingOf(importColumnsOf(expected)), expected);
}

void ImportWin::readerErrorIsShownAndNothingWritten() {
    kx::test::MainWinFixture m;
    TMainWin& w = m.start();
    const QString file = m.folder.file(QStringLiteral("выписки/bank.ofx"));
    QDir().mkpath(QFileInfo(file).path());
    // The content is of no account here: the reader set below ignores its arguments.
    kx::test::writeAll(file, "OFXHEADER:100\r\n");
    // Taken after the window has started, so that only changes made by the import can show up.
    const auto before = snapshot(m.folder.path());
    m.chooser.nextFile = file;
    w.statementReader = [](const QString&, const ColumnMapping*) {
        ReadResult r;
        r.errorText = QStringLiteral("Файл «bank.ofx», строка 7: нет даты операции.");
        return r;
    };
    w.NImport->trigger();
    QCOMPARE(m.modal.log,
             QStringList{QStringLiteral("message: Файл «bank.ofx», строка 7: нет даты операции.")});
    // Only the folder chosen is kept, in the settings.
    auto after = snapshot(m.folder.path());
    // The settings are removed from the second snapshot only, so the comparison also requires that
    // no settings file existed before the import.
    after.remove(QStringLiteral("/settings.ini"));
    QCOMPARE(after, before);
    QCOMPARE(m.ini().readString(QStringLiteral("Import"), QStringLiteral("Folder"), QString()),
             QFileInfo(file).absolutePath());
    // The second run is there to see which folder the chooser opens at: the one the first file
    // came from.
    w.NImport->trigger();
    QCOMPARE(m.chooser.startFolders.last(), QFileInfo(file).absolutePath());
}

// The program's own readers come from a module beside it; a test program has none beside it,
// so the import says which file is missing and writes nothing.
void ImportWin::missingReaderModuleIsNamedAndNothingWritten() {
    kx::test::MainWinFixture m;
    TMainWin& w = m.start();
    const QString file = m.folder.file(QStringLiteral("bank.ofx"));
    kx::test::writeAll(file, "OFXHEADER:100\r\n");
    const auto before = snapshot(m.folder.path());
    // The window's own reader is left in place here, unlike in the tests that set statementReader.
    w.importStatement(file);
    // The path is worked out from the folder of the running program: /b/tests gives
    // /b/lib/kopilax/libkopilax-statements.so. It must be cleaned of the «..», since the message
    // is compared as text.
    const QString module =
        QDir::cleanPath(QCoreApplication::applicationDirPath() +
                        QStringLiteral("/../lib/kopilax/libkopilax-statements.so"));
    QCOMPARE(m.modal.log, QStringList{QStringLiteral("message: Модуль чтения выписок «%1» не "
                                                     "найден. Выписка не импортирована.")
                                          .arg(module)});
    QCOMPARE(snapshot(m.folder.path()), before);
}

// A real OFX file through the real module beside the built program, into the ledgers.
void ImportWin::realOfxImportedThroughTheBuiltModule() {
    kx::test::MainWinFixture m; // 15 March 2024, March shown
    TMainWin& w = m.start();
    const QString file = m.folder.file(QStringLiteral("bank.ofx"));
    // Both operations fall in the shown month and before the fixture's 15 March, so neither is
    // held back. The minus in TRNAMT makes the first one an expense.
    kx::test::writeAll(file, "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\n\r\n"
                             "<OFX><BANKMSGSRSV1><STMTTRNRS><TRNUID>1<STMTRS><CURDEF>RUB"
                             "<BANKACCTFROM><BANKID>1<ACCTID>40817<ACCTTYPE>CHECKING"
                             "</BANKACCTFROM><BANKTRANLIST><DTSTART>20240301<DTEND>20240331"
                             "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240305<TRNAMT>-250.00"
                             "<FITID>A-1<NAME>PYATEROCHKA</STMTTRN>"
                             "<STMTTRN><TRNTYPE>CREDIT<DTPOSTED>20240310<TRNAMT>5000"
                             "<FITID>A-2<NAME>ZARPLATA</STMTTRN>"
                             "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\r\n");
    // The path of the built program is passed in, so the module is looked for beside that program
    // and not beside the test.
    w.statementReader = [](const QString& path, const ColumnMapping* mapping) {
        return kx::statements::readThroughModule(QStringLiteral(KOPILAX_EXE), path, mapping);
    };
    // If the preview never opens, this stays -1 and the comparison after the import fails.
    int previewRows = -1;
    m.modal.onModal = [&](QObject* window) {
        auto* win = qobject_cast<TImportWin*>(window);
        // Inside a lambda QVERIFY only leaves the lambda, not the test, so the results are checked
        // again after the import.
        QVERIFY(win);
        previewRows = int(win->plan().rows.size());
        win->ButtonImport->click();
    };
    // One refusal for the new expense name and one for the new income name.
    m.modal.answer(false);
    m.modal.answer(false);
    w.importStatement(file);
    QCOMPARE(previewRows, 2);
    QCOMPARE(m.modal.messages.last().section(u'\n', 0, 0),
             QStringLiteral("Импортировано записей: 2."));
    // Cells are addressed by column first and then by row, and the records start at row 1.
    QCOMPARE(w.model().expenses().cell(1, 1), QStringLiteral("PYATEROCHKA"));
    QVERIFY(m.modal.errors.isEmpty());
}

void ImportWin::wholeImportIsOneUndoStep() {
    kx::test::MainWinFixture m; // 15 March 2024, March shown
    const QString data = m.folder.file(QStringLiteral("data"));
    // A record already in March makes the import add to an existing file there, while January and
    // February get new ones. It also gives the total a known start of 40.
    RecordChange bread;
    bread.expense = {QStringLiteral("Хлеб"),
                     QStringLiteral("1"),
                     QStringLiteral("40"),
                     QStringLiteral("Маша"),
                     QStringLiteral("2"),
                     QString(),
                     QString(),
                     {}};
    // Written before the window starts, so that it is loaded with the month and is not a step the
    // window could undo.
    QVERIFY(applyMonthChanges(data, {{3, LedgerKind::Expenses, {bread}}}, m.clock.today())
                .front()
                .outcome.done());
    TMainWin& w = m.start();
    const auto before = snapshot(data);

    Statement s;
    s.format = QStringLiteral("OFX");
    // The emoji does not exist in Windows-1251, so the name is expected in the grid as «OZON ?»,
    // with a single question mark.
    Transaction ozon = op({2024, 3, 3}, "250", "OZON 🎁", false, "3");
    ozon.time = QTime(10, 5);
    s.rows = {op({2024, 1, 10}, "100", "PYATEROCHKA", false, "1"),
              op({2024, 2, 2}, "5000", "ZARPLATA", true, "2"), ozon};
    // The statement is captured by reference, so it must outlive every import that may call the
    // reader.
    w.statementReader = [&s](const QString&, const ColumnMapping*) {
        return ReadResult{ReadResult::Ok, s, {}};
    };
    bool previewed = false;
    m.modal.onModal = [&](QObject* window) {
        auto* win = qobject_cast<TImportWin*>(window);
        QVERIFY(win);
        // Nothing is written while the preview is open.
        QCOMPARE(snapshot(data), before);
        previewed = true;
        win->ButtonImport->click();
    };
    m.modal.answer(false); // the new names stay out of the lists
    m.modal.answer(false);
    w.importStatement(m.folder.file(QStringLiteral("bank.ofx")));
    QVERIFY(previewed);
    QCOMPARE(m.modal.messages.last().section(u'\n', 0, 0),
             QStringLiteral("Импортировано записей: 3."));
    // The shown month follows: its grid and total.
    QCOMPARE(w.model().expenses().cell(1, 2), QStringLiteral("OZON ?"));
    QCOMPARE(w.model().expenses().cell(6, 2), QStringLiteral("10:05"));
    // 40 for the bread plus 250 for the imported row.
    QCOMPARE(w.model().expenseLabel(), QStringLiteral("Всего: 290 руб."));
    const auto after = snapshot(data);
    QVERIFY(after.contains(QStringLiteral("/charges/january.kpx")));
    QVERIFY(after.contains(QStringLiteral("/incomes/february.kpx")));
    // The import's own hidden file lies in the data folder, which is why the snapshots have to
    // include hidden files.
    QVERIFY(after.contains(QStringLiteral("/.kopilax-import")));

    QCOMPARE(w.NUndo->text(), QStringLiteral("&Отменить: импорт выписки"));
    w.NUndo->trigger();
    // One undo must restore March byte for byte and also remove the files the import created, the
    // hidden one included.
    QCOMPARE(snapshot(data), before);
    QCOMPARE(w.model().expenseLabel(), QStringLiteral("Всего: 40 руб."));
    // Nothing is left to undo, so the three months went in as one step.
    QVERIFY(!w.NUndo->isEnabled());
    w.NRedo->trigger();
    QCOMPARE(snapshot(data), after);
    QCOMPARE(w.model().expenseLabel(), QStringLiteral("Всего: 290 руб."));
    QVERIFY(m.modal.errors.isEmpty());
}

void ImportWin::unknownCsvHeaderAsksForColumnsOnce() {
    kx::test::MainWinFixture m;
    TMainWin& w = m.start();
    const QString data = m.folder.file(QStringLiteral("data"));
    QList<bool> mapped;
    // The stub answers like a reader that does not know the header: without a mapping it returns
    // the headers and asks for one, and with a mapping it succeeds only for columns 0, 1 and 2.
    w.statementReader = [&mapped](const QString&, const ColumnMapping* mapping) {
        ReadResult r;
        r.statement.format = QStringLiteral("CSV");
        r.statement.headers = {QStringLiteral("Когда"), QStringLiteral("Сколько"),
                               QStringLiteral("Что")};
        r.statement.headerKey = QStringLiteral("Когда;Сколько;Что");
        mapped << (mapping != nullptr);
        if (!mapping) {
            r.status = ReadResult::NeedsMapping;
            return r;
        }
        r.status = mapping->date == 0 && mapping->amount == 1 && mapping->description == 2
                       ? ReadResult::Ok
                       : ReadResult::Failed;
        r.statement.rows = {op({2024, 3, 1}, "10", "X")};
        return r;
    };
    QStringList windows;
    m.modal.onModal = [&](QObject* window) {
        windows << window->objectName();
        if (auto* map = qobject_cast<TImportMapWin*>(window)) {
            // Again the column plus one: 1, 2 and 3 stand for columns 0, 1 and 2, the ones the
            // stub accepts.
            map->ComboDate->setCurrentIndex(1);
            map->ComboAmount->setCurrentIndex(2);
            map->ComboDescription->setCurrentIndex(3);
            map->ButtonOk->click();
        } else if (auto* win = qobject_cast<TImportWin*>(window)) {
            win->ButtonImport->click();
        }
    };
    // The only row is an expense, so one question about new names is expected.
    m.modal.answer(false);
    w.importStatement(QStringLiteral("a.csv"));
    QCOMPARE(windows, (QStringList{QStringLiteral("TImportMapWin"), QStringLiteral("TImportWin")}));
    // What is stored under the header key are column numbers, with -1 for each column not chosen.
    QCOMPARE(readImportRules(data).mappings.value(QStringLiteral("Когда;Сколько;Что")),
             (ImportColumns{0, -1, 1, -1, -1, 2, -1}));

    // The same header again: the remembered columns, and the row is known by now.
    windows.clear();
    mapped.clear();
    m.modal.onModal = [&](QObject* window) {
        windows << window->objectName();
        auto* win = qobject_cast<TImportWin*>(window);
        QVERIFY(win);
        // The first import wrote this very row, so the plan now marks it as a duplicate of a
        // record in the ledger.
        QCOMPARE(win->plan().rows.front().duplicate, ImportRow::SameRecord);
        win->ButtonCancel->click();
    };
    w.importStatement(QStringLiteral("b.csv"));
    QCOMPARE(windows, QStringList{QStringLiteral("TImportWin")});
    // The reader still goes first without a mapping, because the header key comes from its result.
    // Only then can the remembered columns be found and passed in a second call, with no dialog
    // between.
    QCOMPARE(mapped, (QList<bool>{false, true}));
}

// One month changed outside since the import: nothing is taken back, not even the others.
void ImportWin::undoRefusedWhenAFileChangedSince() {
    kx::test::MainWinFixture m;
    TMainWin& w = m.start();
    const QString data = m.folder.file(QStringLiteral("data"));
    Statement s;
    s.rows = {op({2024, 1, 10}, "100", "A", false, "1"), op({2024, 2, 2}, "5", "B", false, "2")};
    w.statementReader = [&s](const QString&, const ColumnMapping*) {
        return ReadResult{ReadResult::Ok, s, {}};
    };
    m.modal.onModal = [](QObject* window) {
        qobject_cast<TImportWin*>(window)->ButtonImport->click();
    };
    // Both new names are expenses and are asked about together, so one answer is enough.
    m.modal.answer(false);
    w.importStatement(QStringLiteral("bank.ofx"));
    const QString february = monthLedgerPath(data, 2, LedgerKind::Expenses);
    // One extra byte is enough for February to differ from what the import wrote.
    kx::test::writeAll(february, kx::test::readAll(february) + "x");
    // Taken after the outside change: the refused undo must leave that change in place, and
    // January as imported.
    const auto after = snapshot(data);
    // The import has reported its own result by now; clearing leaves only what the undo says.
    m.modal.messages.clear();
    w.NUndo->trigger();
    QCOMPARE(m.modal.messages,
             QStringList{QStringLiteral("Отменить импорт выписки нельзя: файл «february.kpx» с "
                                        "тех пор изменён. Это и более ранние действия больше не "
                                        "отменить.")});
    QCOMPARE(snapshot(data), after);
    QVERIFY(!w.NUndo->isEnabled());
}

void ImportWin::unsavedShownMonthIsAskedFirst_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("records");
    QTest::newRow("saved, then imported")
        << int(Modal::Answer::Yes) << QStringList{QStringLiteral("Сыр"), QStringLiteral("OZON")};
    QTest::newRow("dropped, then imported")
        << int(Modal::Answer::No) << QStringList{QStringLiteral("OZON")};
    // When called off, nothing reaches the file, neither the unsaved record nor the statement's
    // row.
    QTest::newRow("called off") << int(Modal::Answer::Cancel) << QStringList();
}

void ImportWin::unsavedShownMonthIsAskedFirst() {
    QFETCH(int, answer);
    QFETCH(QStringList, records);
    kx::test::MainWinFixture m;
    TMainWin& w = m.start();
    const QString data = m.folder.file(QStringLiteral("data"));
    ExpenseFields cheese;
    cheese.purchase = QStringLiteral("Сыр");
    cheese.quantity = QStringLiteral("1");
    cheese.price = QStringLiteral("300");
    cheese.day = QStringLiteral("1");
    // Adding the record leaves the month changed but not saved, which is what brings up the
    // question.
    w.model().addExpense(cheese);
    QVERIFY(w.model().dirty());
    Statement s;
    s.rows = {op({2024, 3, 5}, "250", "OZON")};
    w.statementReader = [&s](const QString&, const ColumnMapping*) {
        return ReadResult{ReadResult::Ok, s, {}};
    };
    m.modal.onModal = [](QObject* window) {
        qobject_cast<TImportWin*>(window)->ButtonImport->click();
    };
    // The first answer is for the unsaved month, the second for the new name. After Cancel the
    // import stops before the second question, so no answer is queued for it.
    m.modal.answer(Modal::Answer(answer));
    if (Modal::Answer(answer) != Modal::Answer::Cancel)
        m.modal.answer(true); // OZON goes to «Список расходов»
    w.importStatement(QStringLiteral("bank.ofx"));

    QStringList inFile;
    for (const ExpenseRecord& r : readMonthLedger(data, 3, LedgerKind::Expenses).expenses)
        inFile << r.purchase;
    QCOMPARE(inFile, records);
    // With no records expected in the file, the fallback applies: the cheese must still be in the
    // grid, unsaved. Otherwise the first record of the file is also the first in the grid.
    QCOMPARE(w.model().expenses().cell(1, 1), records.value(0, QStringLiteral("Сыр")));
    QCOMPARE(m.modal.cancellable.size(), 1);
    // Only names from the statement are offered for the list; the cheese typed by hand is not
    // added even when its month is saved.
    QCOMPARE(kx::LoadNameList(m.folder.file(QStringLiteral("list_charges.kpx"))),
             records.isEmpty() ? QStringList() : QStringList{QStringLiteral("OZON")});
}

void ImportWin::fileDroppedOnTheWindowIsImported() {
    kx::test::MainWinFixture m;
    TMainWin& w = m.start();
    const QString file = m.folder.file(QStringLiteral("выписка.csv"));
    kx::test::writeAll(file, "x");
    QStringList read;
    w.statementReader = [&read](const QString& path, const ColumnMapping*) {
        read << path;
        // A failed read ends the import with this text as the message, so no dialog has to be
        // handled.
        return ReadResult{ReadResult::Failed, {}, QStringLiteral("нет")};
    };
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(file)});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &drop);
    // Waits with the event loop running, so the check holds whether the import starts inside the
    // drop handler or after it has returned.
    QTRY_COMPARE(read, QStringList{file});
    QCOMPARE(m.modal.messages, QStringList{QStringLiteral("нет")});

    // Two files, or a folder, are not a statement.
    QMimeData two;
    two.setUrls({QUrl::fromLocalFile(file), QUrl::fromLocalFile(file)});
    QDragEnterEvent both(QPoint(10, 10), Qt::CopyAction, &two, Qt::LeftButton, Qt::NoModifier);
    // Cleared first, so that an event the window leaves untouched counts as refused.
    both.setAccepted(false);
    QApplication::sendEvent(&w, &both);
    QVERIFY(!both.isAccepted());
}

// The class is declared in a .cpp file, so the code moc generates for it has to be included here,
// after the class. Without it the program does not link.
QTEST_MAIN(ImportWin)
#include "tst_importwin.moc"
