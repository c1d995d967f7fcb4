#include "app/framecentring.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace kx {

namespace {

class FrameCentring : public QObject {
public:
    FrameCentring(QWidget* window, std::function<void()> centre)
        : QObject(window), window_(window), centre_(std::move(centre)), placed_(window->pos()),
          frame_(window->frameGeometry().size()) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_)
            return false;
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
        centre_();
        placed_ = window_->pos();
    }

    QWidget* window_;
    std::function<void()> centre_;
    QPoint placed_;
    QSize frame_;
    bool timing_ = false;
};

} // namespace

void recentreWhenFramed(QWidget* window, std::function<void()> centre) {
    new FrameCentring(window, std::move(centre));
}

} // namespace kx
