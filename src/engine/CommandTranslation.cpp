// Host commands of the translated families, mapped onto the viewer's own commands.
#include "engine/CommandTranslation.h"

#include <string.h>

#include "engine/EngineInstance.h"
#include "engine/EngineWindow.h"
#include "tqxmlview.h"

namespace {

const UINT kViewerOffset =
    500; // the viewer's number of a translated command is the host's minus this

// Sub-code map of one command: a sub-code outside [first, last] is refused; inside, the
// mapped value is remap[sub - first] when remap is given, else the sub-code itself.
struct SubCodeMap {
    UINT message;
    WPARAM first;
    WPARAM last;
    const WPARAM* remap;
};

const WPARAM kMap4501[] = {3, 4};
const WPARAM kMap4504[] = {1, 8};
const WPARAM kMap4506[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                           17, 18, 19, 21, 20, 22, 23, 24, 25, 26, 27, 28, 31, 33, 32, 34};
const WPARAM kMap4507[] = {3, 4};

const SubCodeMap kSubCodeMaps[] = {
    {VEM_CMD_4501, 1, 2, kMap4501}, {VEM_CMD_4502, 1, 7, nullptr}, {VEM_CMD_4503, 1, 6, nullptr},
    {VEM_CMD_4504, 1, 2, kMap4504}, {VEM_CMD_4505, 1, 4, nullptr}, {VEM_CMD_4506, 1, 32, kMap4506},
    {VEM_CMD_4507, 1, 2, kMap4507},
};

const SubCodeMap* FindSubCodeMap(UINT message) {
    for (const SubCodeMap& map : kSubCodeMaps) {
        if (map.message == message) {
            return &map;
        }
    }
    return nullptr;
}

} // namespace

bool IsTranslatedHostCommand(UINT message) {
    return (message >= VEM_CMD_4501 && message <= VEM_CMD_4507) || message == VEM_CMD_4509 ||
           (message >= VEM_ACCEPT && message <= VEM_CMD_4709) ||
           (message >= VEM_CMD_4711 && message <= VEM_SET_HIGHLIGHT_STYLE);
}

LRESULT TranslateHostCommand(EngineInstance* instance, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case VEM_CMD_4509:
        return 0;
    case VEM_ACCEPT:
        return 1;
    case VEM_SET_HIGHLIGHT_STYLE:
        if (!lParam) {
            ReportFault(instance);
            return 0;
        }
        memcpy(&instance->highlightStyle, reinterpret_cast<const void*>(lParam),
               sizeof(HighlightStyle));
        return 1;
    case VEM_CMD_4711:
    case VEM_CMD_4712:
        return SendToViewer(instance, message - kViewerOffset - 1, wParam, lParam);
    default:
        break;
    }

    const SubCodeMap* map = FindSubCodeMap(message);
    if (!map) { // WM_USER + 4701 to 4709: any sub-code, unchanged
        return SendToViewer(instance, message - kViewerOffset, wParam, lParam);
    }

    if (wParam < map->first || wParam > map->last) {
        return 0;
    }
    WPARAM mapped = map->remap ? map->remap[wParam - map->first] : wParam;

    if (message == VEM_CMD_4501 && wParam == 2 && static_cast<ULONG_PTR>(lParam) > 2) {
        return 0;
    }
    if (message == VEM_CMD_4507 && wParam == 2) {
        if (!lParam) {
            ReportFault(instance);
            return 0;
        }
        memcpy(instance->viewerBlock, reinterpret_cast<const void*>(lParam), TQ_VIEWER_BLOCK_SIZE);
    }
    return SendToViewer(instance, message - kViewerOffset, mapped, lParam);
}
