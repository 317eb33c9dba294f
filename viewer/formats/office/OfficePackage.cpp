// libzip reads the central directory; the sizes it states are checked before a part is
// unpacked, and the bytes unpacked are counted as they come, in case they lie.
#include "OfficePackage.h"

#include "base/AsciiCase.h"

#include <zip.h>

#include <algorithm>
#include <vector>

namespace {

std::string MiB(uint64_t bytes) {
    return std::to_string(bytes >> 20) + " MiB";
}

} // namespace

FormatReadResult Damaged(const std::string& why) {
    return {FormatOutcome::Damaged, why};
}

Package::~Package() {
    if (zip) {
        zip_discard(zip);
    }
}

bool Package::Open(const char* path, FormatReadResult& failure) {
    int error = 0;
    zip = zip_open(path, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (zip) {
        return true;
    }
    switch (error) {
    case ZIP_ER_OPEN:
    case ZIP_ER_READ:
    case ZIP_ER_NOENT:
        failure = {FormatOutcome::Failed, "the file cannot be read"};
        break;
    case ZIP_ER_MEMORY:
        failure = {FormatOutcome::Failed, "there is not enough memory"};
        break;
    default:
        failure = Damaged("it is not a whole zip package");
        break;
    }
    return false;
}

bool Package::Has(const std::string& name) const {
    return zip && zip_name_locate(zip, name.c_str(), 0) >= 0;
}

bool Package::Read(const std::string& name, std::string& out, FormatReadResult& failure) {
    out.clear();
    const zip_int64_t index = zip ? zip_name_locate(zip, name.c_str(), 0) : -1;
    if (index < 0) {
        failure = Damaged("it has no " + name);
        return false;
    }
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(zip, zip_uint64_t(index), 0, &stat) != 0) {
        failure = Damaged("its " + name + " cannot be found in the package");
        return false;
    }
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE) {
        failure = {FormatOutcome::Encrypted, "its parts are encrypted"};
        return false;
    }
    const uint64_t cap = std::min(kPackagePartCap, kPackageTotalCap - total);
    if ((stat.valid & ZIP_STAT_SIZE) && stat.size > cap) {
        failure = Damaged("its " + name + " would unpack to more than " + MiB(kPackagePartCap) +
                          (stat.size <= kPackagePartCap ? " with the other parts" : ""));
        return false;
    }
    zip_file_t* file = zip_fopen_index(zip, zip_uint64_t(index), 0);
    if (!file) {
        failure = Damaged("its " + name + " cannot be unpacked");
        return false;
    }
    if (stat.valid & ZIP_STAT_SIZE) {
        out.reserve(size_t(stat.size));
    }
    std::vector<char> block(64 * 1024);
    bool ok = true;
    for (;;) {
        const zip_int64_t got = zip_fread(file, block.data(), block.size());
        if (got < 0) {
            failure = Damaged("its " + name + " is damaged");
            ok = false;
            break;
        }
        if (got == 0) {
            break;
        }
        if (out.size() + uint64_t(got) > cap) {
            failure = Damaged("its " + name + " unpacks to more than " + MiB(kPackagePartCap));
            ok = false;
            break;
        }
        out.append(block.data(), size_t(got));
    }
    zip_fclose(file);
    if (!ok) {
        out.clear();
        return false;
    }
    total += out.size();
    return true;
}

std::string ResolvePartPath(const std::string& base, const std::string& target) {
    std::string decoded;
    for (size_t i = 0; i < target.size(); ++i) {
        if (target[i] == '%' && i + 2 < target.size() && AsciiHexValue(target[i + 1]) >= 0 &&
            AsciiHexValue(target[i + 2]) >= 0) {
            decoded.push_back(
                char(AsciiHexValue(target[i + 1]) * 16 + AsciiHexValue(target[i + 2])));
            i += 2;
        } else if (target[i] == '#' || target[i] == '?') {
            break; // a fragment names a place in the part, not another part
        } else {
            decoded.push_back(target[i]);
        }
    }
    std::string joined;
    if (!decoded.empty() && decoded[0] == '/') {
        joined = decoded.substr(1);
    } else {
        const size_t slash = base.rfind('/');
        joined = (slash == std::string::npos ? std::string() : base.substr(0, slash + 1)) + decoded;
    }
    std::vector<std::string> names;
    size_t at = 0;
    while (at <= joined.size()) {
        size_t end = joined.find('/', at);
        if (end == std::string::npos) {
            end = joined.size();
        }
        const std::string name = joined.substr(at, end - at);
        if (name == "..") {
            if (!names.empty()) {
                names.pop_back();
            }
        } else if (!name.empty() && name != ".") {
            names.push_back(name);
        }
        at = end + 1;
    }
    std::string path;
    for (const std::string& name : names) {
        path += (path.empty() ? "" : "/") + name;
    }
    return path;
}
