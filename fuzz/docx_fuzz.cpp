// libFuzzer target: any bytes as the parts of a Word document (content types,
// relationships, styles, body, notes) in a zip package that the reader reads whole. It must
// never crash, hang or grow past its caps, and what it reads keeps its places in order.
#include "PackageFuzz.h"
#include "office/OfficeReaders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    package_fuzz::ReadAndCheck("docx_fuzz", data, size, ReadWord, true);
    return 0;
}
