/*
 * Compares the pixmaps that the art functions keep with fresh images from the matching draw
 * functions. A table pairs each kept picture with the drawing it must equal, both as callables;
 * one loop then asks for the kept picture twice, checking its pixels the first time and its
 * identity the second. Startup drawing is set going before the first request.
 */
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QtTest>

#include <functional>

#include "widgets/artwork.h"
#include "widgets/artwork_draw.h"

namespace art = kx::art;
namespace draw = kx::art::draw;

namespace {

// Both sides are callables, so building the table draws nothing and the loop can ask for a kept
// picture more than once. The name is the failure message that tells which row broke.
struct Picture {
    const char* name;
    std::function<QPixmap()> kept;
    std::function<QImage()> drawn;
};

// Some art functions return a QIcon, which has to become a pixmap before its pixels and cache key
// can be checked. The drawing it is compared with must be 16 by 16 too, as images of different
// sizes are never equal.
QPixmap iconPixmap(const QIcon& icon) {
    return icon.pixmap(16, 16);
}

// QImage counts images of different formats as unequal even when they look the same, so both sides
// are brought to one format first.
QImage comparable(const QImage& image) {
    return image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

class TestArtwork : public QObject {
    Q_OBJECT
private slots:
    void everyPictureIsKeptUnderItsOwnName();
};

// The pictures drawn ahead at start and those drawn on demand share one cache: each name
// must give its own drawing, once drawn the same pixmap every time.
void TestArtwork::everyPictureIsKeptUnderItsOwnName() {
    using art::ButtonGlyph;
    using art::SideButton;
    // Has to come before the first request; called after the loop, it would leave the pictures
    // drawn ahead untested.
    art::startStartupArt();
    // Near twins are listed on purpose: "expenses" and "expenses shown" differ only by a flag,
    // decoration 116 and 200 only by a number. A cache name that left out such an argument would
    // hand one of them the other's picture and fail the pixel check.
    const Picture pictures[] = {
        {"stop banner", [] { return art::stopBanner(); }, [] { return draw::stopBanner(); }},
        {"expenses", [] { return art::sideButton(SideButton::Expenses); },
         [] { return draw::sideButton(SideButton::Expenses, false); }},
        {"expenses shown", [] { return art::sideButton(SideButton::Expenses, true); },
         [] { return draw::sideButton(SideButton::Expenses, true); }},
        {"incomes", [] { return art::sideButton(SideButton::Incomes); },
         [] { return draw::sideButton(SideButton::Incomes, false); }},
        {"save", [] { return art::sideButton(SideButton::Save); },
         [] { return draw::sideButton(SideButton::Save, false); }},
        {"settings", [] { return art::sideButton(SideButton::Settings); },
         [] { return draw::sideButton(SideButton::Settings, false); }},
        {"decoration 116", [] { return art::sideBarDecoration(116); },
         [] { return draw::sideBarDecoration(116); }},
        {"decoration 200", [] { return art::sideBarDecoration(200); },
         [] { return draw::sideBarDecoration(200); }},
        {"piggy 25", [] { return art::piggyBank(25); }, [] { return draw::piggyBank(25); }},
        {"piggy 64", [] { return art::piggyBank(64); }, [] { return draw::piggyBank(64); }},
        {"basket", [] { return art::basket(105, 97); }, [] { return draw::basket(105, 97); }},
        {"money", [] { return art::money(105, 105); }, [] { return draw::money(105, 105); }},
        {"add user", [] { return iconPixmap(art::addUserIcon()); },
         [] { return draw::addUserIcon(); }},
        {"ok", [] { return iconPixmap(art::buttonIcon(ButtonGlyph::Ok)); },
         [] { return draw::buttonIcon(ButtonGlyph::Ok); }},
        {"up", [] { return iconPixmap(art::buttonIcon(ButtonGlyph::Up)); },
         [] { return draw::buttonIcon(ButtonGlyph::Up); }},
        {"coins", [] { return art::coins(32); }, [] { return draw::coins(32); }},
        {"notepad", [] { return art::notePad(48); }, [] { return draw::notePad(48); }},
        {"padlock", [] { return art::padlock(48); }, [] { return draw::padlock(48); }},
        {"settings header", [] { return art::settingsHeaderLeft(); },
         [] { return draw::settingsHeaderLeft(); }},
        {"settings strip", [] { return art::settingsHeaderRight(377); },
         [] { return draw::settingsHeaderRight(377); }},
    };
    for (const Picture& p : pictures) {
        const QPixmap first = p.kept();
        QVERIFY2(comparable(first.toImage()) == comparable(p.drawn()), p.name);
        // A pixmap drawn anew gets another cache key even if its pixels are equal, so this fails
        // when the second request draws again.
        QVERIFY2(p.kept().cacheKey() == first.cacheKey(), p.name);
    }
}

QTEST_MAIN(TestArtwork)
#include "tst_artwork.moc"
