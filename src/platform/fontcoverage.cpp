#include "platform/fontcoverage.h"

#include "platform/cp1251.h"

#include <fontconfig/fontconfig.h>

#include <memory>

namespace kx {

namespace {

struct FontSetDeleter {
    void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
};
using FontSet = std::unique_ptr<FcFontSet, FontSetDeleter>;

// The faces of one family, each with its character set; listing matches names only, which
// costs far less than a font match.
FontSet facesOf(const QString& family) {
    if (family.isEmpty())
        return {};
    FcPattern* pattern = FcPatternCreate();
    const QByteArray name = family.toUtf8();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.constData()));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_CHARSET, FC_WEIGHT, FC_WIDTH, nullptr);
    FontSet set(FcFontList(nullptr, pattern, objects));
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    if (set && set->nfont == 0)
        set.reset();
    return set;
}

} // namespace

QString firstInstalledFamily(const QStringList& families) {
    for (const QString& family : families)
        if (facesOf(family))
            return family;
    return {};
}

bool familyCoversCp1251(const QString& family) {
    const FontSet faces = facesOf(family);
    if (!faces)
        return false;
    static const QString all = [] {
        QByteArray bytes;
        for (int b = 0x20; b < 0x100; ++b)
            if (b != 0x7F && b != 0x98) // DEL and the one unassigned byte draw nothing
                bytes += char(b);
        return cp1251::decode(bytes);
    }();
    // The faces a window font of normal or bold weight is drawn with: upright or slanted, of
    // normal width, not lighter than book (an extra-light face may lack a sign or two).
    const auto drawn = [](FcPattern* face) {
        int weight = FC_WEIGHT_REGULAR;
        int width = FC_WIDTH_NORMAL;
        FcPatternGetInteger(face, FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(face, FC_WIDTH, 0, &width);
        return weight >= FC_WEIGHT_BOOK && width == FC_WIDTH_NORMAL;
    };
    bool anyDrawn = false;
    for (int i = 0; i < faces->nfont; ++i)
        anyDrawn = anyDrawn || drawn(faces->fonts[i]);
    for (int i = 0; i < faces->nfont; ++i) {
        if (anyDrawn && !drawn(faces->fonts[i]))
            continue;
        FcCharSet* chars = nullptr;
        if (FcPatternGetCharSet(faces->fonts[i], FC_CHARSET, 0, &chars) != FcResultMatch || !chars)
            return false;
        for (const QChar c : all)
            if (!FcCharSetHasChar(chars, c.unicode()))
                return false;
    }
    return true;
}

} // namespace kx
