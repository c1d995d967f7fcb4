#include "dialogs/dialogsupport.h"

#include "platform/cp1251.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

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

// Remembers the dialog's frame while it is on the screen: a hidden dialog reports none, and
// a move by its frame's place would then be taken for its client's. A first opening placed
// by a guessed frame is placed again once the real one is known, where every later opening
// will stand.
class FrameWatch : public QObject {
public:
    explicit FrameWatch(QDialog* dialog) : QObject(dialog), dialog_(dialog) {
        setObjectName(QStringLiteral("kx_frameWatch"));
        dialog->installEventFilter(this);
    }

    void place(QWidget* mainWindow) {
        mainWindow_ = mainWindow;
        used_ = known_ ? frame_ : frameMargins(mainWindow);
        QRect frame(QPoint(), dialog_->size().grownBy(used_));
        frame.moveCenter(mainWindow->frameGeometry().center());
        // Kept on the screen the main window stands on.
        if (QScreen* screen = mainWindow->screen()) {
            const QRect area = screen->availableGeometry();
            frame.moveLeft(std::clamp(frame.left(), area.left(),
                                      std::max(area.left(), area.right() + 1 - frame.width())));
            frame.moveTop(std::clamp(frame.top(), area.top(),
                                     std::max(area.top(), area.bottom() + 1 - frame.height())));
        }
        dialog_->setGeometry(
            QRect(frame.topLeft() + QPoint(used_.left(), used_.top()), dialog_->size()));
        opened_.start();
        // The frame's extents may come without a move or resize of the dialog.
        for (int ms : {300, 1000})
            QTimer::singleShot(ms, this, [this] { learnFrame(); });
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        const auto t = event->type();
        if (t == QEvent::Move || t == QEvent::Resize || t == QEvent::Show)
            learnFrame();
        return false;
    }

private:
    void learnFrame() {
        if (!dialog_->isVisible())
            return;
        const QMargins m = frameMargins(dialog_);
        if (m.isNull())
            return;
        frame_ = m;
        known_ = true;
        // Just opened: the place is still ours to put right, not yet the user's.
        if (m != used_ && mainWindow_ && opened_.isValid() && opened_.elapsed() < 1500)
            QTimer::singleShot(0, this, [this] {
                if (mainWindow_ && dialog_->isVisible())
                    place(mainWindow_);
            });
    }

    QDialog* dialog_;
    QPointer<QWidget> mainWindow_;
    QMargins frame_;
    QMargins used_;
    QElapsedTimer opened_;
    bool known_ = false;
};

} // namespace

void centreOver(QDialog* dialog, QWidget* mainWindow) {
    if (!mainWindow || !mainWindow->isVisible())
        return;
    auto* watch =
        dialog->findChild<FrameWatch*>(QStringLiteral("kx_frameWatch"), Qt::FindDirectChildrenOnly);
    if (!watch)
        watch = new FrameWatch(dialog);
    // Before its first showing the dialog's frame is not known: the main window's, from the
    // same window manager, stands in for it. The client is placed, not the frame, so every
    // opening lands on the same pixel.
    watch->place(mainWindow);
}

void dropDefaultButtons(QDialog* dialog) {
    const auto buttons = dialog->findChildren<QPushButton*>();
    for (QPushButton* b : buttons) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
}

} // namespace kx
