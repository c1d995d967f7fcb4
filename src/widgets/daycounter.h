#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace kx {

// The arrows of a day field (UpDown1, UpDown2). Like an up-down control with a buddy edit: the
// buddy shows the position as text, the arrows (and the Up and Down keys in the buddy) step
// from what the buddy shows, and the buddy may hold any text in the meantime, so a record's
// day cell goes back into its file exactly as it was shown.
class DayCounter : public QWidget {
    Q_OBJECT
public:
    DayCounter(QLineEdit* buddy, QWidget* parent);

    int minimum() const { return min_; }
    int maximum() const { return max_; }
    // The position is not moved by a new maximum; the next setPosition or step limits it.
    void setMaximum(int max);
    int position() const { return position_; }
    // Limited to the range; the buddy shows the new position.
    void setPosition(int position);
    void stepBy(int delta);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QLineEdit* buddy_;
    QToolButton* up_;
    QToolButton* down_;
    int min_ = 1;
    int max_ = 31;
    int position_ = 1;
};

} // namespace kx
