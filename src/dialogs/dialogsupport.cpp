#include "dialogs/dialogsupport.h"

#include "platform/cp1251.h"

#include <QDialog>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVariant>

#include <algorithm>

namespace kx {

QValidator::State Cp1251Validator::validate(QString& input, int& pos) const {
    QString kept;
    kept.reserve(input.size());
    int newPos = pos;
    for (qsizetype i = 0; i < input.size(); ++i) {
        const QChar c = input.at(i);
        const bool ok = cp1251::canEncode(c) && (allowControl_ || c.unicode() >= 0x20);
        if (ok)
            kept.append(c);
        else if (i < pos)
            --newPos;
    }
    if (kept.size() != input.size()) {
        input = kept;
        pos = newPos;
    }
    return Acceptable;
}

void Cp1251Validator::fixup(QString& input) const {
    int pos = 0;
    validate(input, pos);
}

void restrictToCp1251(QLineEdit* edit, bool allowControl) {
    edit->setValidator(new Cp1251Validator(allowControl, edit));
}

namespace {

QMargins frameMargins(const QWidget* window) {
    const QRect f = window->frameGeometry();
    const QRect g = window->geometry();
    return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(),
                    f.bottom() - g.bottom());
}

const char* const kFrameProperty = "kx_frameMargins";

// Remembers the dialog's frame while it is on the screen: a hidden dialog reports none, and
// a move by its frame's place would then be taken for its client's.
class FrameWatch : public QObject {
public:
    explicit FrameWatch(QDialog* dialog) : QObject(dialog), dialog_(dialog) {
        setObjectName(QStringLiteral("kx_frameWatch"));
        dialog->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        const auto t = event->type();
        if ((t == QEvent::Move || t == QEvent::Resize || t == QEvent::Show) &&
            dialog_->isVisible()) {
            const QMargins m = frameMargins(dialog_);
            if (!m.isNull())
                dialog_->setProperty(kFrameProperty, QVariant::fromValue(m));
        }
        return false;
    }

private:
    QDialog* dialog_;
};

} // namespace

void centreOver(QDialog* dialog, QWidget* mainWindow) {
    if (!mainWindow || !mainWindow->isVisible())
        return;
    if (!dialog->findChild<FrameWatch*>(QStringLiteral("kx_frameWatch"),
                                        Qt::FindDirectChildrenOnly))
        new FrameWatch(dialog);
    // Before its first showing the dialog's frame is not known: the main window's, from the
    // same window manager, stands in for it. The client is placed, not the frame, so every
    // opening lands on the same pixel.
    const QVariant known = dialog->property(kFrameProperty);
    const QMargins m = known.isValid() ? known.value<QMargins>() : frameMargins(mainWindow);
    QRect frame(QPoint(), dialog->size().grownBy(m));
    frame.moveCenter(mainWindow->frameGeometry().center());
    // Kept on the screen the main window stands on.
    if (QScreen* screen = mainWindow->screen()) {
        const QRect area = screen->availableGeometry();
        frame.moveLeft(std::clamp(frame.left(), area.left(),
                                  std::max(area.left(), area.right() + 1 - frame.width())));
        frame.moveTop(std::clamp(frame.top(), area.top(),
                                 std::max(area.top(), area.bottom() + 1 - frame.height())));
    }
    dialog->setGeometry(QRect(frame.topLeft() + QPoint(m.left(), m.top()), dialog->size()));
}

void dropDefaultButtons(QDialog* dialog) {
    const auto buttons = dialog->findChildren<QPushButton*>();
    for (QPushButton* b : buttons) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
}

} // namespace kx
