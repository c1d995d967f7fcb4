/*
 * Two stacked arrow buttons step a number that is shown in a separate line edit. Arrow clicks and
 * the Up and Down keys in the edit both go to stepBy, which works out the start value and leaves
 * limiting and display to setPosition. Typing in the edit is not tracked, so position_ can differ
 * from the text until the next step.
 */
#include "widgets/daycounter.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>

namespace kx {

DayCounter::DayCounter(QLineEdit* buddy, QWidget* parent)
    : QWidget(parent), buddy_(buddy), up_(new QToolButton(this)), down_(new QToolButton(this)) {
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {up_, down_}) {
        b->setAutoRepeat(true);
        // Clicking an arrow leaves the keyboard focus where it was.
        b->setFocusPolicy(Qt::NoFocus);
        b->setIconSize(QSize(7, 7));
    }
    up_->setObjectName(QStringLiteral("up"));
    down_->setObjectName(QStringLiteral("down"));
    up_->setToolTip(QStringLiteral("Следующий день"));
    down_->setToolTip(QStringLiteral("Предыдущий день"));
    connect(up_, &QToolButton::clicked, this, [this] { stepBy(1); });
    connect(down_, &QToolButton::clicked, this, [this] { stepBy(-1); });
    buddy_->installEventFilter(this);
    buddy_->setText(QString::number(position_));
}

void DayCounter::setMaximum(int max) {
    // Never below min_, because std::clamp needs an ordered range.
    max_ = std::max(min_, max);
}

void DayCounter::setPosition(int position) {
    position_ = std::clamp(position, min_, max_);
    buddy_->setText(QString::number(position_));
}

void DayCounter::stepBy(int delta) {
    // From what the buddy shows when it holds a number, else from the last position.
    bool ok = false;
    const int shown = buddy_->text().trimmed().toInt(&ok);
    // The shown number is limited before the step: with a maximum of 31, "40" counts as 31, so a
    // step down gives 30 rather than 31.
    setPosition((ok ? std::clamp(shown, min_, max_) : position_) + delta);
}

bool DayCounter::eventFilter(QObject* watched, QEvent* event) {
    if (watched == buddy_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            stepBy(key == Qt::Key_Up ? 1 : -1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DayCounter::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int h = height() / 2;
    up_->setGeometry(0, 0, width(), h);
    // The lower arrow takes the odd pixel: height 21 splits into 10 and 11.
    down_->setGeometry(0, h, width(), height() - h);
}

} // namespace kx
