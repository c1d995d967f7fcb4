#pragma once

namespace kx {

// kopixview: the command line first (help, version and errors need no display), then the
// window over a file or a folder.
int runKopixview(int argc, char** argv);

} // namespace kx
