/*
 * Gives the main window its extra keys and shows whether the ledger is saved, all through one
 * object that the window owns. Shortcuts handle the fixed keys, while an event filter on the whole
 * application follows Alt and the showing of panels; it only watches and lets every event go on.
 * Entry panels are registered once they are built, and from then on the filter can find their
 * first field. The save button's look follows the model's dirtyChanged signal.
 */
#include "app/keyboard.h"

#include "app/mainwin.h"
#include "widgets/artwork.h"
#include "widgets/clicklabel.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace kx {

namespace {

const QString kSaveHint = QStringLiteral("Сохранить (Ctrl+S)");
const QString kUnsavedHint = QStringLiteral("Сохранить (Ctrl+S): есть несохранённые изменения");
const QString kUnsavedStatus = QStringLiteral("Не сохранено");

class KeyboardAccess : public QObject {
public:
    explicit KeyboardAccess(TMainWin& w) : QObject(&w), w_(w) {
        auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), &w);
        connect(quit, &QShortcut::activated, &w, [this] { w_.close(); });
        auto* menu = new QShortcut(QKeySequence(Qt::Key_F10), &w);
        connect(menu, &QShortcut::activated, this, [this] { openMenuBar(); });
        // Alt alone is seen wherever the key goes first, in any control of the window.
        qApp->installEventFilter(this);

        hint(w.SpeedButton1, w.Image10, QStringLiteral("Расходы (Ctrl+1)"));
        hint(w.SpeedButton2, w.Image6, QStringLiteral("Доходы (Ctrl+2)"));
        hint(w.SpeedButton6, w.Image12, QStringLiteral("Настройки (Ctrl+3)"));
        hint(w.SpeedButton5, w.Image8, kSaveHint);
        for (QLabel* active : {w.Image5, w.Image7})
            if (active)
                active->setToolTip(active == w.Image5 ? QStringLiteral("Расходы (Ctrl+1)")
                                                      : QStringLiteral("Доходы (Ctrl+2)"));

        // The entry panels come when first needed or once the first frame is shown.
        if (w.panelsBuilt())
            wirePanels();
        else
            connect(&w, &TMainWin::entryPanelsBuilt, this, [this] { wirePanels(); });

        // Under the save button, over the top of the side bar's picture, only while unsaved:
        // the default look stays as it was.
        status_ = new QLabel(kUnsavedStatus, w.SpeedButton5->parentWidget());
        status_->setObjectName(QStringLiteral("UnsavedStatus"));
        status_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        status_->setWordWrap(true);
        QFont f = status_->font();
        // One point smaller than the inherited font but at least 6: 9 becomes 8, 6.5 becomes 6. A
        // font set in pixels reports -1 and also ends at 6.
        f.setPointSizeF(std::max(6.0, f.pointSizeF() - 1));
        f.setBold(true);
        status_->setFont(f);
        QPalette p = status_->palette();
        p.setColor(QPalette::WindowText, QColor(200, 30, 20));
        status_->setPalette(p);
        // A fixed place in the parent's coordinates, outside any layout: it must be changed by
        // hand if the side bar is rearranged.
        status_->setGeometry(2, 144, 53, 28);
        status_->setAutoFillBackground(true);
        status_->hide();
        connect(&w.model(), &LedgerModel::dirtyChanged, this, [this] { showSaved(); });
        // The signal tells of later changes only; this call shows the state the ledger already
        // has.
        showSaved();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        // A key that a shortcut takes (a label's letter) never comes as a key press: its
        // override, sent first, still ends Alt alone.
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Assigned anew at every key, so any other key ends it: Alt sets it, a letter pressed
            // while Alt is held clears it, and the release then does nothing. Alt's own bit is
            // masked out of the modifiers, since its press may carry it; Ctrl or Shift held down
            // still counts against it.
            altAlone_ = key->key() == Qt::Key_Alt &&
                        (key->modifiers() & ~Qt::AltModifier) == Qt::NoModifier &&
                        inWindow(watched) && !w_.MainMenu1->activeAction();
            break;
        }
        case QEvent::KeyRelease:
            if (altAlone_ && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Alt) {
                // Cleared at the first sight of the release: the filter sees the same event again
                // at each further object it is passed to, and the menu must open only once.
                altAlone_ = false;
                // Styles that know Alt alone highlight the first menu themselves; where
                // nothing did, after the menu bar has seen the key, it opens.
                QTimer::singleShot(0, this, [this] {
                    if (!w_.MainMenu1->activeAction())
                        openMenuBar();
                });
            }
            break;
        case QEvent::MouseButtonPress:
            // Alt held during a click is not Alt alone.
            altAlone_ = false;
            break;
        case QEvent::Show:
            // The filter sees every widget's show event; only a registered panel yields a field.
            if (QWidget* first = firstField(watched))
                first->setFocus(Qt::TabFocusReason);
            break;
        default:
            break;
        }
        return false;
    }

private:
    // Where the menu bar belongs: not a dialog over it, nor a menu already open.
    bool inWindow(QObject* watched) const {
        // A key event reaches the native window object first, which is no widget and gives false;
        // the delivery to the focused widget follows and decides.
        auto* widget = qobject_cast<QWidget*>(watched);
        return widget && widget->window() == &w_ && !QApplication::activePopupWidget();
    }

    void openMenuBar() {
        const QList<QAction*> menus = w_.MainMenu1->actions();
        if (!menus.isEmpty())
            w_.MainMenu1->setActiveAction(menus.first());
    }

    // Either widget may be null and is then skipped.
    void hint(QWidget* frame, QWidget* picture, const QString& text) {
        for (QWidget* widget : {frame, picture})
            if (widget)
                widget->setToolTip(text);
    }

    // Sets label, picture and hint together so they cannot disagree. The label is raised each time
    // because it shares its place with the side bar's picture, which could cover it.
    void showSaved() {
        const bool dirty = w_.model().dirty();
        status_->setVisible(dirty);
        if (dirty)
            status_->raise();
        w_.Image8->setPixmap(dirty ? art::unsavedSaveButton()
                                   : art::sideButton(art::SideButton::Save));
        hint(w_.SpeedButton5, w_.Image8, dirty ? kUnsavedHint : kSaveHint);
    }

    // Needs the panels built, as their widgets are looked up here. It must run once: a second
    // Escape shortcut on the same panel would make the key ambiguous, and Qt then activates
    // neither.
    void wirePanels() {
        panel(w_.Panel1, w_.ComboBox1, "BitBtn5");
        panel(w_.Panel4, w_.ComboBox4, "BitBtn13");
        buddy("Label3", QStringLiteral("Пок&упатель:"), w_.ComboBox3);
        buddy("Label18", QStringLiteral("Пол&учатель:"), w_.ComboBox5);
    }

    void panel(QFrame* panel, QWidget* first, const char* cancel) {
        if (!panel)
            return;
        panels_.append({panel, first});
        auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), panel);
        // Works only while the focus is inside this panel, so the panels' Escape keys do not clash
        // with each other.
        escape->setContext(Qt::WidgetWithChildrenShortcut);
        if (auto* button = panel->findChild<QPushButton*>(QLatin1String(cancel)))
            connect(escape, &QShortcut::activated, button, &QPushButton::click);
    }

    void buddy(const char* label, const QString& text, QWidget* box) {
        if (auto* l = w_.findChild<QLabel*>(QLatin1String(label)); l && box) {
            // The & marks the letter that, with Alt, moves the focus to the buddy. Without the
            // label or the box the text stays unchanged, so no letter is marked that leads
            // nowhere.
            l->setText(text);
            l->setBuddy(box);
        }
    }

    QWidget* firstField(QObject* panel) const {
        for (const auto& [p, first] : panels_)
            if (p == panel)
                return first;
        return nullptr;
    }

    TMainWin& w_;
    // Each panel with the field that gets the focus when it is shown.
    QList<std::pair<QObject*, QWidget*>> panels_;
    QLabel* status_ = nullptr;
    // True from the press of Alt until its release, another key or a click.
    bool altAlone_ = false;
};

} // namespace

// The window's side bar buttons, menu bar and model must exist by now, as the constructor uses
// them at once. The window deletes the new object.
void installKeyboardAccess(TMainWin& window) {
    new KeyboardAccess(window);
}

} // namespace kx
