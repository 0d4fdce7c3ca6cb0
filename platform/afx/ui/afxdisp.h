// OLE initialisation and the control container of the class library (declared with the windows).
#pragma once

#include "platform/afx/ui/afxwin.h"
