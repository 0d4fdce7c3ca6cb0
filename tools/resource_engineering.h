// Template and control identifiers of the engineering tools' dialogs: 5163 CAM Test, Convert CAM
// Files, Schematic to UCF, EV Dump, EV Dump Decrypt, Domain Validation and Glacet Media. Ids are
// reused across dialogs as the program's resources do; a tick box's id is what a record stores.
#pragma once

// 5163 CAM Test.
#define IDD_CAM_TEST 158
#define IDC_CAM_EXECUTE 1268
#define IDC_CAM_BROWSE 1269
#define IDC_CAM_FOLDER_LABEL 1270
#define IDC_CAM_PATH 1271
#define IDC_CAM_BLOCK_SIZE 1272
#define IDC_CAM_BLOCK_LABEL 1273
#define IDC_CAM_DESCRIPTION 1274

// Convert CAM Files.
#define IDD_CONVERT_CAM_FILES 159
#define IDC_CONV_DESCRIPTION 1275
#define IDC_CONV_EXECUTE 1276
#define IDC_CONV_BROWSE 1277
#define IDC_CONV_PATH 1278
#define IDC_CONV_FOLDER_LABEL 1279

// Schematic to UCF.
#define IDD_SCHEMATIC_TO_UCF 213
#define IDC_UCF_INPUT 1548
#define IDC_UCF_BROWSE_INPUT 1549
#define IDC_UCF_DESIGNATOR 1581
#define IDC_UCF_LOWER_CASE 1585
#define IDC_UCF_EXECUTE 1601
#define IDC_UCF_INPUT_LABEL 1602
#define IDC_UCF_FILES_GROUP 1603
#define IDC_UCF_OUTPUT_LABEL 1604
#define IDC_UCF_OUTPUT 1605
#define IDC_UCF_BROWSE_OUTPUT 1606
#define IDC_UCF_OPTIONS_GROUP 1607
#define IDC_UCF_DESIGNATOR_LABEL 1608

// EV Dump.
#define IDD_EV_DUMP 172
#define IDC_EVD_EXECUTE 1366
#define IDC_EVD_GROUP 1373
#define IDC_EVD_FILE 1375
#define IDC_EVD_BROWSE 1376

// EV Dump Decrypt.
#define IDD_EV_DUMP_DECRYPT 174
#define IDC_EVX_EXECUTE 1377
#define IDC_EVX_INPUT 1378
#define IDC_EVX_INPUT_LABEL 1379
#define IDC_EVX_BROWSE_INPUT 1380
#define IDC_EVX_OUTPUT_LABEL 1381
#define IDC_EVX_OUTPUT 1382
#define IDC_EVX_BROWSE_OUTPUT 1383

// Domain Validation.
#define IDD_DOMAIN_VALIDATION 233
#define IDC_DV_ITERATIONS 1548
#define IDC_DV_EXECUTE 1739
#define IDC_DV_GROUP 1740
#define IDC_DV_ITERATIONS_LABEL 1741

// Glacet Media (WORM).
#define IDD_GLACET_MEDIA 217
#define IDC_WORM_DESCRIPTION 1675
#define IDC_WORM_EXECUTE 1676
#define IDC_WORM_FILEMARK 1585
#define IDC_WORM_GROUP 1685
#define IDC_WORM_SATA 1686
