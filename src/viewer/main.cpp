/*
 * Hands the arguments to the viewer and returns its exit code.
 */
#include "viewer/viewerentry.h"

int main(int argc, char** argv) {
    return kx::runKopixview(argc, argv);
}
