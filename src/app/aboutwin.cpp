/*
 * Builds the fixed-size about dialog in its constructor and refills its changing parts, the
 * version line and the license memo, when the program shows it. Showing runs showEvent, which
 * places the window and then calls FormActivate. The links are plain labels with the dialog as
 * their event filter: a left-button release ends in eventFilter and goes from there to the shell
 * as an address to open. The OK button and the window manager's close both end in accept().
 */
#include "app/aboutwin.h"

#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <optional>

#include "app/about_constants.h"
#include "platform/cp1251.h"
#include "platform/error.h"
#include "platform/safefile.h"
#include "platform/shell.h"
#include "platform/version.h"
#include "widgets/artwork.h"
#include "widgets/controls.h"

namespace {

const QColor kLinkColor(112, 128, 205);

using kx::pictureLabel;

// The window's labels are one line high.
QLabel* textLabel(QWidget* parent, const QString& name, const QString& text, int x, int y,
                  int width) {
    return kx::textLabel(parent, name, text, QRect(x, y, width, 17));
}

// The lines of a text file as a memo shows them: CR, LF and CR LF each end a line, a final
// line end adds no empty line, and a NUL byte ends the text.
QString memoText(const QByteArray& bytes) {
    QByteArray b = bytes;
    const qsizetype nul = b.indexOf('\0');
    if (nul >= 0)
        b.truncate(nul);
    QString text = kx::cp1251::decode(b);
    // CR LF must go first: were the lone CRs replaced before it, each CR LF would become two line
    // ends. For example "a\r\nb\r" becomes "a\nb\r", then "a\nb\n", and the chop leaves "a\nb".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // One line end is dropped at most, so a text ending in two keeps an empty last line.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

} // namespace

Taboutform::Taboutform(const kx::Services& services, QWidget* parent)
    : QDialog(parent), services_(services) {
    setObjectName(QStringLiteral("Taboutform"));
    setWindowTitle(QStringLiteral("О программе ..."));
    // A fixed frame with a title and no buttons in it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(385, 264);

    using namespace kx::about;
    pictureLabel(this, QStringLiteral("Image1"), kx::art::piggyBank(64), 8, 8);
    pictureLabel(this, QStringLiteral("Image2"), kx::art::coins(32), 345, 8);

    textLabel(this, QStringLiteral("Label1"),
              QStringLiteral("Название: Копилакс") + QLatin1Char(' ') + kMaker, 84, 10, 255);
    label4_ = textLabel(this, QStringLiteral("Label4"), QStringLiteral("Версия:"), 84, 28, 255);
    textLabel(this, QStringLiteral("Label5"), QStringLiteral("Автор проекта - ") + kAuthor, 84, 46,
              290);
    textLabel(this, QStringLiteral("Label6"), QStringLiteral("Дизайн - ") + kDesigner, 84, 62, 290);

    memo1_ = kx::placed(new QPlainTextEdit(this), QStringLiteral("Memo1"), QRect(8, 84, 369, 104));
    memo1_->setReadOnly(true);
    memo1_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    memo1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette face = memo1_->palette();
    // Base is the colour behind the text; with the button colour there the read-only memo does not
    // look like a field to type in.
    face.setColor(QPalette::Base, face.color(QPalette::Button));
    memo1_->setPalette(face);

    textLabel(this, QStringLiteral("Label7"), QStringLiteral("Интернет:"), 8, 196, 70);
    label2_ = makeLink(QStringLiteral("Label2"), kProgramSite, 80, 196);
    label9_ = makeLink(QStringLiteral("Label9"), kDeveloperSite, 80, 214);
    textLabel(this, QStringLiteral("Label8"), QStringLiteral("Эл. почта:"), 8, 236, 70);
    label3_ = makeLink(QStringLiteral("Label3"), kEmail, 80, 236);

    // Not the factory's button: this one is the default and Enter anywhere presses it.
    bitBtn1_ = kx::placed(
        new QPushButton(kx::art::buttonIcon(kx::art::ButtonGlyph::Ok), QStringLiteral("OK"), this),
        QStringLiteral("BitBtn1"), QRect(296, 228, 81, 28));
    bitBtn1_->setDefault(true);
    connect(bitBtn1_, &QPushButton::clicked, this, &Taboutform::BitBtn1Click);
}

// The label itself knows nothing of clicks. The dialog's event filter catches them and tells the
// links apart by pointer, so a new link also needs a member and a branch in eventFilter.
QLabel* Taboutform::makeLink(const QString& name, const QString& text, int x, int y) {
    QLabel* link = textLabel(this, name, text, x, y, 200);
    QFont f = link->font();
    f.setUnderline(true);
    link->setFont(f);
    QPalette pal = link->palette();
    pal.setColor(QPalette::WindowText, kLinkColor);
    link->setPalette(pal);
    link->setCursor(Qt::PointingHandCursor);
    // Shrinks the label from the 200 pixels it was given to its text, so that the hand cursor and
    // the clickable area end where the words do.
    link->adjustSize();
    link->installEventFilter(this);
    return link;
}

void Taboutform::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, such as a restore after minimizing: the
    // window then keeps its place and its contents.
    if (event->spontaneous())
        return;
    // Centred over the main window while it is on the screen, else on the screen.
    const QWidget* owner = services_.mainWindow;
    // Stays invalid when there is neither a visible owner nor a screen, and the window is then not
    // moved.
    QRect area;
    if (owner && owner->isVisible())
        area = owner->frameGeometry();
    else if (const QScreen* s = screen())
        area = s->geometry();
    // With an owner at x 100 that is 1000 wide and a dialog frame 385 wide, the left edge is 100 +
    // (1000 - 385) / 2 = 407.
    if (area.isValid())
        move(area.x() + (area.width() - frameGeometry().width()) / 2,
             area.y() + (area.height() - frameGeometry().height()) / 2);
    FormActivate();
}

bool Taboutform::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* me = static_cast<QMouseEvent*>(event);
        const auto* label = qobject_cast<QLabel*>(watched);
        // The release has to fall inside the label: a press that is dragged off the link before
        // letting go opens nothing.
        if (label && me->button() == Qt::LeftButton &&
            label->rect().contains(me->position().toPoint())) {
            if (label == label2_)
                Label2Click();
            else if (label == label9_)
                Label9Click();
            else if (label == label3_)
                Label3Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Taboutform::FormActivate() {
    memo1_->clear();
    label4_->setText(QStringLiteral("Версия: ") + kx::readFileVersion());
    // Stays empty when the read throws kx::Error. The memo then names the program's site instead,
    // and the window still opens.
    std::optional<QByteArray> license;
    try {
        license =
            kx::readRegularFile(services_.paths.file(kx::about::kLicenseFile), kx::kMaxListBytes);
    } catch (const kx::Error&) {
    }
    if (license)
        memo1_->setPlainText(memoText(*license));
    else
        memo1_->setPlainText(QStringLiteral("Недоступно! Зайдите на сайт программы ") +
                             kx::about::kProgramSite);
    memo1_->moveCursor(QTextCursor::Start);
}

void Taboutform::BitBtn1Click() {
    accept();
}

// The window manager's close is the OK button, the window's only way out.
void Taboutform::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps Qt from closing the window itself, which would end the dialog as
    // rejected; accept() then hides it as accepted.
    event->ignore();
    BitBtn1Click();
}

void Taboutform::Label2Click() {
    services_.shell.openUrl(kx::about::kProgramSite);
}

void Taboutform::Label9Click() {
    services_.shell.openUrl(kx::about::kDeveloperSite);
}

void Taboutform::Label3Click() {
    services_.shell.openUrl(QStringLiteral("mailto:") + kx::about::kEmail);
}
