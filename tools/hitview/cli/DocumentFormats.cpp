#include "DocumentFormats.h"

#include "mail/MailReader.h"
#include "office/OfficeFormats.h"

void RegisterDocumentFormats() {
    RegisterOfficeFormats();
    RegisterMailFormat();
}
