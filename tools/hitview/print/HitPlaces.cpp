// The numbers are written by hand, not by printf: a locale's decimal comma must never reach
// a JSON line.
#include "HitPlaces.h"

#include "HitLines.h"
#include "OutputWriter.h"

#include <cmath>

namespace {

// In hundredths, rounded half away from zero: 12.345 as 12.35, -0.004 as 0.00.
void WriteHundredths(OutputWriter& out, float value) {
    if (!std::isfinite(value)) {
        out.Write("0.00");
        return;
    }
    const int64_t hundredths = int64_t(std::llround(double(value) * 100.0));
    if (hundredths < 0) {
        out.Put('-');
    }
    const int64_t magnitude = hundredths < 0 ? -hundredths : hundredths;
    out.WriteNumber(magnitude / 100);
    out.Put('.');
    out.Put(char('0' + magnitude % 100 / 10));
    out.Put(char('0' + magnitude % 10));
}

} // namespace

void WriteHitPlace(OutputWriter& out, const FormattedDocument& document, int64_t offset) {
    const TextPlace* place = PlaceOf(document, offset);
    if (!place || place->part >= document.parts.size()) {
        return;
    }
    const std::string& part = document.parts[place->part];
    out.Write(",\"part\":");
    WriteJsonString(out, part.data(), part.size());
    if (place->paragraph >= 0) {
        out.Write(",\"paragraph\":");
        out.WriteNumber(place->paragraph);
    }
    if (place->page > 0) {
        out.Write(",\"page\":");
        out.WriteNumber(place->page);
        out.Write(",\"box\":[");
        for (int i = 0; i < 4; ++i) {
            if (i > 0) {
                out.Put(',');
            }
            WriteHundredths(out, place->box[i]);
        }
        out.Put(']');
    }
}
