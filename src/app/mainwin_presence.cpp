#include "app/mainwin.h"

#include "storage/presence.h"
#include "widgets/clicklabel.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

namespace {

enum PresenceChoice { LookOnly = 0, WorkBoth = 1, Leave = 2 };

const QString kReadOnlyStatus = QStringLiteral("Только просмотр");

} // namespace

bool TMainWin::askPresence(const QString& dataFolder) {
    const kx::Presence presence(dataFolder, clock_);
    const QList<kx::PresenceMark> others = presence.othersOpen();
    if (others.isEmpty())
        return true;
    const int choice = modal_.askChoice(
        kx::presenceQuestion(others), QStringLiteral("Копилакс"),
        {QStringLiteral("&Только просмотр"), QStringLiteral("&Открыть"), QStringLiteral("&Выход")});
    if (choice == WorkBoth)
        return true;
    if (choice == LookOnly) {
        enterReadOnly();
        return true;
    }
    // «Выход», Escape or no answer: nothing has been written yet.
    skipCloseHandling = true;
    close();
    QCoreApplication::quit();
    return false;
}

void TMainWin::markPresence(const QString& dataFolder) {
    if (model_.readOnly())
        return;
    // The mark goes when the window does, whatever way the program ends.
    presence_.reset(new kx::Presence(dataFolder, clock_), [](kx::Presence* p) {
        p->remove();
        delete p;
    });
    presence_->mark();
    if (!presenceTimer_) {
        presenceTimer_ = new QTimer(this);
        presenceTimer_->setObjectName(QStringLiteral("presenceTimer"));
        presenceTimer_->setInterval(kx::kPresenceRefreshMs);
        connect(presenceTimer_, &QTimer::timeout, this, [this] {
            if (presence_)
                presence_->refresh();
        });
    }
    presenceTimer_->start();
}

// Every command that writes is disabled; the model refuses the rest (undo, a hot key that
// reaches a handler) with its one line.
void TMainWin::enterReadOnly() {
    model_.setReadOnly(true);
    if (!LabelReadOnly) {
        LabelReadOnly = new QLabel(kReadOnlyStatus, this);
        LabelReadOnly->setObjectName(QStringLiteral("LabelReadOnly"));
        statusBar()->addPermanentWidget(LabelReadOnly);
    }
    // Made after the window was shown: shown by hand.
    statusBar()->show();
    LabelReadOnly->show();
    for (QWidget* w : std::initializer_list<QWidget*>{
             SpeedButton5, SpeedButton6, Image8, Image12, BitBtn1, BitBtn3, BitBtn2, BitBtn18,
             BitBtn17, BitBtn8, BitBtn9, BitBtn10, BitBtn20, BitBtn19})
        if (w)
            w->setEnabled(false);
    for (QAction* a :
         std::initializer_list<QAction*>{N3, N16, N6, N7, N11, N25, N26, NArchive, NBackup,
                                         NRestoreBackup, NHistory, NUndo, NRedo})
        if (a)
            a->setEnabled(false);
}
