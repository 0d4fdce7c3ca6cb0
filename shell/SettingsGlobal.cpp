#include "shell/SettingsStore.h"

CSettingsStore g_Settings;
