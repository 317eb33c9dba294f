// A zip package, read part by part, never more than a cap of bytes uncompressed: a small
// file that would unpack to gigabytes is damaged, not read.
#pragma once

#include "viewer/FormattedDocument.h"

#include <cstdint>
#include <string>

// Per part and in all, of a package's parts that are read.
constexpr uint64_t kPackagePartCap = uint64_t(256) << 20;
constexpr uint64_t kPackageTotalCap = uint64_t(256) << 20;

FormatReadResult Damaged(const std::string& why);

class Package {
  public:
    Package() = default;
    ~Package();
    Package(const Package&) = delete;
    Package& operator=(const Package&) = delete;

    // false, with failure saying why, when the file is no zip that can be read.
    bool Open(const char* path, FormatReadResult& failure);
    bool Has(const std::string& name) const;
    // The whole part; false with failure set when it is missing, encrypted, damaged or over
    // a cap.
    bool Read(const std::string& name, std::string& out, FormatReadResult& failure);

  private:
    struct zip* zip = nullptr;
    uint64_t total = 0;
};

// The path target names from the part at base: relative to base's folder, or from the
// package's root when it starts with "/"; "%20" and the like decoded, "." and ".." resolved.
std::string ResolvePartPath(const std::string& base, const std::string& target);
