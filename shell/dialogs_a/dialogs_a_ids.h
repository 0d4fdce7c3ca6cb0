// Template and control ids of the Custom CDB, ATA task file, Send Diagnostics page, Space and Tape
// Alert Flags dialogs. Several numbers serve more than one dialog (1548, 1549, 1584): each dialog
// names its own controls. The settings records store radio and tick ids, so these numbers are part
// of the settings file.
#pragma once

#include "platform/afx/ui/afxres.h"

// Custom CDB (dialog 155, "CDB").
#define IDD_CUSTOM_CDB 155
#define IDC_CDB_BYTE_FIRST 1670  // 16 edits, CDB bytes 0 to 15
#define IDC_CDB_BYTE_LAST 1685
#define IDC_CDB_LENGTH_6 1575
#define IDC_CDB_LENGTH_10 1576
#define IDC_CDB_LENGTH_12 1577
#define IDC_CDB_LENGTH_16 1578
#define IDC_CDB_DATA_FIRST 1191  // 64 edits, data-out bytes 0 to 63
#define IDC_CDB_DATA_LAST 1254
#define IDC_CDB_NO_DATA 1260
#define IDC_CDB_DATA_IN 1261
#define IDC_CDB_DATA_OUT 1262
#define IDC_CDB_ALLOCATION_LENGTH 1255
#define IDC_CDB_ALLOCATION_LABEL 1256
#define IDC_CDB_TRANSFER_LENGTH 1257
#define IDC_CDB_TRANSFER_LABEL 1258
#define IDC_CDB_SHORT_TIMEOUT 1264
#define IDC_CDB_MEDIUM_TIMEOUT 1265
#define IDC_CDB_LONG_TIMEOUT 1266
#define IDC_CDB_EXECUTE 1188

// ATA task file (dialog 214, "ATA TaskFile").
#define IDD_ATA_TASKFILE 214
#define IDC_ATA_FEATURES 1548
#define IDC_ATA_SECTOR_COUNT 1612
#define IDC_ATA_SECTOR_NUMBER 1581
#define IDC_ATA_CYLINDER_LOW 1579
#define IDC_ATA_CYLINDER_HIGH 1616
#define IDC_ATA_DEVICE_HEAD 1618
#define IDC_ATA_COMMAND 1620
#define IDC_ATA_NO_DATA 1686
#define IDC_ATA_DATA_IN 1687
#define IDC_ATA_DATA_OUT 1688
#define IDC_ATA_IN_SIZE 1623
#define IDC_ATA_IN_SIZE_LABEL 1624
#define IDC_ATA_OUT_SIZE 1625
#define IDC_ATA_OUT_SIZE_LABEL 1626
#define IDC_ATA_PATTERN_GROUP 1627
#define IDC_ATA_INCREMENTING_WORD 1584
#define IDC_ATA_INCREMENTING_BYTE 1628
#define IDC_ATA_ALL_ZEROS 1629
#define IDC_ATA_ALL_ONES 1630
#define IDC_ATA_SHORT_TIMEOUT 1632
#define IDC_ATA_MEDIUM_TIMEOUT 1633
#define IDC_ATA_LONG_TIMEOUT 1634
#define IDC_ATA_EXECUTE 1635

// Send Diagnostics page 0x30 (dialog 134).
#define IDD_SENDDIAG_PAGE30 134
#define IDC_PAGE30_TEST_NUMBER 911
#define IDC_PAGE30_TEST_PASSES 913
#define IDC_PAGE30_PARAMETER1 914
#define IDC_PAGE30_PARAMETER2 915
#define IDC_PAGE30_EXECUTE 916

// Send Diagnostics page 0x98 (dialog 135).
#define IDD_SENDDIAG_PAGE98 135
#define IDC_PAGE98_INDEX 1015
#define IDC_PAGE98_BYTE_WIDTH 1016
#define IDC_PAGE98_VALUE 1017
#define IDC_PAGE98_EXECUTE 1018

// Send Diagnostics page 0x99 (dialog 130): one radio per bit of action bytes 4 and 5, the highest
// bit first.
#define IDD_SENDDIAG_PAGE99 130
#define IDC_PAGE99_BYTE4_GROUP 1730
#define IDC_PAGE99_BYTE4_FIRST 1731  // bit 0x80 (hidden) ... 1738 bit 0x01
#define IDC_PAGE99_CLEAR_REPAIR_CODE 1735
#define IDC_PAGE99_CLEAR_EVENT_LOG 1736
#define IDC_PAGE99_CLEAR_SYSTEM_AREA 1737
#define IDC_PAGE99_CREATE_GLACET 1738
#define IDC_PAGE99_BYTE4_LAST 1738
#define IDC_PAGE99_BYTE5_GROUP 901
#define IDC_PAGE99_BYTE5_FIRST 902  // 902 "Reset Device" bit 0x80 ... 909 "Bug Check" bit 0x01
#define IDC_PAGE99_RESET_DEVICE 902
#define IDC_PAGE99_BUG_CHECK 909
#define IDC_PAGE99_BYTE5_LAST 909
#define IDC_PAGE99_EXECUTE 900

// Space (dialog 162).
#define IDD_SPACE 162
#define IDC_SPACE_CODE_GROUP 1299
#define IDC_SPACE_BLOCKS 1300
#define IDC_SPACE_FILEMARKS 1301
#define IDC_SPACE_SEQUENTIAL_FILEMARKS 1302
#define IDC_SPACE_EOD 1303
#define IDC_SPACE_COUNT 1304
#define IDC_SPACE_COUNT_LABEL 1305
#define IDC_SPACE_EXECUTE 1298

// Tape Alert Flags (dialog 234).
#define IDD_TAPE_ALERT_FLAGS 234
#define IDC_TA_GROUP 1743
#define IDC_TA_SET_ALL 1563
#define IDC_TA_SET_ONE 1584
#define IDC_TA_REMOVE_ONE 1747
#define IDC_TA_SET_FLAG 1548
#define IDC_TA_SET_FLAG_LABEL 1744
#define IDC_TA_REMOVE_FLAG 1549
#define IDC_TA_REMOVE_FLAG_LABEL 1745
#define IDC_TA_EXECUTE 1742
