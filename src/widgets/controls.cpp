#include "widgets/controls.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>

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
    label->setGeometry(x, y, picture.width(), picture.height());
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

} // namespace kx
