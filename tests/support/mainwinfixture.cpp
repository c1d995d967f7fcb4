/*
 * Puts a user list and empty ledger folders on disk, then drives a real main window over them. The
 * stages build on each other: make() creates the window on the fixture's fakes, load() calls
 * make() and reads the month of the fake clock, and start() calls load() and adds the totals. The
 * remaining methods act on the window in w, so one of the three has to run before them.
 */
#include "support/mainwinfixture.h"

#include "platform/cp1251.h"
#include "platform/textgrid.h"
#include "storage/ledgerfile.h"
#include "storage/settingskeys.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>

namespace kx::test {

MainWinFixture::MainWinFixture(QDate today, QTime time, const QStringList& users)
    : clock(today, time) {
    QDir().mkpath(folder.file(QStringLiteral("data/charges")));
    QDir().mkpath(folder.file(QStringLiteral("data/incomes")));
    QString list;
    for (const QString& user : users)
        list += user + QStringLiteral("\r\n");
    folder.write(QStringLiteral("users.kpx"), cp1251::encode(list));
}

MainWinFixture::~MainWinFixture() {
    // w is still null when a test never called make(), load() or start().
    if (w)
        w->skipCloseHandling = true;
}

QString MainWinFixture::charges(const char* file) const {
    return folder.file(QStringLiteral("data/charges/") + QLatin1String(file));
}

QString MainWinFixture::incomes(const char* file) const {
    return folder.file(QStringLiteral("data/incomes/") + QLatin1String(file));
}

TMainWin& MainWinFixture::make() {
    w = std::make_unique<TMainWin>(modal, clock, shell, chooser);
    w->setStartupOnActivate(false);
    w->createWindows();
    // The program builds them once its first frame is on the screen; the tests use them at
    // once.
    w->buildPanelsNow();
    return *w;
}

TMainWin& MainWinFixture::start() {
    load();
    LedgerModel& m = w->model();
    m.refreshAllTotals();
    m.Icon();
    // Only the log is emptied; messages, questions and errors recorded during the load keep their
    // entries.
    modal.log.clear();
    return *w;
}

TMainWin& MainWinFixture::load() {
    make();
    w->setProgramFolder(folder.path());
    LedgerModel& m = w->model();
    m.setDataFolder(folder.file(QStringLiteral("data")));
    // QDate counts months from 1 and the selector from 0, so March, month 3, becomes index 2.
    w->setMonthSelector(clock.today().month() - 1);
    m.StringHeadings();
    m.setSelectedExpenseRow(1);
    m.setSelectedIncomeRow(1);
    m.LoadMon();
    m.NoSpace();
    return *w;
}

void MainWinFixture::pickMonth(int index) {
    // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex, so
    // the signal is sent by hand.
    w->ComboBox6->setCurrentIndex(index);
    emit w->ComboBox6->activated(index);
}

IniFile MainWinFixture::ini() const {
    return IniFile(folder.file(keys::kSettingsFile));
}

void MainWinFixture::click(const char* button) const {
    find<QPushButton>(button)->click();
}

void MainWinFixture::setText(const char* name, const QString& text) const {
    if (auto* box = w->findChild<QComboBox*>(QString::fromLatin1(name)))
        box->setEditText(text);
    else
        find<QLineEdit>(name)->setText(text);
}

} // namespace kx::test
