// Template and control identifiers of the read tools' dialogs: Read Tape, Read A File and the
// Load/Unload test. The settings records keep radio buttons by these numbers, so they are part of
// the settings file's format.
#pragma once

// Read Tape.
#define IDD_READ_TAPE 154
#define IDC_RT_DESCRIPTION 1163
#define IDC_RT_FORMAT_GROUP 1164
#define IDC_RT_TQ80 1165
#define IDC_RT_TQ160 1166
#define IDC_RT_ITERATIONS_GROUP 1167
#define IDC_RT_ITERATIONS 1168
#define IDC_RT_EXECUTE 1169

// Read A File.
#define IDD_READ_A_FILE 193
#define IDC_RAF_EXECUTE 1484
#define IDC_RAF_FILE 1488
#define IDC_RAF_BROWSE 1489

// Load/Unload test.
#define IDD_LOAD_UNLOAD_TEST 179
#define IDC_LUL_EXECUTE 1384
#define IDC_LUL_DESCRIPTION 1385
#define IDC_LUL_ITERATIONS 1386
#define IDC_LUL_ITERATIONS_LABEL 1387
#define IDC_LUL_OPTIONS_GROUP 1397
#define IDC_LUL_NO_CALIBRATIONS 1400   // "Without tape calibrations && no writing"
#define IDC_LUL_WRITE_TRACK 1401       // "With tape calibrations && write 1 full track"
#define IDC_LUL_CALIBRATIONS 1402      // "With tape calibrations && no writing"
#define IDC_LUL_TQ80 1564
#define IDC_LUL_TQ160 1570
