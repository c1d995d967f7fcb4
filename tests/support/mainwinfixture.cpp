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

void writeLedger(const QString& path, int cols, const QList<QStringList>& records) {
    TextGrid g(cols, static_cast<int>(records.size()) + 1);
    g.setCell(0, 0, QStringLiteral("№"));
    g.setCell(1, 0, QStringLiteral("Наименование"));
    for (int r = 0; r < records.size(); ++r) {
        g.setCell(0, r + 1, QString::number(r + 1));
        for (int c = 0; c < records[r].size(); ++c)
            g.setCell(c + 1, r + 1, records[r][c]);
    }
    writeLedgerFile(path, g);
}

MainWinFixture::MainWinFixture() {
    QDir().mkpath(folder.file(QStringLiteral("data/charges")));
    QDir().mkpath(folder.file(QStringLiteral("data/incomes")));
    folder.write(QStringLiteral("users.kpx"), cp1251::encode(QStringLiteral("Маша\r\nПетя\r\n")));
}

MainWinFixture::~MainWinFixture() {
    if (w)
        w->skipCloseHandling = true;
}

QString MainWinFixture::charges(const char* file) const {
    return folder.file(QStringLiteral("data/charges/") + QLatin1String(file));
}

QString MainWinFixture::incomes(const char* file) const {
    return folder.file(QStringLiteral("data/incomes/") + QLatin1String(file));
}

TMainWin& MainWinFixture::start() {
    w = std::make_unique<TMainWin>(modal, clock, shell, chooser);
    w->setStartupOnActivate(false);
    w->createWindows();
    w->setProgramFolder(folder.path());
    LedgerModel& m = w->model();
    m.setDataFolder(folder.file(QStringLiteral("data")));
    w->setMonthSelector(clock.today().month() - 1);
    m.StringHeadings();
    m.setSelectedExpenseRow(1);
    m.setSelectedIncomeRow(1);
    m.LoadMon();
    m.NoSpace();
    m.refreshAllTotals();
    m.Icon();
    modal.log.clear();
    return *w;
}

void MainWinFixture::pickMonth(int index) {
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
