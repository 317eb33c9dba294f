// libFuzzer target: any bytes as the parts of an OpenDocument text (mimetype, manifest,
// content.xml) in a zip package that the reader reads whole. It must never crash, hang or
// grow past its caps, and what it reads keeps its places in order.
#include "PackageFuzz.h"
#include "office/OfficeReaders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    package_fuzz::ReadAndCheck("odt_fuzz", data, size, ReadOpenDocumentText, true);
    return 0;
}
