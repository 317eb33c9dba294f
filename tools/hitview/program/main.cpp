// hitview: the command line tool; everything but the streams lives in the library.
#include "cli/HitviewCommand.h"

int main(int argc, char** argv) {
    return RunHitview(argc, argv, HitviewStreams{stdout, stderr, stdin});
}
