// Host commands of the translated families, mapped onto the viewer's own commands.
#pragma once

#include <windows.h>

struct EngineInstance;

bool IsTranslatedHostCommand(UINT message);
LRESULT TranslateHostCommand(EngineInstance* instance, UINT message, WPARAM wParam, LPARAM lParam);
