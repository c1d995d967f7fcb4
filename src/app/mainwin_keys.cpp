#include "app/mainwin.h"

#include "widgets/gridview.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPushButton>

namespace {

// The one character a key press typed, or none: keys that type nothing, and Ctrl, Alt or
// Meta combinations (Alt+letter is the toolkit's own mnemonic of a caption).
QChar typedChar(const QKeyEvent* e) {
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return {};
    const QString text = e->text();
    return text.size() == 1 ? text.at(0) : QChar();
}

// д, и, с, п: add, edit, delete, note. The index into a ledger's four buttons.
int commandOf(QChar c, const char16_t (&letters)[4]) {
    for (int i = 0; i < 4; ++i)
        if (c == QChar(letters[i]))
            return i;
    return -1;
}

constexpr char16_t kGridLetters[4] = {u'д', u'и', u'с', u'п'};
constexpr char16_t kAccelerators[4] = {u'Д', u'И', u'С', u'П'};

} // namespace

// Every control of the window, the window itself included; the dialogs are windows of their
// own and are made later, so they never see these keys.
void TMainWin::installHotKeys() {
    installEventFilter(this);
    for (QWidget* w : findChildren<QWidget*>())
        if (w->window() == this)
            w->installEventFilter(this);
}

bool TMainWin::StringGrid1KeyPress(QKeyEvent* event) {
    QPushButton* const buttons[4] = {BitBtn1, BitBtn3, BitBtn2, BitBtn6};
    const int i = commandOf(typedChar(event), kGridLetters);
    if (i < 0)
        return false;
    buttons[i]->click();
    return true;
}

bool TMainWin::StringGrid3KeyPress(QKeyEvent* event) {
    QPushButton* const buttons[4] = {BitBtn8, BitBtn9, BitBtn10, BitBtn11};
    const int i = commandOf(typedChar(event), kGridLetters);
    if (i < 0)
        return false;
    buttons[i]->click();
    return true;
}

bool TMainWin::acceleratorKeyPress(QKeyEvent* event) {
    const int i = commandOf(typedChar(event), kAccelerators);
    switch (i) {
    case 0:
        return pressVisible(BitBtn1, BitBtn8);
    case 1:
        return pressVisible(BitBtn3, BitBtn9);
    case 2:
        return pressVisible(BitBtn2, BitBtn10);
    case 3:
        return pressVisible(BitBtn6, BitBtn11);
    default:
        return false;
    }
}

bool TMainWin::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QMainWindow::eventFilter(watched, event);
    // A key the focused control leaves comes up through its parents: look at it once, where
    // it was typed.
    QWidget* target = focusWidget() ? focusWidget() : this;
    if (watched != target)
        return QMainWindow::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    bool pressed = false;
    if (watched == StringGrid1)
        pressed = StringGrid1KeyPress(key);
    else if (watched == StringGrid3)
        pressed = StringGrid3KeyPress(key);
    // Only where no control takes typed characters: never in an edit field, a combo box or
    // the time picker.
    const bool takesNoChars = target == this || qobject_cast<QAbstractButton*>(target) ||
                              qobject_cast<kx::GridView*>(target);
    if (!pressed && takesNoChars)
        pressed = acceleratorKeyPress(key);
    // A letter that pressed a button ends here: the grid's type-ahead search would otherwise
    // move its current row to a record starting with that letter, and the next command would
    // act on that record.
    return pressed || QMainWindow::eventFilter(watched, event);
}
