/*
 * Recomputes the children's geometry from their drawn places whenever the container is resized.
 * tie records a place and edges, placed turns them into a rectangle for the present size, and
 * apply sets it on the tied children and goes down into nested containers. Each result starts from
 * the drawn rectangle, not the last one, so rounding does not build up over many resizes.
 */
#include "widgets/anchors.h"

#include <QEvent>
#include <QWidget>

namespace kx {

namespace {

// One axis: where a child starts and how long it is for `grow` more room than drawn.
std::pair<int, int> along(int start, int length, int grow, bool low, bool high) {
    if (low && high)
        return {start, std::max(0, length + grow)};
    if (high)
        return {start + grow, length};
    if (low)
        return {start, length};
    // The division rounds towards zero: 5 more pixels shift the child by 2, and 5 fewer by -2.
    return {start + grow / 2, length};
}

} // namespace

Anchors::Anchors(QWidget* container, QSize drawn)
    : QObject(container), container_(container), drawn_(drawn) {
    // of() finds the object by this name among the container's direct children.
    setObjectName(QStringLiteral("kx_anchors"));
    container->installEventFilter(this);
}

Anchors* Anchors::of(QWidget* container) {
    return container ? container->findChild<Anchors*>(QStringLiteral("kx_anchors"),
                                                      Qt::FindDirectChildrenOnly)
                     : nullptr;
}

void Anchors::tie(QWidget* child, int edges) {
    ties_.append(Tie{child, child->geometry(), edges});
    // The geometry was recorded first, since this call may already move the child.
    child->setGeometry(placed(ties_.last()));
}

void Anchors::setDrawnGeometry(QWidget* child, const QRect& drawn) {
    for (Tie& t : ties_) {
        if (t.child == child) {
            t.drawn = drawn;
            child->setGeometry(placed(t));
            if (Anchors* inner = of(child))
                inner->apply();
            return;
        }
    }
    child->setGeometry(drawn);
}

QRect Anchors::drawnGeometry(const QWidget* child) const {
    for (const Tie& t : ties_) {
        if (t.child == child)
            return t.drawn;
    }
    return child->geometry();
}

QRect Anchors::placed(const Tie& t) const {
    const QSize grow = container_->size() - drawn_;
    const auto [x, w] =
        along(t.drawn.x(), t.drawn.width(), grow.width(), t.edges & Left, t.edges & Right);
    const auto [y, h] =
        along(t.drawn.y(), t.drawn.height(), grow.height(), t.edges & Top, t.edges & Bottom);
    return QRect(x, y, w, h);
}

void Anchors::apply() {
    for (const Tie& t : std::as_const(ties_)) {
        // The QPointer turns null when the child is deleted, while its entry stays in the list.
        if (!t.child)
            continue;
        t.child->setGeometry(placed(t));
        // A hidden child gets its resize event only when shown: its own children are placed
        // now, so that every page has its place whichever shows.
        if (Anchors* inner = of(t.child))
            inner->apply();
    }
}

bool Anchors::eventFilter(QObject* watched, QEvent* event) {
    if (watched == container_ && event->type() == QEvent::Resize)
        apply();
    // The event is only watched; false lets the container handle it as usual.
    return false;
}

} // namespace kx
