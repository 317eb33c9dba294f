// The scripts written without spaces between words, read from Scripts.txt and
// ScriptExtensions.txt of the system's Unicode Character Database as they ship.
#pragma once

#include <string>
#include <vector>

namespace reference {

// Which code points belong to Han, Hiragana, Katakana, Thai, Lao, Khmer or Myanmar: those
// their Script property names, and those it calls Common or Inherited whose Script_Extensions
// name only these scripts (the prolonged sound mark of kana, for one).
struct UnspacedScripts {
    std::vector<bool> of;
    std::string error;
};

UnspacedScripts ReadUnspacedScripts(const char* scriptsPath, const char* extensionsPath);

// Read once from the files the build names (TQ_UNICODE_SCRIPTS, and ScriptExtensions.txt in
// its folder).
const UnspacedScripts& SystemUnspacedScripts();

} // namespace reference
