/* tqxmlview.h: the contract of the tqXMLVIEW hit-highlighting engine window, for host
 * and viewer authors. Every message number and record that crosses a window boundary.
 *
 * Records are fixed layouts of 32-bit words in the 32-bit build; they use natural pointer
 * types, so in the 64-bit build every pointer, handle and DWORD_PTR is 8 bytes wide and
 * aligned to 8, and the records grow accordingly. Both layouts are checked at the end of
 * this header; a host, the engine and a viewer in one process always share one of them.
 *
 * The numbers of the contract stay 32-bit on x64:
 * - hit offsets (VWM_ADD_HIT lParam, TextChunk.baseOffset, GotoRecord.offset) are LONG
 *   values, 0 to 0x7FFFFFFF; in the 64-bit LPARAM of VWM_ADD_HIT the offset is the LONG
 *   widened with its sign, so a document's text is at most 2 GiB - 1 bytes on both;
 * - hit lengths (VWM_ADD_HIT wParam) fit in 32 bits; a larger WPARAM is no hit;
 * - GotoRecord.offset is a LONG at offset 8 of a 12-byte record on both;
 * - DisplayRequest.recordSize is a DWORD holding sizeof(DisplayRequest): 72 in the 32-bit
 *   build, 144 in the 64-bit one, so a viewer can tell which layout it was handed;
 * - TextChunk.length is a DWORD (at most 4 GiB - 1, in practice a chunk's few KiB); the
 *   record is 12 bytes in the 32-bit build and 16 in the 64-bit one, text at offset 8. */

/* Laid out by hand for its readers: a name, its number and what it carries to a line. */
/* clang-format off */

/* ---- Limits -------------------------------------------------------------------------- */

/* Plain numbers, which code that never sees a window takes alone: it defines
 * TQXMLVIEW_LIMITS_ONLY before it includes this header, and gets nothing else from it. */
#ifndef TQXMLVIEW_LIMITS_H
#define TQXMLVIEW_LIMITS_H

/* The document path the display callback may rewrite in place, and the longest highlight-file
 * path an open command takes, both counting their terminating zero. */
#define TQ_DOCUMENT_PATH_SIZE 260
#define TQ_HIGHLIGHT_PATH_SIZE 264
/* Both paths with VEC_OPEN_UTF8, their terminating zero counted: the longest path Windows
 * opens with the \\?\ prefix, in UTF-8 bytes. */
#define TQ_LONG_PATH_SIZE 32768

/* What the engine keeps of a highlight file; the rest is read and dropped, so reading stays
 * in step. A token (a tag's name, "<" and "/" included) keeps its first
 * TQ_TOKEN_SIZE - 2 characters and still ends at its ">"; an attribute value its first
 * TQ_ATTRIBUTE_VALUE_SIZE - 1 characters; both sizes count a terminating zero, the token's
 * its ">" as well. A list (the attributes of an item, the items or children of an element)
 * keeps its first TQ_LIST_CAPACITY entries, so a file holds at most that many highlights,
 * and each highlight that many locations. INSTANCE names an occurrence from 0 to
 * TQ_INSTANCE_NUMBER_MAX; -1, or no INSTANCE, names them all; any other value none. */
#define TQ_TOKEN_SIZE 69
#define TQ_ATTRIBUTE_VALUE_SIZE 16384
#define TQ_LIST_CAPACITY 32767
#define TQ_INSTANCE_NUMBER_MAX 32767

#endif /* TQXMLVIEW_LIMITS_H */

#if !defined(TQXMLVIEW_H) && !defined(TQXMLVIEW_LIMITS_ONLY)
#define TQXMLVIEW_H

#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

#define TQ_ENGINE_CLASS "tqXMLVIEW"
#define TQ_VIEWER_CLASS "tqVAPI"

/* ---- Host commands, sent by the host to the engine window --------------------------- */

#define VEM_CONTROL (WM_USER + 4500) /* wParam: VEC_ sub-code */
#define VEC_OPEN 1                   /* lParam: OpenRequest*; answers 1 when opened */
#define VEC_SHOW_FIRST_HIT 11        /* bring the first hit into view; answers 1 */
/* lParam: OpenRequest* whose path is UTF-8 (or TQ_PATH_UNKNOWN), shorter than
 * TQ_LONG_PATH_SIZE bytes; otherwise as VEC_OPEN. The link is taken as UTF-8 too, both paths
 * reach the viewer flagged TQ_PATHS_UTF8, and the display callback may rewrite the document
 * path within TQ_LONG_PATH_SIZE bytes. An engine without it answers 0. */
#define VEC_OPEN_UTF8 20
/* Drops the window's terms and their occurrence counts, so the next open starts with its own
 * terms alone; the viewer and what it shows stay. Answers 1; 0 while the engine is sending
 * hits, which it does not interrupt. */
#define VEC_CLEAR_TERMS 21
/* Answers the TQ_FAILURE_ reason of the window's latest failure, 0 (TQ_FAILURE_NONE) when
 * there was none since the last open began. An engine without it answers 0. */
#define VEC_FAILURE_REASON 22
/* Runs the display of the latest open within this message instead of at its 10 ms timer's
 * tick: the timer is stopped, and the host's display value, display callback, highlight style,
 * display query, options and focus follow as on the tick. It may be sent again after a
 * display: the same viewer displays the document again, the terms kept and their counts
 * started afresh, so a host whose callback writes another path there shows another document
 * with the same terms. Answers 1 when the viewer displayed the document; TQ_DISPLAY_FAILED
 * when it did not (HN_STATUS_FAILED is posted, as after a tick); 0 when nothing was run:
 * no open left a document to display, or a display is under way. An engine without it
 * answers 0. A host that never sends it keeps the tick. */
#define VEC_DISPLAY_NOW 23
#define TQ_DISPLAY_FAILED 2

/* lParam: the TQ_MATCH_ flags in force from the next chunk of text on, for the window's life
 * (0: terms compared byte for byte, as without the message). Answers 1; 0, changing nothing,
 * for a bit it does not know or while the engine is sending hits. The terms are folded again
 * and their occurrences counted from 0 at the next chunk: set it before VEC_OPEN. An engine
 * without it answers 0. */
#define VEC_SET_MATCHING 24
/* Answers the TQ_MATCH_ flags in force (0 unless VEC_SET_MATCHING set some). */
#define VEC_MATCHING 25

/* Matching options of VEC_SET_MATCHING; no record, the flags are the message's lParam. A term
 * is read as UTF-8, a byte that begins no well-formed sequence as its Windows-1252 character;
 * a word of VWN_TEXT_ENCODED 65001 the same way, of VWN_TEXT_ENCODED 1252 one character a
 * byte, of VWN_TEXT as a term is. Which bytes belong to words never changes. A term and a word
 * match when their folded forms are equal; two terms with one folded form are one term, whose
 * occurrences are every word of that form and whose instances are both terms' (every
 * occurrence when either has no INSTANCE). */
#define TQ_MATCH_IGNORE_CASE 0x1    /* Unicode's full case folding (statuses C and F) */
#define TQ_MATCH_IGNORE_ACCENTS 0x2 /* canonical decomposition, nonspacing marks (Mn) dropped */
/* A term ending in '*' matches every word whose folded form begins with the term's folded
 * form before the '*' (a lone "*" matches nothing); a word is an occurrence of each term it
 * matches and one hit when any of them makes it one. */
#define TQ_MATCH_PREFIXES 0x4
#define TQ_MATCH_ALL (TQ_MATCH_IGNORE_CASE | TQ_MATCH_IGNORE_ACCENTS | TQ_MATCH_PREFIXES)

/* Translated for the viewer (the viewer's number is the host's minus 500). */
#define VEM_CMD_4501 (WM_USER + 4501) /* sub-codes 1, 2 (lParam 0..2 with 2) -> VWM_CMD_4001 3, 4 */
#define VEM_CMD_4502 (WM_USER + 4502) /* sub-codes 1..7 -> VWM_CMD_4002 */
#define VEM_CMD_4503 (WM_USER + 4503) /* sub-codes 1..6 -> VWM_CMD_4003 */
#define VEM_CMD_4504 (WM_USER + 4504) /* sub-codes 1, 2 -> VWM_CMD_4004 1, 8 */
#define VEM_CMD_4505 (WM_USER + 4505) /* sub-codes 1..4 -> VWM_CMD_4005 */
#define VEM_CMD_4506 (WM_USER + 4506) /* sub-codes 1..32 -> VWM_CMD_4006, 20/21 swapped, 29..32 -> 31, 33, 32, 34 */
#define VEM_CMD_4507 (WM_USER + 4507) /* sub-codes 1, 2 -> VWM_CMD_4007 3, 4; with 2, lParam: 504-byte viewer block */
#define VEM_CMD_4509 (WM_USER + 4509) /* answers 0 */
#define VEM_ACCEPT (WM_USER + 4700)   /* answers 1 */
#define VEM_CMD_4701 (WM_USER + 4701) /* -> VWM_ADD_HIT, wParam and lParam unchanged */
#define VEM_CMD_4702 (WM_USER + 4702) /* -> VWM_GOTO */
#define VEM_CMD_4703 (WM_USER + 4703) /* 4703..4709 -> VWM_CMD_4203..4209 */
#define VEM_CMD_4709 (WM_USER + 4709)
#define VEM_CMD_4711 (WM_USER + 4711) /* -> VWM_CMD_4210 */
#define VEM_CMD_4712 (WM_USER + 4712) /* -> VWM_CMD_4211 */
#define VEM_SET_HIGHLIGHT_STYLE (WM_USER + 4713) /* lParam: HighlightStyle*; answers 1 */

/* Relayed unchanged to the window that the viewer names as its focus window. */
#define VEM_FOCUS_RELAY_1 (WM_USER + 2222)
#define VEM_FOCUS_RELAY_2 (WM_USER + 2223)

/* ---- Messages from the engine to the viewer (class tqVAPI) -------------------------- */

#define VWM_QUERY (WM_USER + 4000)
#define VWQ_FOCUS_WINDOW 3 /* lParam: HWND*; the viewer writes its focus window, answers nonzero */
#define VWQ_DISPLAY 21     /* lParam: DisplayRequest*; 1 means displayed */
#define VWM_CMD_4001 (WM_USER + 4001) /* also relayed from the viewer's parent with wParam 2 */
#define VWM_CMD_4002 (WM_USER + 4002)
#define VWM_CMD_4003 (WM_USER + 4003)
#define VWM_CMD_4004 (WM_USER + 4004)
#define VWM_CMD_4005 (WM_USER + 4005)
#define VWM_CMD_4006 (WM_USER + 4006)
#define VWM_CMD_4007 (WM_USER + 4007)
#define VWM_OPTION (WM_USER + 4009) /* wParam: option sub-code; lParam: value or array */
#define VWO_CACHED_1 1  /* value; replayed after each display */
#define VWO_CACHED_2 2  /* lParam: LONG count n followed by n LONGs; the engine keeps a copy */
#define VWO_CACHED_3 3  /* replayed with lParam 0 */
#define VWO_CACHED_8 8  /* value AND 2; shares its value with sub-code 1 */
#define VWO_CACHED_10 10 /* replayed with lParam 1 */
#define VWM_SET_HIGHLIGHT_STYLE (WM_USER + 4200) /* lParam: HighlightStyle* */
#define VWM_ADD_HIT (WM_USER + 4201)             /* wParam: length; lParam: byte offset */
#define VWM_GOTO (WM_USER + 4202)                /* posted; lParam: GotoRecord* */
#define VWM_CMD_4203 (WM_USER + 4203)            /* 4203..4211: the host's, passed through */
#define VWM_CMD_4209 (WM_USER + 4209)
#define VWM_CMD_4210 (WM_USER + 4210)
#define VWM_CMD_4211 (WM_USER + 4211)

/* ---- Notifications from the viewer to its parent, the engine window ----------------- */

#define VWN_EVENT (WM_USER + 4100)   /* sub-codes 1, 2: relayed to the host as HM_NOTIFY */
#define VWN_EVENT_B (WM_USER + 4103) /* sub-code 1: relayed to the host as HM_EVENT_B */
#define VWN_TEXT (WM_USER + 4300)    /* lParam: TextChunk*; answered with VWM_ADD_HIT per hit */
#define VWN_RELAY (WM_USER + 4302)   /* relayed to the host as HM_RELAY */

/* lParam: TextChunk*; wParam: the code page of its text, TQ_CODE_PAGE_UTF8 or
 * TQ_CODE_PAGE_1252. Handled as VWN_TEXT is (one VWM_ADD_HIT per hit, offsets and lengths
 * in bytes, occurrences counted together with VWN_TEXT chunks, the first hit brought into
 * view), but the words are split by character: letters, marks and numbers (Unicode general
 * categories L, M and N) belong to words, every other character separates them; ASCII keeps
 * the rules of VWN_TEXT, the full stop before an ASCII letter or digit and the underscore
 * included, and in UTF-8 a byte that begins no well-formed sequence is part of a word. Terms
 * are still compared byte for byte, without case folding or Unicode normalisation.
 * Answers 1; any other code page answers 0 and nothing is scanned. An engine without this
 * message answers 0 too (its default window procedure), so a viewer that gets 0 sends the
 * same chunk again as VWN_TEXT. */
#define VWN_TEXT_ENCODED (WM_USER + 4390)
#define TQ_CODE_PAGE_UTF8 65001
#define TQ_CODE_PAGE_1252 1252

/* ---- Messages from the engine to the host ------------------------------------------- */

#define HM_NOTIFY (WM_USER + 4600)
#define HN_STATUS 1              /* posted; lParam HN_STATUS_FAILED */
#define HN_STATUS_FAILED 100
#define HQ_VIEW_KIND 5           /* lParam: LONG*; nonzero answer: the host wrote it */
#define HQ_VIEW_NAME_2 6         /* lParam: SizedText*, asked when the view kind is nonzero */
#define HQ_VIEW_NAME_1 7         /* lParam: SizedText*, asked when the view kind is 0 */
#define HQ_DISPLAY_VALUE 14      /* lParam: LONG* holding 0; nonzero answer: the host wrote it */

/* Answers of VEC_FAILURE_REASON: why an open answered 0 (or found no highlight file), or why
 * the failure status was posted. */
#define TQ_FAILURE_NONE 0
#define TQ_FAILURE_CANNOT_OPEN 1          /* the highlight file cannot be opened or read */
#define TQ_FAILURE_NOT_HIGHLIGHT_FILE 2   /* its first token is not <XML>; the open answered 1 */
#define TQ_FAILURE_NO_LINK 3              /* no HREF */
#define TQ_FAILURE_DOCUMENT_UNREADABLE 4  /* the viewer did not display the document */
#define TQ_FAILURE_OUT_OF_MEMORY 5
#define TQ_FAILURE_FAULT 6                /* a fault caught while a message was handled */
#define TQ_FAILURE_PATH_TOO_LONG 7        /* the highlight-file path or the link does not fit */
#define TQ_FAILURE_NO_VIEWER 8            /* the viewer window cannot be created */
#define TQ_FAILURE_NO_TIMER 9             /* the display timer cannot be started */
#define HM_EVENT_B (WM_USER + 4603)
#define HM_RELAY (WM_USER + 4802)

/* ---- Records ------------------------------------------------------------------------- */

#define TQ_VIEWER_BLOCK_SIZE 504
#define TQ_VIEW_NAME_CAPACITY 76
#define TQ_PATH_UNKNOWN ((const char*)(INT_PTR)-1) /* a path record naming "Unknown" */

typedef struct HighlightStyle {
    COLORREF textColor;       /* default GetSysColor(COLOR_HIGHLIGHTTEXT) */
    COLORREF backgroundColor; /* default GetSysColor(COLOR_HIGHLIGHT) */
    BYTE styleExtra[36];      /* passed on unchanged */
} HighlightStyle;

typedef struct GotoRecord {
    LONG reserved0;
    LONG reserved1;
    LONG offset; /* absolute offset of the first hit */
} GotoRecord;

typedef struct SizedText {
    DWORD capacity; /* 76 */
    char text[TQ_VIEW_NAME_CAPACITY];
} SizedText;

typedef struct DisplayCallbackRecord {
    char* documentPath; /* the engine's document path; the callback may rewrite it in place,
                         * within TQ_DOCUMENT_PATH_SIZE bytes */
    /* 0 after VEC_OPEN; TQ_LONG_PATH_SIZE after VEC_OPEN_UTF8, when documentPath is UTF-8
     * and may be rewritten within that many bytes */
    DWORD_PTR documentPathSize;
    DWORD_PTR reserved1;
    LONG status; /* 0 before the call; neither 0 nor 200 asks for the highlight style */
    DWORD_PTR reserved2[55];
} DisplayCallbackRecord;

struct HostCreateRecord;
/* Called on the engine's thread before each display; the result is not used. */
typedef LONG(CALLBACK* DisplayCallbackProc)(struct HostCreateRecord* host,
                                            DisplayCallbackRecord* display);

/* The creation parameter of an engine window. The host keeps it alive while the window
 * exists; the engine reads only the named fields. */
typedef struct HostCreateRecord {
    HWND hostWindow;        /* receives HM_NOTIFY, HM_EVENT_B and HM_RELAY */
    HINSTANCE moduleHandle; /* instance handle for the viewer window */
    DWORD_PTR hostReserved1[26];
    DisplayCallbackProc displayCallback;
    DWORD_PTR hostReserved2[4];
    BYTE viewerData[124]; /* its address reaches the viewer in the ViewerCreateRecord */
} HostCreateRecord;

typedef struct OpenPathRecord {
    const char* path; /* zero-terminated highlight-file path, or TQ_PATH_UNKNOWN */
} OpenPathRecord;

typedef struct OpenRequest {
    DWORD_PTR reserved;
    OpenPathRecord* pathRecord;
} OpenRequest;

/* The creation parameter of the viewer window; valid only during its creation. */
typedef struct ViewerCreateRecord {
    LONG kind;   /* 2 when the host's view kind is nonzero, else 1 */
    char* name2; /* with kind 2: the view name */
    char* name1; /* with kind 1: the view name */
    DWORD_PTR reserved[3];
    BYTE* viewerData; /* the host record's viewerData */
} ViewerCreateRecord;

/* lParam of VWM_QUERY / VWQ_DISPLAY; valid only during that call. */
typedef struct DisplayRequest {
    DWORD recordSize;   /* sizeof(DisplayRequest): 72 in the 32-bit build, 144 in the 64-bit */
    char* documentPath; /* the document to display */
    DWORD_PTR pathFlags; /* TQ_PATHS_UTF8 after VEC_OPEN_UTF8, else 0 */
    DWORD_PTR reserved1[4];
    LONG displayValue; /* the host's answer to HQ_DISPLAY_VALUE */
    DWORD_PTR reserved2;
    char* highlightFilePath;
    BYTE* viewerBlock; /* TQ_VIEWER_BLOCK_SIZE bytes */
    DWORD_PTR reserved3[7];
} DisplayRequest;

/* DisplayRequest.pathFlags: documentPath and highlightFilePath are UTF-8, of up to
 * TQ_LONG_PATH_SIZE bytes; on Windows a viewer opens them with the wide-character calls. */
#define TQ_PATHS_UTF8 0x1

/* lParam of VWN_TEXT and VWN_TEXT_ENCODED; valid until the engine answers. */
typedef struct TextChunk {
    LONG baseOffset;  /* offset of text[0] in the document text */
    DWORD length;     /* bytes in the chunk */
    const char* text; /* need not be zero-terminated; may be null */
} TextChunk;

/* ---- What a host calls in the two libraries ------------------------------------------ */

/* A host that links the package's import libraries may define TQ_IMPORT as
 * __declspec(dllimport), as the targets of its CMake package do: the address of VEWndProc is
 * then the library's own, not that of a stub in the host. */
#ifndef TQ_IMPORT
#define TQ_IMPORT
#endif

/* tqxmlview.dll: the window procedure of the tqXMLVIEW class, its one export. */
TQ_IMPORT LRESULT CALLBACK VEWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
/* tqvapi.dll (the reference viewer): registers its global tqVAPI class under instance, which
 * loading the library has done already; TRUE when the class is registered, by this call or
 * before. */
TQ_IMPORT BOOL WINAPI RegisterReferenceViewer(HINSTANCE instance);

#ifdef __cplusplus
}
#define TQ_LAYOUT_ASSERT static_assert
#else
#define TQ_LAYOUT_ASSERT _Static_assert
#endif

#include <stddef.h>

/* The same in both builds: records of 32-bit words only. */
#if defined(_WIN32)
TQ_LAYOUT_ASSERT(sizeof(HighlightStyle) == 44, "HighlightStyle");
TQ_LAYOUT_ASSERT(offsetof(HighlightStyle, backgroundColor) == 4, "HighlightStyle");
TQ_LAYOUT_ASSERT(offsetof(HighlightStyle, styleExtra) == 8, "HighlightStyle");
TQ_LAYOUT_ASSERT(sizeof(GotoRecord) == 12 && offsetof(GotoRecord, offset) == 8, "GotoRecord");
TQ_LAYOUT_ASSERT(sizeof(SizedText) == 80 && offsetof(SizedText, text) == 4, "SizedText");
#endif

#if defined(_WIN32) && !defined(_WIN64)
TQ_LAYOUT_ASSERT(sizeof(DisplayCallbackRecord) == 236, "DisplayCallbackRecord");
TQ_LAYOUT_ASSERT(offsetof(DisplayCallbackRecord, documentPathSize) == 4, "DisplayCallbackRecord");
TQ_LAYOUT_ASSERT(offsetof(DisplayCallbackRecord, status) == 12, "DisplayCallbackRecord");
TQ_LAYOUT_ASSERT(offsetof(HostCreateRecord, moduleHandle) == 4, "HostCreateRecord");
TQ_LAYOUT_ASSERT(offsetof(HostCreateRecord, displayCallback) == 112, "HostCreateRecord");
TQ_LAYOUT_ASSERT(offsetof(HostCreateRecord, viewerData) == 132, "HostCreateRecord");
TQ_LAYOUT_ASSERT(sizeof(HostCreateRecord) == 256, "HostCreateRecord");
TQ_LAYOUT_ASSERT(sizeof(OpenPathRecord) == 4, "OpenPathRecord");
TQ_LAYOUT_ASSERT(sizeof(OpenRequest) == 8 && offsetof(OpenRequest, pathRecord) == 4, "OpenRequest");
TQ_LAYOUT_ASSERT(sizeof(ViewerCreateRecord) == 28, "ViewerCreateRecord");
TQ_LAYOUT_ASSERT(offsetof(ViewerCreateRecord, name2) == 4, "ViewerCreateRecord");
TQ_LAYOUT_ASSERT(offsetof(ViewerCreateRecord, name1) == 8, "ViewerCreateRecord");
TQ_LAYOUT_ASSERT(offsetof(ViewerCreateRecord, viewerData) == 24, "ViewerCreateRecord");
TQ_LAYOUT_ASSERT(sizeof(DisplayRequest) == 72, "DisplayRequest");
TQ_LAYOUT_ASSERT(offsetof(DisplayRequest, documentPath) == 4, "DisplayRequest");
TQ_LAYOUT_ASSERT(offsetof(DisplayRequest, pathFlags) == 8, "DisplayRequest");
TQ_LAYOUT_ASSERT(offsetof(DisplayRequest, displayValue) == 28, "DisplayRequest");
TQ_LAYOUT_ASSERT(offsetof(DisplayRequest, highlightFilePath) == 36, "DisplayRequest");
TQ_LAYOUT_ASSERT(offsetof(DisplayRequest, viewerBlock) == 40, "DisplayRequest");
TQ_LAYOUT_ASSERT(sizeof(TextChunk) == 12, "TextChunk");
TQ_LAYOUT_ASSERT(offsetof(TextChunk, length) == 4 && offsetof(TextChunk, text) == 8, "TextChunk");
#endif

/* x64: every pointer-sized field on an 8-byte boundary, a 32-bit field before one padded. */
#if defined(_WIN64)
TQ_LAYOUT_ASSERT(sizeof(DisplayCallbackRecord) == 472, "DisplayCallbackRecord");
TQ_LAYOUT_ASSERT(offsetof(DisplayCallbackRecord, documentPathSize) == 8, "DisplayCallbackRecord");
TQ_LAYOUT_ASSERT(offsetof(DisplayCallbackRecord, reserved1) == 16, "DisplayCallbackRecord");
TQ_LAYOUT_ASSERT(offsetof(DisplayCallbackRecord, status) == 24, "DisplayCallbackRecord");
TQ_LAYOUT_ASSERT(offsetof(DisplayCallbackRecord, reserved2) == 32, "DisplayCallbackRecord");
TQ_LAYOUT_ASSERT(offsetof(HostCreateRecord, moduleHandle) == 8, "HostCreateRecord");
TQ_LAYOUT_ASSERT(offsetof(HostCreateRecord, hostReserved1) == 16, "HostCreateRecord");
TQ_LAYOUT_ASSERT(offsetof(HostCreateRecord, displayCallback) == 224, "HostCreateRecord");
TQ_LAYOUT_ASSERT(offsetof(HostCreateRecord, hostReserved2) == 232, "HostCreateRecord");
TQ_LAYOUT_ASSERT(offsetof(HostCreateRecord, viewerData) == 264, "HostCreateRecord");
TQ_LAYOUT_ASSERT(sizeof(HostCreateRecord) == 392, "HostCreateRecord");
TQ_LAYOUT_ASSERT(sizeof(OpenPathRecord) == 8, "OpenPathRecord");
TQ_LAYOUT_ASSERT(sizeof(OpenRequest) == 16 && offsetof(OpenRequest, pathRecord) == 8,
                 "OpenRequest");
TQ_LAYOUT_ASSERT(sizeof(ViewerCreateRecord) == 56, "ViewerCreateRecord");
TQ_LAYOUT_ASSERT(offsetof(ViewerCreateRecord, name2) == 8, "ViewerCreateRecord");
TQ_LAYOUT_ASSERT(offsetof(ViewerCreateRecord, name1) == 16, "ViewerCreateRecord");
TQ_LAYOUT_ASSERT(offsetof(ViewerCreateRecord, reserved) == 24, "ViewerCreateRecord");
TQ_LAYOUT_ASSERT(offsetof(ViewerCreateRecord, viewerData) == 48, "ViewerCreateRecord");
TQ_LAYOUT_ASSERT(sizeof(DisplayRequest) == 144, "DisplayRequest");
TQ_LAYOUT_ASSERT(offsetof(DisplayRequest, documentPath) == 8, "DisplayRequest");
TQ_LAYOUT_ASSERT(offsetof(DisplayRequest, pathFlags) == 16, "DisplayRequest");
TQ_LAYOUT_ASSERT(offsetof(DisplayRequest, reserved1) == 24, "DisplayRequest");
TQ_LAYOUT_ASSERT(offsetof(DisplayRequest, displayValue) == 56, "DisplayRequest");
TQ_LAYOUT_ASSERT(offsetof(DisplayRequest, reserved2) == 64, "DisplayRequest");
TQ_LAYOUT_ASSERT(offsetof(DisplayRequest, highlightFilePath) == 72, "DisplayRequest");
TQ_LAYOUT_ASSERT(offsetof(DisplayRequest, viewerBlock) == 80, "DisplayRequest");
TQ_LAYOUT_ASSERT(offsetof(DisplayRequest, reserved3) == 88, "DisplayRequest");
TQ_LAYOUT_ASSERT(sizeof(TextChunk) == 16, "TextChunk");
TQ_LAYOUT_ASSERT(offsetof(TextChunk, length) == 4 && offsetof(TextChunk, text) == 8, "TextChunk");
#endif

#endif /* TQXMLVIEW_H */

/* clang-format on */
