#include "widgets/artwork.h"

#include "widgets/artwork_draw.h"

#include <QGuiApplication>
#include <QHash>
#include <QImage>

#include <atomic>
#include <thread>
#include <utility>
#include <vector>

namespace kx::art {

namespace draw {

namespace {
std::atomic<double> ratio{1.0};
} // namespace

double drawRatio() {
    return ratio.load();
}

void setDrawRatio(double r) {
    ratio.store(r > 0 ? r : 1.0);
}

} // namespace draw

// The sizes of the window icon.
constexpr int kIconSizes[] = {16, 32, 48, 64};

QIcon windowIcon() {
    QIcon icon;
    for (int s : kIconSizes)
        icon.addPixmap(piggyBank(s));
    return icon;
}

// ---- drawn once

namespace {

// Every picture is drawn once and then shared (pixmaps are implicitly shared): the main
// window alone asks for two dozen at start, and startStartupArt draws those on a thread of
// its own while the start-up waits for the fonts. The caches belong to the GUI thread.
enum class Art : quint64 {
    Stop,
    Side,
    Decoration,
    Piggy,
    Button,
    Basket,
    Money,
    AddUser,
    Coins,
    NotePad,
    Padlock,
    SettingsLeft,
    SettingsRight
};

quint64 key(Art art, int a = 0, int b = 0) {
    return (quint64(art) << 48) | (quint64(quint32(a) & 0xFFFFFF) << 24) | (quint32(b) & 0xFFFFFF);
}

QHash<quint64, QPixmap>& pixmaps() {
    static QHash<quint64, QPixmap> cache;
    return cache;
}

QHash<quint64, QIcon>& icons() {
    static QHash<quint64, QIcon> cache;
    return cache;
}

// The pictures of the first windows, drawn ahead; icons are kept apart from pixmaps.
struct Ahead {
    std::jthread thread;
    bool started = false; // the ratio is fixed from then on
    std::vector<std::pair<quint64, QImage>> pixmaps;
    std::vector<std::pair<quint64, QImage>> icons;
};

Ahead& ahead() {
    static Ahead a;
    return a;
}

// Waits for the pictures drawn ahead and files them with the others.
void takeAhead() {
    Ahead& a = ahead();
    if (!a.thread.joinable())
        return;
    a.thread.join();
    for (auto& [k, image] : a.pixmaps)
        pixmaps().insert(k, QPixmap::fromImage(std::move(image)));
    for (auto& [k, image] : a.icons)
        icons().insert(k, QIcon(QPixmap::fromImage(std::move(image))));
    a.pixmaps.clear();
    a.icons.clear();
}

// The ratio of the screens as the application knows them; 1 before there is one.
void takeScreenRatio() {
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        draw::setDrawRatio(app->devicePixelRatio());
}

template <class T, class Paint> T cached(QHash<quint64, T>& cache, quint64 k, Paint paint) {
    auto it = cache.constFind(k);
    if (it == cache.constEnd()) {
        takeAhead();
        if (!ahead().started)
            takeScreenRatio();
        it = cache.constFind(k);
        if (it == cache.constEnd())
            it = cache.insert(k, T(QPixmap::fromImage(paint())));
    }
    return *it;
}

} // namespace

QPixmap stopBanner() {
    return cached(pixmaps(), key(Art::Stop), [] { return draw::stopBanner(); });
}

QPixmap sideButton(SideButton kind, bool active) {
    return cached(pixmaps(), key(Art::Side, int(kind), active),
                  [&] { return draw::sideButton(kind, active); });
}

QPixmap unsavedSaveButton() {
    return cached(pixmaps(), key(Art::Side, int(SideButton::Save), 2),
                  [] { return draw::unsavedSaveButton(); });
}

QPixmap sideBarDecoration(int height) {
    return cached(pixmaps(), key(Art::Decoration, height),
                  [&] { return draw::sideBarDecoration(height); });
}

QPixmap piggyBank(int size) {
    return cached(pixmaps(), key(Art::Piggy, size), [&] { return draw::piggyBank(size); });
}

QIcon buttonIcon(ButtonGlyph glyph) {
    return cached(icons(), key(Art::Button, int(glyph)), [&] { return draw::buttonIcon(glyph); });
}

QPixmap basket(int w, int h) {
    return cached(pixmaps(), key(Art::Basket, w, h), [&] { return draw::basket(w, h); });
}

QPixmap money(int w, int h) {
    return cached(pixmaps(), key(Art::Money, w, h), [&] { return draw::money(w, h); });
}

QIcon addUserIcon() {
    return cached(icons(), key(Art::AddUser), [] { return draw::addUserIcon(); });
}

QPixmap coins(int size) {
    return cached(pixmaps(), key(Art::Coins, size), [&] { return draw::coins(size); });
}

QPixmap notePad(int size) {
    return cached(pixmaps(), key(Art::NotePad, size), [&] { return draw::notePad(size); });
}

QPixmap padlock(int size) {
    return cached(pixmaps(), key(Art::Padlock, size), [&] { return draw::padlock(size); });
}

QPixmap settingsHeaderLeft() {
    return cached(pixmaps(), key(Art::SettingsLeft), [] { return draw::settingsHeaderLeft(); });
}

QPixmap settingsHeaderRight(int width) {
    return cached(pixmaps(), key(Art::SettingsRight, width),
                  [&] { return draw::settingsHeaderRight(width); });
}

void startStartupArt() {
    Ahead& a = ahead();
    if (a.thread.joinable())
        return;
    takeScreenRatio();
    a.started = true;
    a.thread = std::jthread([&a] {
        // The sizes the main window, its icon and the message window use.
        auto& p = a.pixmaps;
        p.emplace_back(key(Art::Stop), draw::stopBanner());
        for (int s : kIconSizes)
            p.emplace_back(key(Art::Piggy, s), draw::piggyBank(s));
        p.emplace_back(key(Art::Piggy, 25), draw::piggyBank(25));
        for (SideButton kind :
             {SideButton::Expenses, SideButton::Incomes, SideButton::Save, SideButton::Settings})
            p.emplace_back(key(Art::Side, int(kind), false), draw::sideButton(kind, false));
        for (SideButton kind : {SideButton::Expenses, SideButton::Incomes})
            p.emplace_back(key(Art::Side, int(kind), true), draw::sideButton(kind, true));
        p.emplace_back(key(Art::Decoration, 116), draw::sideBarDecoration(116));
        p.emplace_back(key(Art::Basket, 105, 97), draw::basket(105, 97));
        p.emplace_back(key(Art::Money, 105, 105), draw::money(105, 105));
        for (ButtonGlyph glyph :
             {ButtonGlyph::Add, ButtonGlyph::Edit, ButtonGlyph::Erase, ButtonGlyph::Note,
              ButtonGlyph::Up, ButtonGlyph::Down, ButtonGlyph::Ok, ButtonGlyph::Cancel})
            a.icons.emplace_back(key(Art::Button, int(glyph)), draw::buttonIcon(glyph));
        a.icons.emplace_back(key(Art::AddUser), draw::addUserIcon());
    });
}

} // namespace kx::art
