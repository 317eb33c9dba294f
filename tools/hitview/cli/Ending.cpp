// The reason of a failed write is errno's, read when the error is made: right after the
// write that failed.
#include "Ending.h"

#include "input/ExitStatus.h"
#include "print/PrintableText.h"

#include <cerrno>
#include <cstring>

void PrintError(const HitviewStreams& streams, const std::string& message) {
    std::fprintf(streams.err, "hitview: %s\n", Printable(message).c_str());
}

bool Print(std::FILE* stream, const std::string& text) {
    return std::fwrite(text.data(), 1, text.size(), stream) == text.size() &&
           std::fflush(stream) == 0;
}

std::string CannotWriteError(const std::string& what, int error) {
    return "cannot write " + what + ": " + std::strerror(error);
}

Ending WriteFailed(const std::string& what, int error) {
    if (error == EPIPE) {
        return Ending();
    }
    return Ending{kExitUnusable, CannotWriteError(what, error)};
}

int CannotWrite(const HitviewStreams& streams, const std::string& what, int error) {
    Ending ending = WriteFailed(what, error);
    if (ending.status != kExitOk) {
        PrintError(streams, ending.error);
    }
    return ending.status;
}
