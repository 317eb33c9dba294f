// hitview: the command line tool; everything but the streams lives in the library.
#include "cli/HitviewCommand.h"
#include "office/OfficeFormats.h"

int main(int argc, char** argv) {
    RegisterOfficeFormats();
    return RunHitview(argc, argv, HitviewStreams{stdout, stderr, stdin});
}
