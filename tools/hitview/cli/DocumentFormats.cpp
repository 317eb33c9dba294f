#include "DocumentFormats.h"

#include "mail/MailReader.h"

void RegisterDocumentFormats() {
    RegisterMailFormat();
}
