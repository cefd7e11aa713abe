// Resource ids of Dorrik.
#pragma once

#include "apps/tools/common/tool_resources.h"
#include "platform/framework/afx_defs.h"
#include "platform/framework/resources.h"

#define IDD_TRANSCODE_DIALOG 102
#define IDR_DORRIK_ICON 128
#define IDB_LOGO_MASK 130
#define IDB_LOGO_IMAGE 131
#define IDC_ABOUT_BUTTON 1002
#define IDC_ABOUT_VERSION 1004

// Type check, one text per stream kind (%s: the file's path).
#define IDS_MPEG2_AUDIO 103
#define IDS_MPEG2_VIDEO 104
#define IDS_TRANSPORT_IN_MODE_0 105
#define IDS_PROGRAM_IN_MODE_1 106
#define IDS_MPEG1_SYSTEM 108
#define IDS_MPEG1_VIDEO 109
#define IDS_MPEG1_AUDIO 110
#define IDS_VIDEO_CD 111

#define IDS_FILTER_PRG2 2114
#define IDS_INSERT_PROGRAM_TITLE 2115
#define IDS_FILTER_ALL 2116
#define IDS_FILTER_TRA2 2117
#define IDS_INSERT_TRANSPORT_TITLE 2127

// The second way through elementary streams.
#define IDS_NOT_DIRECTLY_CONVERTIBLE 2153
#define IDS_REMUX_FAILED 2154
#define IDS_AUDIO_NOT_OPENED 2155
#define IDS_VIDEO_NOT_OPENED 2156

extern const ResourceTable kDorrikResources;
