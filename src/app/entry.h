#pragma once

#include <functional>

class QWidget;
class TMainWin;

namespace kx {

class Clock;

struct EntryOptions {
    // For the start-up benchmark: print "painted" and end at the first frame flushed after
    // the start-up sequence.
    bool quitAfterStartup = false;
    // For the benchmark's replica of that frame: the day the start-up takes for today (the
    // system's clock when null), and what is done with the main window at that frame.
    Clock* clock = nullptr;
    std::function<void(QWidget&)> atFirstFrame;
};

// Gives every control of the main window and of the windows built so far an accessible name;
// the others are named as they are built.
void nameWindows(TMainWin& window);

// The program: single-instance check, the ten windows, the event loop, the restart.
int runKopilax(int argc, char** argv, const EntryOptions& options = {});

} // namespace kx
