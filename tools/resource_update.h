// Template and control identifiers of the code-update tools' dialogs: Firmware and Create CUP Tape.
// The ids of buttons and boxes are what the settings records store.
#pragma once

// Firmware.
#define IDD_FIRMWARE_UPDATE 143
#define IDC_FW_LABEL 1075
#define IDC_FW_PATH 1076
#define IDC_FW_BROWSE 1077
#define IDC_FW_EXECUTE 1078
#define IDC_FW_TQ_OPTIONS 1138
#define IDC_FW_CONTROL 1139
#define IDC_FW_CONTROL_AND_BOOT 1140
#define IDC_FW_PERSONALITY_OPTIONS 1587
#define IDC_FW_OVERRIDE 1585
#define IDC_FW_CLASS_GROUP 1691
#define IDC_FW_CLASS_TQ 1567
#define IDC_FW_CLASS_HVRK 1584

// Create CUP Tape.
#define IDD_CREATE_CUP_TAPE 147
#define IDC_CUP_EXECUTE 1102
#define IDC_CUP_LABEL 1103
#define IDC_CUP_PATH 1104
#define IDC_CUP_BROWSE 1105
#define IDC_CUP_AUTO 1587
#define IDC_CUP_TQ80 1588
