#pragma once

#include <QIcon>
#include <QList>
#include <QRect>
#include <QString>

class QLabel;
class QLineEdit;
class QPixmap;
class QPushButton;
class QWidget;

namespace kx {

// Every window builds its controls through these: each control carries the object name that
// the accessibility names, the hot keys and the tests find it by, and most sit at a fixed place.

template <class W> W* named(W* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}

template <class W> W* named(W* widget, const char* name) {
    return named(widget, QString::fromLatin1(name));
}

template <class W> W* placed(W* widget, const QString& name, const QRect& geometry) {
    named(widget, name);
    widget->setGeometry(geometry);
    return widget;
}

// A label at (x, y) as large as its text.
QLabel* textLabel(QWidget* parent, const QString& name, const QString& text, int x, int y);
// A label at (x, y) as large as its picture.
QLabel* pictureLabel(QWidget* parent, const QString& name, const QPixmap& picture, int x, int y);
// A push button that Enter never presses by itself.
QPushButton* pushButton(QWidget* parent, const QString& name, const QRect& geometry,
                        const QString& text, const QIcon& icon = QIcon());

// A label at a fixed place and size, whatever its text.
QLabel* textLabel(QWidget* parent, const QString& name, const QString& text, const QRect& geometry);
// A label that shows a picture in a layout.
QLabel* pictureLabel(QWidget* parent, const QString& name, const QPixmap& picture);
// A push button in a layout that Enter never presses by itself.
QPushButton* pushButton(QWidget* parent, const QString& name, const QString& text,
                        const QIcon& icon = QIcon());

// Widens every one-line text label under `root` whose text is wider than the label in its
// font; a right-aligned one grows to the left. None is narrowed.
void fitLabelWidths(QWidget* root);
// Keeps a field as wide as its text (never narrower than built) whatever its font; the
// widgets beside it to the right move along.
void fitFieldToText(QLineEdit* field, QList<QWidget*> followers = {});

} // namespace kx
