// The non-window part of the platform's MFC stand-in: include this one header.
#pragma once

#include "platform/afx/core/afxtypes.h"
#include "platform/afx/core/afxcontext.h"
#include "platform/afx/core/afxmsgbox.h"
#include "platform/afx/core/afxstr.h"
#include "platform/afx/core/afxobj.h"
#include "platform/afx/core/afxexcept.h"
#include "platform/afx/core/afxtime.h"
#include "platform/afx/core/afxarchive.h"
#include "platform/afx/core/afxcoll.h"
#include "platform/afx/core/afxfile.h"
#include "platform/afx/core/afxmt.h"
#include "platform/afx/core/afxthread.h"
