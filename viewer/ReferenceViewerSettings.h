/* ReferenceViewerSettings.h: what a host may place at the start of HostCreateRecord's
 * viewerData to configure the reference tqVAPI viewer. A block without the magic word
 * leaves the viewer at its defaults: the text kept, chunks of 4,096 bytes sent with their
 * code page. */
#ifndef REFERENCE_VIEWER_SETTINGS_H
#define REFERENCE_VIEWER_SETTINGS_H

#include <windows.h>

#include <string.h>

#ifdef __cplusplus
extern "C" {
#endif

#define RV_SETTINGS_MAGIC 0x56525154UL /* "TQRV" */

#define RVF_STREAM 0x1  /* do not keep the text: each chunk is forgotten once it was answered */
#define RVF_SOURCES 0x2 /* with the text of an HTML document, keep where each piece came from */
/* send every chunk as VWN_TEXT, whose words the engine splits by bytes, never as
 * VWN_TEXT_ENCODED with the text's code page */
#define RVF_PLAIN_TEXT 0x4
/* hitContext is set: hitSink gets it instead of context (a host written before it leaves
 * the flag clear, so whatever follows its record in viewerData is never read) */
#define RVF_HIT_CONTEXT 0x8
/* with hitSink: the sink observes each hit, which the viewer keeps, paints and counts as it
 * does without a sink */
#define RVF_OBSERVE_HITS 0x10
/* fileHitSink is set: it gets each hit in place of hitSink, with the range of the file it
 * lies in as well (the flag guards the field as RVF_HIT_CONTEXT guards hitContext) */
#define RVF_FILE_HITS 0x20

/* A hit as it arrives. text points at its bytes while they are still in the viewer (the
 * chunk being answered, or the kept text), else it is null. */
typedef void(CALLBACK* RvHitSink)(void* context, LONG offset, DWORD length, const char* text);
/* The same, with the hit's range in the document's file: for plain text the viewer decoded
 * (UTF-16, Shift_JIS, EUC-KR, ...) the bytes of the file its characters were decoded from,
 * -1 as the offset when no longer known; for any other text its range in the text. */
typedef void(CALLBACK* RvFileHitSink)(void* context, LONG offset, DWORD length, const char* text,
                                      LONGLONG fileOffset, DWORD fileLength);
/* Called when a display request has been answered, with the viewer and its answer. */
typedef void(CALLBACK* RvDisplayNotify)(void* context, HWND viewer, LRESULT answer);

typedef struct ReferenceViewerSettings {
    DWORD magic;                   /* RV_SETTINGS_MAGIC */
    DWORD chunkSize;               /* bytes of text per chunk; 0: 4,096 */
    DWORD flags;                   /* RVF_ */
    RvHitSink hitSink;             /* when set, hits go here and are not stored (unless
                                    * RVF_OBSERVE_HITS) */
    RvDisplayNotify displayNotify; /* may be null */
    void* context;                 /* first argument of both callbacks */
    void* hitContext;              /* with RVF_HIT_CONTEXT: the first argument of hitSink */
    RvFileHitSink fileHitSink;     /* with RVF_FILE_HITS: in place of hitSink, with the same
                                    * first argument */
} ReferenceViewerSettings;

/* The viewer's defaults with the magic word: a host sets only the fields it changes. Every
 * byte else is zero, padding included, as the block is copied whole into viewerData. */
static inline ReferenceViewerSettings ReferenceViewerDefaults(void) {
    ReferenceViewerSettings settings;
    memset(&settings, 0, sizeof settings);
    settings.magic = RV_SETTINGS_MAGIC;
    return settings;
}

/* Hit navigation of the reference viewer on Windows. A host asks and steers it through the
 * engine with VEM_CMD_4703 (which reaches the viewer as VWM_CMD_4203), wParam one of: */
#define RVC_CURRENT_HIT 1  /* answers k, the current hit counted from 1; 0 before any */
#define RVC_HIT_COUNT 2    /* answers N, the hits marked */
#define RVC_NEXT_HIT 3     /* moves to the next hit, as F3 or n does; answers k */
#define RVC_PREVIOUS_HIT 4 /* moves to the previous hit, as Shift+F3 or p does; answers k */
/* The code of the WM_NOTIFY the viewer sends its parent when its current hit changed; the
 * engine passes it on to its own parent. Its lParam is an RvCurrentHitNotice, which begins
 * with the NMHDR that is all a host written before it reads. */
#define RVN_CURRENT_HIT 0x5251U

typedef struct RvCurrentHitNotice {
    NMHDR header;  /* code RVN_CURRENT_HIT */
    DWORD size;    /* sizeof(RvCurrentHitNotice); a viewer before it sent the NMHDR alone */
    LONG hit;      /* the current hit counted from 1, as RVC_CURRENT_HIT answers; 0 for none */
    LONG hitCount; /* as RVC_HIT_COUNT answers */
    LONG offset;   /* the current hit's offset in the document text; -1 for none */
} RvCurrentHitNotice;

#ifdef __cplusplus
}
#define RV_LAYOUT_ASSERT static_assert
#else
#define RV_LAYOUT_ASSERT _Static_assert
#endif

#include <stddef.h>

#if defined(_WIN32) && !defined(_WIN64)
RV_LAYOUT_ASSERT(offsetof(RvCurrentHitNotice, size) == 12, "RvCurrentHitNotice");
RV_LAYOUT_ASSERT(offsetof(RvCurrentHitNotice, offset) == 24, "RvCurrentHitNotice");
RV_LAYOUT_ASSERT(sizeof(RvCurrentHitNotice) == 28, "RvCurrentHitNotice");
#endif
#if defined(_WIN64)
RV_LAYOUT_ASSERT(offsetof(RvCurrentHitNotice, size) == 24, "RvCurrentHitNotice");
RV_LAYOUT_ASSERT(offsetof(RvCurrentHitNotice, offset) == 36, "RvCurrentHitNotice");
RV_LAYOUT_ASSERT(sizeof(RvCurrentHitNotice) == 40, "RvCurrentHitNotice");
#endif

#endif
