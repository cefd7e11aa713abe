// Window-system constants and small macros the framework and programs use.
#pragma once

#include "platform/win32/win32.h"

#ifndef LOWORD
#define LOWORD(l) ((WORD)(((uintptr_t)(l)) & 0xFFFF))
#define HIWORD(l) ((WORD)((((uintptr_t)(l)) >> 16) & 0xFFFF))
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)(((WORD)(l)) | (((DWORD)(WORD)(h)) << 16)))
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)(((WORD)(l)) | (((DWORD)(WORD)(h)) << 16)))
#endif

#ifndef IDC_STATIC
#define IDC_STATIC 65535
#endif

#ifndef WM_SETFONT
#define WM_ERASEBKGND 0x0014
#define WM_ICONERASEBKGND 0x0027
#define WM_DRAWITEM 0x002B
#define WM_SETFONT 0x0030
#define WM_SETICON 0x0080
#endif
#define ICON_SMALL 0
#define ICON_BIG 1

// Notification codes (high word of WM_COMMAND's wParam).
#define BN_CLICKED 0
#define BN_DOUBLECLICKED 5
#define LBN_SELCHANGE 1
#define LBN_DBLCLK 2
#define LBN_ERRSPACE ((WORD)-2)
#define CBN_SELCHANGE 1
#define LB_ERR (-1)
#define CB_ERR (-1)
#define BST_UNCHECKED 0
#define BST_CHECKED 1

#define SC_CLOSE 0xF060
#define SC_MINIMIZE 0xF020
#define SC_RESTORE 0xF120

#define MF_STRING 0x0000
#define MF_GRAYED 0x0001
#define MF_SEPARATOR 0x0800
#define MF_BYCOMMAND 0x0000
#define MF_BYPOSITION 0x0400

#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXSMICON 49
#define SM_CYSMICON 50

#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define HORZRES 8
#define VERTRES 10

#define SRCCOPY 0x00CC0020u
#define SRCPAINT 0x00EE0086u
#define SRCAND 0x008800C6u
#define SRCINVERT 0x00660046u
#define BLACKNESS 0x00000042u
#define WHITENESS 0x00FF0062u

#define COLOR_BTNFACE 15
#define COLOR_BTNSHADOW 16
#define COLOR_WINDOW 5
#define COLOR_WINDOWTEXT 8

// Owner-drawn controls.
#define ODT_BUTTON 4
#define ODA_DRAWENTIRE 0x0001
#define ODS_SELECTED 0x0001
#define ODS_DISABLED 0x0004
#define ODS_FOCUS 0x0010

typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
