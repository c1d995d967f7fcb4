#include "app/framecentring.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace kx {

namespace {

class FrameCentring : public QObject {
public:
    explicit FrameCentring(QWidget* window)
        : QObject(window), window_(window), placed_(window->pos()),
          frame_(window->frameGeometry().size()) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_)
            return false;
        // QWidget::pos() gives the frame's place only after frameGeometry() has taken the
        // frame's new extents; until then it gives the client's, and a move(pos()) (the
        // start-up's move to the stored place) would push the window down by its title bar.
        window_->frameGeometry();
        switch (event->type()) {
        case QEvent::Show:
            if (!timing_) {
                timing_ = true;
                // The frame comes with the first mapping; later changes are the user's.
                QTimer::singleShot(3000, this, &QObject::deleteLater);
            }
            check();
            break;
        case QEvent::Move:
        case QEvent::Resize:
            if (timing_)
                check();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void check() {
        if (window_->pos() != placed_) {
            deleteLater(); // moved elsewhere: the stored place or the user
            return;
        }
        const QSize frame = window_->frameGeometry().size();
        if (frame == frame_)
            return;
        frame_ = frame;
        // Not while the window manager is still placing the new frame: a move then is
        // taken for the client's position by some of them.
        QTimer::singleShot(200, this, [this] {
            if (window_->pos() == placed_)
                centre();
        });
    }

    // As "Окно по центру" centres: the frame on the whole primary screen, never off its top
    // or left edge.
    void centre() {
        QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen)
            return;
        const QRect s = screen->geometry();
        const QRect f = window_->frameGeometry();
        const QPoint frameAt(s.x() + std::max(0, (s.width() - f.width()) / 2),
                             s.y() + std::max(0, (s.height() - f.height()) / 2));
        window_->move(frameAt);
        placed_ = window_->pos();
    }

    QWidget* window_;
    QPoint placed_;
    QSize frame_;
    bool timing_ = false;
};

} // namespace

void recentreWhenFramed(QWidget* window) {
    new FrameCentring(window);
}

void moveFrameTo(QWidget* window, const QPoint& at) {
    window->move(at);
    // move() adds the frame's extents Qt has recorded, which before the first framing are
    // none; the platform window, asked for the frame's place, leaves it to the window
    // manager, which knows the frame.
    if (QWindow* handle = window->windowHandle(); handle && window->isVisible())
        handle->setFramePosition(at);
}

} // namespace kx

namespace kx {

namespace {

class FramedFit : public QObject {
public:
    explicit FramedFit(QWidget* window)
        : QObject(window), window_(window), frame_(window->frameGeometry().size()) {
        window->installEventFilter(this);
        QTimer::singleShot(3000, this, &QObject::deleteLater);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ &&
            (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
            const QSize frame = window_->frameGeometry().size();
            if (frame != frame_) {
                frame_ = frame;
                QTimer::singleShot(200, this, [this] {
                    if (!(window_->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
                        fitOnScreen(window_);
                });
            }
        }
        return false;
    }

private:
    QWidget* window_;
    QSize frame_;
};

} // namespace

void keepOnScreenWhenFramed(QWidget* window) {
    fitOnScreen(window);
    new FramedFit(window);
}

void fitOnScreen(QWidget* window) {
    const QRect frame = window->frameGeometry();
    QScreen* screen = QGuiApplication::screenAt(frame.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect area = screen->availableGeometry();
    // At a fractional scale the frame's device pixels round up: a pixel of room covers it.
    if (screen->devicePixelRatio() != std::floor(screen->devicePixelRatio()))
        area.adjust(0, 0, -1, -1);
    const QSize decoration = frame.size() - window->size();
    const QSize room = (area.size() - decoration).expandedTo(QSize(1, 1));
    if (window->width() > room.width() || window->height() > room.height()) {
        const QSize over = (window->size() - room).expandedTo(QSize(0, 0));
        // A main window's minimum is its central widget's plus the bars around it.
        if (auto* main = qobject_cast<QMainWindow*>(window); main && main->centralWidget()) {
            QWidget* central = main->centralWidget();
            central->setMinimumSize((central->minimumSize() - over).expandedTo(QSize(0, 0)));
        }
        window->setMinimumSize(window->minimumSize().boundedTo(room));
        window->resize(window->size().boundedTo(room));
    }
    const QSize size = window->frameGeometry().size();
    const QPoint at(std::clamp(frame.left(), area.left(),
                               std::max(area.left(), area.right() + 1 - size.width())),
                    std::clamp(frame.top(), area.top(),
                               std::max(area.top(), area.bottom() + 1 - size.height())));
    if (at != frame.topLeft())
        moveFrameTo(window, at);
}

} // namespace kx
