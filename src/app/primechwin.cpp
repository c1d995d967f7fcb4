#include "app/primechwin.h"

#include "dialogs/dialogsupport.h"
#include "widgets/controls.h"
#include "widgets/modal.h"

#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QShowEvent>

namespace {

// A notepad page with a pencil across it.
QPixmap notePicture(int size) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    const QRectF page(s * 0.12, s * 0.08, s * 0.64, s * 0.84);
    p.setPen(QPen(QColor(120, 120, 100), 1));
    p.setBrush(QColor(255, 250, 205));
    p.drawRect(page);
    p.setPen(QPen(QColor(150, 175, 215), 1));
    for (qreal y = page.top() + s * 0.2; y < page.bottom() - s * 0.05; y += s * 0.12)
        p.drawLine(QPointF(page.left() + s * 0.06, y), QPointF(page.right() - s * 0.06, y));
    // Spiral rings along the top.
    p.setPen(QPen(QColor(90, 90, 90), s * 0.03));
    for (qreal x = page.left() + s * 0.08; x < page.right(); x += s * 0.12)
        p.drawLine(QPointF(x, page.top() - s * 0.05), QPointF(x, page.top() + s * 0.05));
    // Pencil.
    p.save();
    p.translate(s * 0.70, s * 0.60);
    p.rotate(-50);
    p.setPen(QPen(QColor(120, 80, 20), 1));
    p.setBrush(QColor(245, 190, 40));
    p.drawRect(QRectF(-s * 0.30, -s * 0.06, s * 0.48, s * 0.12));
    p.setBrush(QColor(235, 205, 160));
    const QPointF tip[] = {QPointF(s * 0.18, -s * 0.06), QPointF(s * 0.30, 0),
                           QPointF(s * 0.18, s * 0.06)};
    p.drawPolygon(tip, 3);
    p.setBrush(QColor(230, 120, 130));
    p.drawRect(QRectF(-s * 0.38, -s * 0.06, s * 0.08, s * 0.12));
    p.restore();
    return pm;
}

} // namespace

Tprimechanie::Tprimechanie(const kx::Services& services, QWidget* parent)
    : QDialog(parent), services_(services) {
    setObjectName(QStringLiteral("Tprimechanie"));
    setWindowTitle(QStringLiteral("Просмотр примечания"));
    // A fixed dialog frame whose title bar holds only the close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(425, 102);

    auto* image = kx::named(new QLabel(this), QStringLiteral("Image1"));
    image->setPixmap(notePicture(48));
    image->setGeometry(8, 8, 48, 48);

    label1_ = kx::placed(new QLabel(QStringLiteral("Строка:"), this), QStringLiteral("Label1"),
                         QRect(64, 8, 353, 17));

    kx::placed(new QLabel(QStringLiteral("Примечание:"), this), QStringLiteral("Label2"),
               QRect(64, 26, 353, 17));

    memo1_ = kx::placed(new QPlainTextEdit(this), QStringLiteral("Memo1"), QRect(64, 44, 353, 50));
    memo1_->setReadOnly(true);
    memo1_->setFrameShape(QFrame::NoFrame);
    memo1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo1_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QPalette face = memo1_->palette();
    face.setColor(QPalette::Base, palette().color(QPalette::Window));
    memo1_->setPalette(face);
}

void Tprimechanie::showNote(const QString& label, const QString& note) {
    memo1_->clear();
    label1_->setText(label);
    memo1_->appendPlainText(note);
    memo1_->moveCursor(QTextCursor::Start);
    services_.modal.runModal(this);
}

void Tprimechanie::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        kx::centreOver(this, services_.mainWindow);
}
