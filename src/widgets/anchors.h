#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

class QWidget;

namespace kx {

// Keeps a container's children where they were drawn as the container grows or shrinks: each
// child is tied to the edges it follows. Tied to both sides of an axis it stretches, to one it
// keeps its distance to that side, to neither it stays centred in the room. At the drawn size
// every child stands exactly where it was put.
class Anchors : public QObject {
public:
    enum Edge { Left = 1, Top = 2, Right = 4, Bottom = 8 };
    static constexpr int TopLeft = Left | Top;
    static constexpr int All = Left | Top | Right | Bottom;

    // `drawn` is the container's size the children's places were drawn for.
    Anchors(QWidget* container, QSize drawn);

    // Ties a child by its present geometry, which is its place at the drawn size.
    void tie(QWidget* child, int edges);
    // A new place at the drawn size for a tied child, applied at once at the present size.
    void setDrawnGeometry(QWidget* child, const QRect& drawn);
    // A tied child's place at the drawn size (its present geometry when it is not tied).
    QRect drawnGeometry(const QWidget* child) const;
    // Places every tied child for the container's present size; a child with anchors of its
    // own places its children too, shown or not.
    void apply();

    static Anchors* of(QWidget* container);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Tie {
        QPointer<QWidget> child;
        QRect drawn;
        int edges = TopLeft;
    };
    QRect placed(const Tie& tie) const;

    QWidget* container_;
    QSize drawn_;
    QList<Tie> ties_;
};

} // namespace kx
