/*
 * Builds labels and push buttons under a parent widget, and widens labels and edit fields whose
 * text outgrows them. fitLabelWidths is a single pass over the labels that exist when it is
 * called, so it has to run again after a later text or font change. fitFieldToText instead leaves
 * a FieldFit object on the field, which refits it on each text or font change.
 */
#include "widgets/controls.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include <QPixmap>
#include <QPushButton>
#include <algorithm>

namespace kx {

QLabel* textLabel(QWidget* parent, const QString& name, const QString& text, int x, int y) {
    auto* label = named(new QLabel(text, parent), name);
    label->move(x, y);
    label->adjustSize();
    return label;
}

QLabel* pictureLabel(QWidget* parent, const QString& name, const QPixmap& picture, int x, int y) {
    auto* label = named(new QLabel(parent), name);
    label->setPixmap(picture);
    // Sized in device-independent units: a 64x64 pixel picture with a pixel ratio of 2 takes 32x32
    // here.
    label->setGeometry(QRect(QPoint(x, y), picture.deviceIndependentSize().toSize()));
    return label;
}

QPushButton* pushButton(QWidget* parent, const QString& name, const QRect& geometry,
                        const QString& text, const QIcon& icon) {
    auto* button = placed(new QPushButton(icon, text, parent), name, geometry);
    button->setAutoDefault(false);
    return button;
}

QLabel* textLabel(QWidget* parent, const QString& name, const QString& text,
                  const QRect& geometry) {
    return placed(new QLabel(text, parent), name, geometry);
}

QLabel* pictureLabel(QWidget* parent, const QString& name, const QPixmap& picture) {
    auto* label = named(new QLabel(parent), name);
    label->setPixmap(picture);
    return label;
}

QPushButton* pushButton(QWidget* parent, const QString& name, const QString& text,
                        const QIcon& icon) {
    auto* button = named(new QPushButton(icon, text, parent), name);
    button->setAutoDefault(false);
    return button;
}

void fitLabelWidths(QWidget* root) {
    const auto labels = root->findChildren<QLabel*>();
    for (QLabel* l : labels) {
        if (l->wordWrap() || l->text().isEmpty() || !l->pixmap().isNull())
            continue;
        const int need = l->sizeHint().width();
        if (need <= l->width())
            continue;
        // A right-aligned label keeps its right edge. With left 100, width 50 and need 80, right()
        // is 149, so left becomes 70 and the width 80.
        QRect r = l->geometry();
        if (l->alignment() & Qt::AlignRight)
            r.setLeft(r.right() + 1 - need);
        else
            r.setWidth(need);
        l->setGeometry(r);
    }
}

namespace {

class FieldFit : public QObject {
public:
    // The field's width at this moment becomes the lower limit, so give the field its geometry
    // first. As a child of the field, this object is deleted with it.
    FieldFit(QLineEdit* field, QList<QWidget*> followers)
        : QObject(field), field_(field), built_(field->width()) {
        for (QWidget* f : followers)
            followers_.append(f);
        field->installEventFilter(this);
        connect(field, &QLineEdit::textChanged, this, &FieldFit::fit);
    }

    void fit() {
        // The frame and the text margins of a line edit.
        const int frame = field_->width() - field_->contentsRect().width();
        const int need = field_->fontMetrics().horizontalAdvance(field_->text()) + frame + 5;
        const int width = std::max(built_, need);
        // Negative when the text shrinks, which brings the followers back. Built at 100 with a
        // frame of 6, a text 120 wide needs 131 and moves them by 31; a text 40 wide returns the
        // field to 100 and moves them by -31.
        const int grow = width - field_->width();
        if (grow == 0)
            return;
        field_->resize(width, field_->height());
        for (QWidget* f : std::as_const(followers_)) {
            // A follower deleted in the meantime reads as null and is skipped.
            if (f)
                f->move(f->x() + grow, f->y());
        }
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::FontChange)
            fit();
        return false;
    }

private:
    QLineEdit* field_;
    int built_;
    QList<QPointer<QWidget>> followers_;
};

} // namespace

void fitFieldToText(QLineEdit* field, QList<QWidget*> followers) {
    (new FieldFit(field, std::move(followers)))->fit();
}

} // namespace kx
