// Resource ids of Pallick.
#pragma once

#include "apps/tools/common/tool_resources.h"
#include "platform/framework/afx_defs.h"
#include "platform/framework/resources.h"

#define IDD_VCD_DIALOG 102
#define IDR_PALLICK_ICON 145
#define IDC_ABOUT_BUTTON 1021
#define IDC_ABOUT_VERSION 1022
#define IDS_FILTER_DAT 2114
#define IDS_INSERT_TITLE 2115
#define IDS_NOT_DAT 2160

extern const ResourceTable kPallickResources;
