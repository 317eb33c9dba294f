// The style sheets a page links to, read from the page's own folder and the folders below
// it, and never from anywhere else: no scheme, no absolute path, no climbing above the
// page's folder, nothing but a regular file.
#pragma once

#include "DocumentStreamer.h"
#include "StyleSheet.h"

#include <string>

class LinkedStyleSheets : public StyleSheetSource {
  public:
    LinkedStyleSheets(const char* documentPath, PathEncoding encoding);

    bool Read(const std::string& from, const std::string& relative, size_t limit, std::string& css,
              std::string& address) override;

    // The path below the page's folder that relative, written in the sheet at from (itself
    // below the page's folder; "" for the page), leads to; false for any address that leads
    // elsewhere or that this reader does not take.
    static bool Resolve(const std::string& from, const std::string& relative,
                        std::string& resolved);

  private:
    std::string folder; // the page's, with its separator; "" for the current folder
    PathEncoding encoding;
};
