// hitview: the command line tool; everything but the streams lives in the library. The
// readers of other formats are registered here, where the build chose them (PDF through
// Poppler, or the reader that says it needs it).
#include "cli/HitviewCommand.h"
#include "pdf/PdfFormat.h"

int main(int argc, char** argv) {
    RegisterPdfFormat();
    return RunHitview(argc, argv, HitviewStreams{stdout, stderr, stdin});
}
