// The readers are chosen by the build: PDF through Poppler, or the reader that says it
// needs it.
#include "DocumentFormats.h"

#include "mail/MailReader.h"
#include "office/OfficeFormats.h"
#include "pdf/PdfFormat.h"

void RegisterDocumentFormats() {
    RegisterPdfFormat();
    RegisterOfficeFormats();
    RegisterMailFormat();
}
