#include "app/entry.h"

int main(int argc, char** argv) {
    return kx::runKopilax(argc, argv);
}
