#include "app/entry.h"
#include "platform/cmdline.h"

int main(int argc, char** argv) {
    // --help and --version answer and end here, before any window or file.
    if (const std::optional<int> rc = kx::handleCommandLine(argc, argv))
        return *rc;
    return kx::runKopilax(argc, argv);
}
