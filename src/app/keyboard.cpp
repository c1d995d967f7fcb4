#include "app/keyboard.h"

#include "app/mainwin.h"
#include "widgets/clicklabel.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>

namespace kx {

namespace {

const QString kSaveHint = QStringLiteral("Сохранить");
const QString kUnsavedHint = QStringLiteral("Сохранить (есть несохранённые изменения)");

// Letters no accelerator of the ledger pages uses (Д, И, С, П are theirs).
const QString kMenuTitles[] = {QStringLiteral("Инс&трументы"), QStringLiteral("Спис&ки"),
                               QStringLiteral("&Вид"), QStringLiteral("По&мощь")};

class KeyboardAccess : public QObject {
public:
    explicit KeyboardAccess(TMainWin& w) : QObject(&w), w_(w) {
        const QList<QAction*> menus = w.MainMenu1->actions();
        for (int i = 0; i < menus.size() && i < 4; ++i)
            menus[i]->setText(kMenuTitles[i]);
        if (w.N14)
            w.N14->setShortcut(QKeySequence(Qt::Key_F1));

        // The side bar's buttons are pressed, as a click would press them.
        press(QKeySequence::Save, w.SpeedButton5);
        press(QKeySequence(Qt::CTRL | Qt::Key_1), w.SpeedButton1);
        press(QKeySequence(Qt::CTRL | Qt::Key_2), w.SpeedButton2);
        press(QKeySequence(Qt::CTRL | Qt::Key_3), w.SpeedButton6);
        auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), &w);
        connect(quit, &QShortcut::activated, &w, [this] { w_.close(); });

        panel(w.Panel1, w.ComboBox1, "BitBtn5");
        panel(w.Panel4, w.ComboBox4, "BitBtn13");
        buddy("Label3", QStringLiteral("Пок&упатель:"), w.ComboBox3);
        buddy("Label18", QStringLiteral("Пол&учатель:"), w.ComboBox5);

        for (QWidget* save :
             {static_cast<QWidget*>(w.SpeedButton5), static_cast<QWidget*>(w.Image8)})
            if (save)
                save->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ToolTip) {
            // The hint is made when it is shown: the dirty flag is the model's.
            static_cast<QWidget*>(watched)->setToolTip(w_.model().dirty() ? kUnsavedHint
                                                                          : kSaveHint);
        } else if (event->type() == QEvent::Show) {
            if (QWidget* first = firstField(watched))
                first->setFocus(Qt::OtherFocusReason);
        }
        return false;
    }

private:
    void press(const QKeySequence& keys, QAbstractButton* button) {
        if (!button)
            return;
        auto* shortcut = new QShortcut(keys, &w_);
        connect(shortcut, &QShortcut::activated, button, &QAbstractButton::click);
    }

    void panel(QFrame* panel, QWidget* first, const char* cancel) {
        if (!panel)
            return;
        panel->installEventFilter(this);
        panels_.append({panel, first});
        auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), panel);
        escape->setContext(Qt::WidgetWithChildrenShortcut);
        if (auto* button = panel->findChild<QPushButton*>(QLatin1String(cancel)))
            connect(escape, &QShortcut::activated, button, &QPushButton::click);
    }

    void buddy(const char* label, const QString& text, QWidget* box) {
        if (auto* l = w_.findChild<QLabel*>(QLatin1String(label)); l && box) {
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
    QList<std::pair<QObject*, QWidget*>> panels_;
};

} // namespace

void installKeyboardAccess(TMainWin& window) {
    new KeyboardAccess(window);
}

} // namespace kx
