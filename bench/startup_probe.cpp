// Копилакс started exactly as its entry starts it, ending once the start-up sequence has run.
#include "app/entry.h"

int main(int argc, char** argv) {
    kx::EntryOptions options;
    options.quitAfterStartup = true;
    return kx::runKopilax(argc, argv, options);
}
