#include "app/mainwin.h"
#include "app/reportspage.h"

#include "dialogs/filterwin.h"
#include "dialogs/statisticspanel.h"
#include "platform/shell.h"
#include "reports/report.h"
#include "storage/namelist.h"
#include "widgets/anchors.h"
#include "widgets/clicklabel.h"
#include "widgets/gridview.h"

#include <QComboBox>

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

using kx::LedgerModel;

namespace kx {

ReportsPage::ReportsPage(QObject* parent) : QObject(parent) {}

// A damaged month file must not pass for an empty month: the line names what is missing.
void ReportsPage::showConditions(TMainWin& w) {
    QString line = filter.conditions().describe(w.model().currency());
    const QStringList unread = unreadNames(w);
    if (!unread.isEmpty())
        line += QStringLiteral("; не прочитаны файлы: ") + unread.join(QStringLiteral(", "));
    conditionsLine->setText(line);
    conditionsLine->setToolTip(unread.join(u'\n'));
}

QStringList ReportsPage::unreadNames(const TMainWin& w) const {
    QStringList out;
    const QDir program(w.programFolder());
    for (const QString& path : filter.unreadFiles())
        out << QDir::toNativeSeparators(program.relativeFilePath(path));
    return out;
}

bool ReportsPage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::WindowActivate && watched == parent())
        emit windowActivated();
    if (event->type() == QEvent::Resize && watched != parent())
        fitStatistics(*static_cast<TMainWin*>(parent()));
    return QObject::eventFilter(watched, event);
}

void ReportsPage::fitStatistics(TMainWin& w) {
    // The page's drawn width; what the window gives beyond it goes to the statistics once
    // there is room enough for their tables.
    constexpr int kDrawnWidth = 593;
    constexpr int kLeast = 300;
    constexpr int kMost = 520;
    const int extra = w.TabSheet2->width() - kDrawnWidth;
    const int shown = extra >= kLeast ? std::min(extra, kMost) : 0;
    if ((shown > 0) != ReportsPage::sideArea(w)->isVisible() ||
        ReportsPage::sideArea(w)->width() != shown)
        ReportsPage::setSideWidth(w, shown);
    if (shown > 0 && !statistics) {
        // Built when first shown: the start-up never needs them.
        QWidget* side = ReportsPage::sideArea(w);
        statistics = new StatisticsPanel(side);
        statistics->setObjectName(QStringLiteral("Statistics"));
        side->layout()->addWidget(statistics);
        statistics->show();
    }
    if (shown > 0 && statisticsStale) {
        ReportData data;
        data.conditions = filter.conditions();
        data.currency = w.model().currency();
        data.records = filter.records();
        statistics->setData(data);
        statisticsStale = false;
    }
}

} // namespace kx

// The third page reads month files and writes only reports: no ledger file is written from
// it, and the save command, the save prompts and the close ask nothing while it shows.
void TMainWin::buildReports() {
    reports_ = new kx::ReportsPage(this);
    kx::ReportsPage& rp = *reports_;

    rp.conditionsLine = new QLabel(TabSheet2);
    rp.conditionsLine->setObjectName(QStringLiteral("ConditionsLine"));
    rp.conditionsLine->setGeometry(0, 15, 593, 17);
    kx::Anchors::of(TabSheet2)->tie(rp.conditionsLine,
                                    kx::Anchors::Left | kx::Anchors::Top | kx::Anchors::Right);
    rp.conditionsLine->setText(rp.filter.conditions().describe(model_.currency()));

    QWidget* side = kx::ReportsPage::sideArea(*this);
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    TabSheet2->installEventFilter(reports_);

    QHeaderView* head = StringGrid2->horizontalHeader();
    head->setSectionsClickable(true);
    head->setSortIndicatorShown(false);
    connect(head, &QHeaderView::sectionClicked, this, [this](int section) {
        run([&] {
            // Section 0 of the view is grid column 1: the number column is the row header.
            reports_->filter.sortBy(section + 1);
            QHeaderView* h = StringGrid2->horizontalHeader();
            h->setSortIndicatorShown(true);
            h->setSortIndicator(section, reports_->filter.descending() ? Qt::DescendingOrder
                                                                       : Qt::AscendingOrder);
            reports_->filter.fill(model_.filter());
            model_.recountFilter();
        });
    });

    connect(ComboBox2, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index < 0 || reports_->filter.conditions().kind == index)
            return;
        kx::FilterConditions c = reports_->filter.conditions();
        c.kind = index;
        reports_->filter.setConditions(c);
        if (model_.page() == LedgerModel::FilterPage)
            run([this] { reports_->refresh(*this); });
    });

    // A ledger reset writes the ledgers' headings into every grid; the filter grid keeps the
    // headings of the ledger it shows.
    connect(&model_.filter(), &kx::TextGrid::cellChanged, this, [this](int col, int row) {
        if (row != 0)
            return;
        const QString h = kx::RecordFilter::heading(reports_->filter.conditions().kind, col);
        if (model_.filter().cell(col, 0) != h)
            model_.filter().setCell(col, 0, h);
    });

    // Once the page is in use, the grid moves down for the line of conditions above it (its
    // bottom stays), and the empty-state panel keeps clear of that line while the page shows.
    connect(&model_, &LedgerModel::pageChanged, this, [this](int page) {
        const bool filterPage = page == LedgerModel::FilterPage;
        if (filterPage)
            kx::ReportsPage::placeBelowConditions(*this);
        kx::Anchors::of(centralWidget())
            ->setDrawnGeometry(Panel3,
                               filterPage ? QRect(60, 53, 593, 243) : QRect(60, 37, 593, 259));
    });

    // The ledger buttons refuse while their active picture stands (the model's flag), and
    // from this page that would be the ledger left last: here both lead back to their ledger.
    auto back = [this](bool expenses) {
        if (model_.page() != LedgerModel::FilterPage)
            return;
        if (expenses && model_.expenseIconShown())
            run([this] { Image10Click(); });
        else if (!expenses && model_.incomeIconShown())
            run([this] { Image6Click(); });
    };
    connect(Image10, &kx::ClickLabel::clicked, this, [back] { back(true); });
    connect(SpeedButton1, &QToolButton::clicked, this, [back] { back(true); });
    connect(Image6, &kx::ClickLabel::clicked, this, [back] { back(false); });
    connect(SpeedButton2, &QToolButton::clicked, this, [back] { back(false); });

    // The page shows what the files held when it was filled. A save, the archive or another
    // program may change them while it stands; whenever the window comes back to the user
    // (every dialog and every other program hands it back) changed files are read again.
    installEventFilter(reports_);
    connect(reports_, &kx::ReportsPage::windowActivated, this, [this] {
        if (model_.page() != LedgerModel::FilterPage)
            return;
        if (reports_->filter.filesChanged())
            run([this] { reports_->refresh(*this); });
        else
            reports_->showConditions(*this); // the settings may have changed the currency
    });

    connect(BitBtn16, &QPushButton::clicked, this, [this] { run([this] { BitBtn16Click(); }); });
    connect(BitBtn15, &QPushButton::clicked, this, [this] { run([this] { BitBtn15Click(); }); });
}

void kx::ReportsPage::refresh(TMainWin& w) {
    LedgerModel& m = w.model();
    filter.setFolders(w.programFolder(), m.dataFolder());
    filter.refresh();
    filter.fill(m.filter());
    showConditions(w);
    m.showFiltered(filter.conditions().kind);
    statisticsStale = true;
    fitStatistics(w);
}

// Like a ledger switch: the question about the ledger being left, its panel closed, then the
// third page filled afresh from the files.
void TMainWin::NReportsClick() {
    if (model_.page() != LedgerModel::FilterPage) {
        SaveEdit();
        ProverkaOkna();
    }
    model_.setPage(LedgerModel::FilterPage);
    Label21->setText(
        QStringLiteral("Сортировка")); // the page's own name; the year label leaves no more room
    // Both ledger buttons answer again: either leads back to its ledger.
    Image5->hide();
    Image7->hide();
    reports_->refresh(*this);
}

void TMainWin::BitBtn16Click() {
    if (!reports_->dialog)
        reports_->dialog = new Tfilter(services(), this);
    Tfilter& d = *reports_->dialog;
    reports_->filter.setFolders(programFolder(), model_.dataFolder());
    QStringList people = kx::LoadNameList(programFiles().usersList());
    d.setChoices(reports_->filter.knownYears(), people);
    d.setConditions(reports_->filter.conditions());
    d.setResult(QDialog::Rejected);
    modal_.runModal(&d);
    if (d.result() != QDialog::Accepted)
        return;
    reports_->filter.setConditions(d.conditions());
    {
        const QSignalBlocker quiet(ComboBox2);
        ComboBox2->setCurrentIndex(reports_->filter.conditions().kind);
    }
    if (model_.page() == LedgerModel::FilterPage)
        reports_->refresh(*this);
}

// Written into "Отчеты" without a question, then opened by the desktop where it has a
// viewer; the notice says where both files are either way, with a way to their folder.
void TMainWin::BitBtn15Click() {
    kx::ReportData report;
    report.conditions = reports_->filter.conditions();
    report.currency = model_.currency();
    report.records = reports_->filter.records();
    report.months = reports_->filter.monthTotals();
    report.unreadFiles = reports_->unreadNames(*this);
    const kx::ReportFiles files = kx::writeReport(programFolder(), clock_, report);
    reports_->lastReport = files;
    const bool opened = shell_.openPath(files.pdf);
    const QFileInfo pdf(files.pdf);
    const QString folder = pdf.absolutePath();
    QString text =
        QStringLiteral("Отчет сохранён в папке «%1»:\n%2\n%3")
            .arg(QDir::toNativeSeparators(folder), pdf.fileName(), QFileInfo(files.csv).fileName());
    if (!opened)
        text += QStringLiteral("\n\nОткрыть PDF не удалось: не задана программа для просмотра "
                               "PDF-файлов.");
    if (modal_.noticeWithAction(text, QStringLiteral("Открыть папку")) && !shell_.openPath(folder))
        modal_.showMessage(
            QStringLiteral("Не удалось открыть папку «%1».").arg(QDir::toNativeSeparators(folder)));
}
