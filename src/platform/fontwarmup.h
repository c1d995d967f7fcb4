#pragma once

#include <thread>

namespace kx {

// Loads the system's font configuration on a thread of its own while the program sets up the
// rest: its files are the largest single cost of the first window, and the toolkit only asks
// for them once the first text is measured. Joined when destroyed.
class FontWarmUp {
public:
    FontWarmUp();
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;
    // Waits for the loading to end, so that the toolkit finds it done instead of racing it.
    void wait();

private:
    std::jthread thread_;
};

} // namespace kx
