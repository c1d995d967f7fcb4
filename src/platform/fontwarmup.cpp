/*
 * Runs FcInit on a background thread, which wait() joins at most once.
 */
#include "platform/fontwarmup.h"

#include <fontconfig/fontconfig.h>

namespace kx {

FontWarmUp::FontWarmUp() : thread_([] { FcInit(); }) {}

void FontWarmUp::wait() {
    if (thread_.joinable())
        thread_.join();
}

} // namespace kx
