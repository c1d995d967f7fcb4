#pragma once

#include <QFont>

namespace kx {

// The font told whether to borrow characters from other fonts. A family that draws all of
// cp1251 itself (the program's texts hold nothing else) needs none: without merging, Qt loads
// one engine for all scripts instead of one engine and one fallback search for each script a
// text touches, a good part of the first window's cost. A family short of any of them keeps
// the fallback, as does one that is not installed and has no installed substitute.
QFont withFontMergingAsNeeded(QFont font);

} // namespace kx
