// The Windows-1252 code page, the 8-bit text the engine's word rules are written for, and
// UTF-8: what the viewer needs to decode HTML entities into either.
#pragma once

#include <cstdint>
#include <string>

uint32_t Windows1252ToUnicode(unsigned char byte); // 0xFFFD for the five unassigned bytes
int UnicodeToWindows1252(uint32_t code);           // -1 when the page has no such character
void AppendUtf8(std::string& out, uint32_t code);
