// Common-control notification records of our Win32 layer.
#pragma once

#include <windows.h>

#define NM_FIRST (0U - 0U)
// Codes count down from zero in unsigned arithmetic: this one is 0xFFFFFFF1 and NM_CHAR is
// 0xFFFFFFEE, matching NMHDR's UINT code.
#define NM_KEYDOWN (NM_FIRST - 15)
#define NM_CHAR (NM_FIRST - 18)

typedef struct tagNMKEY {
    NMHDR hdr;
    UINT nVKey;
    UINT uFlags;
} NMKEY, *LPNMKEY;

typedef struct tagNMCHAR {
    NMHDR hdr;
    UINT ch;
    DWORD dwItemPrev;
    DWORD dwItemNext;
} NMCHAR, *LPNMCHAR;
