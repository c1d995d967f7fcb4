#include "dialogs/delmen.h"

#include "dialogs/dialogsupport.h"
#include "ledgers/ledgermodel.h"
#include "storage/months.h"
#include "storage/namelist.h"
#include "widgets/artwork.h"
#include "widgets/controls.h"
#include "widgets/modal.h"

#include <QCheckBox>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>

namespace {

using kx::named;

// One month group: two columns of six, then a thin line and the two small buttons.
QGroupBox* monthGroup(const QString& title, const QString& name, std::array<QCheckBox*, 12>& boxes,
                      int (*number)(int), QPushButton*& selectAll, const QString& selectName,
                      QPushButton*& clearAll, const QString& clearName, QWidget* parent) {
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
        grid->addWidget(box, m % 6, m / 6);
    }
    auto* line = new QFrame(group);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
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

} // namespace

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

    connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

void Tdelmenager::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        kx::centreOver(this, services_.mainWindow);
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
        // Missing or undeletable files are passed over without a word.
        auto remove = [](const QString& path) { QFile::remove(path); };
        if (CheckBox1->isChecked())
            remove(services_.paths.file(kx::kUsersList));
        if (CheckBox2->isChecked())
            remove(services_.paths.file(kx::kIncomesList));
        if (CheckBox3->isChecked())
            remove(services_.paths.file(kx::kChargesList));
        const QString dataDir = model_.dataFolder();
        const auto& months = kx::monthTable();
        for (size_t m = 0; m < 12; ++m) {
            if (expenseMonths[m]->isChecked())
                remove(kx::expenseLedgerPath(dataDir, months[m].fileName));
        }
        for (size_t m = 0; m < 12; ++m) {
            if (incomeMonths[m]->isChecked())
                remove(kx::incomeLedgerPath(dataDir, months[m].fileName));
        }
        accept();
        emit dataDeleted();
    });
}
