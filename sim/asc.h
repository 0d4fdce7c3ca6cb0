// Additional sense codes and qualifiers the virtual drive reports, as named constants in one table.
#pragma once

#include <cstdint>

namespace sim {

struct AscQ {
    uint8_t asc = 0;
    uint8_t ascq = 0;
    constexpr uint16_t code() const { return uint16_t((asc << 8) | ascq); }
    friend constexpr bool operator==(AscQ a, AscQ b) { return a.asc == b.asc && a.ascq == b.ascq; }
};

// Sense keys.
namespace key {
inline constexpr uint8_t kNoSense = 0x0;
inline constexpr uint8_t kRecoveredError = 0x1;
inline constexpr uint8_t kNotReady = 0x2;
inline constexpr uint8_t kMediumError = 0x3;
inline constexpr uint8_t kHardwareError = 0x4;
inline constexpr uint8_t kIllegalRequest = 0x5;
inline constexpr uint8_t kUnitAttention = 0x6;
inline constexpr uint8_t kDataProtect = 0x7;
inline constexpr uint8_t kBlankCheck = 0x8;
inline constexpr uint8_t kAbortedCommand = 0xB;
inline constexpr uint8_t kVolumeOverflow = 0xD;
inline constexpr uint8_t kMiscompare = 0xE;
}  // namespace key

// X(name, asc, ascq, text)
#define SIM_ASC_TABLE(X)                                                                     \
    X(kNoAdditionalSense, 0x00, 0x00, "no additional sense information")                     \
    X(kFilemarkDetected, 0x00, 0x01, "filemark detected")                                    \
    X(kEndOfPartition, 0x00, 0x02, "end-of-partition/medium detected")                        \
    X(kSetmarkDetected, 0x00, 0x03, "setmark detected")                                      \
    X(kBeginningOfPartition, 0x00, 0x04, "beginning-of-partition/medium detected")            \
    X(kEndOfData, 0x00, 0x05, "end-of-data detected")                                        \
    X(kOperationInProgress, 0x00, 0x16, "operation in progress")                              \
    X(kCleaningRequested, 0x00, 0x17, "cleaning requested")                                   \
    X(kNotReadyCauseNotReportable, 0x04, 0x00, "logical unit not ready, cause not reportable") \
    X(kBecomingReady, 0x04, 0x01, "logical unit is in process of becoming ready")             \
    X(kInitializingCommandRequired, 0x04, 0x02, "logical unit not ready, initializing command required") \
    X(kNotReadyOperationInProgress, 0x04, 0x07, "logical unit not ready, operation in progress") \
    X(kWriteError, 0x0C, 0x00, "write error")                                                \
    X(kUnrecoveredReadError, 0x11, 0x00, "unrecovered read error")                           \
    X(kReadRetriesExhausted, 0x11, 0x01, "read retries exhausted")                           \
    X(kParameterListLengthError, 0x1A, 0x00, "parameter list length error")                  \
    X(kMiscompareDuringVerify, 0x1D, 0x00, "miscompare during verify operation")              \
    X(kInvalidOpcode, 0x20, 0x00, "invalid command operation code")                          \
    X(kInvalidFieldInCdb, 0x24, 0x00, "invalid field in cdb")                                \
    X(kDownloadWhileCalibrating, 0x24, 0x84, "invalid field in cdb, code update while the tape calibrates") \
    X(kPersonalityChangeRefused, 0x24, 0x8B, "invalid field in cdb, personality change needs the override") \
    X(kLogicalUnitNotSupported, 0x25, 0x00, "logical unit not supported")                    \
    X(kInvalidFieldInParameterList, 0x26, 0x00, "invalid field in parameter list")           \
    X(kInvalidRelease, 0x26, 0x04, "invalid release of persistent reservation")              \
    X(kWriteProtected, 0x27, 0x00, "write protected")                                        \
    X(kNotReadyToReady, 0x28, 0x00, "not ready to ready change, medium may have changed")    \
    X(kPowerOnOrReset, 0x29, 0x00, "power on, reset, or bus device reset occurred")          \
    X(kPowerOnOccurred, 0x29, 0x01, "power on occurred")                                     \
    X(kScsiBusReset, 0x29, 0x02, "scsi bus reset occurred")                                  \
    X(kBusDeviceReset, 0x29, 0x03, "bus device reset function occurred")                     \
    X(kDeviceInternalReset, 0x29, 0x04, "device internal reset")                             \
    X(kModeParametersChanged, 0x2A, 0x01, "mode parameters changed")                         \
    X(kLogParametersChanged, 0x2A, 0x02, "log parameters changed")                           \
    X(kReservationsPreempted, 0x2A, 0x03, "reservations preempted")                          \
    X(kCommandSequenceError, 0x2C, 0x00, "command sequence error")                           \
    X(kRoundedParameter, 0x37, 0x00, "rounded parameter")                                    \
    X(kSavingParametersNotSupported, 0x39, 0x00, "saving parameters not supported")          \
    X(kIncompatibleMedium, 0x30, 0x00, "incompatible medium installed")                      \
    X(kUnknownFormat, 0x30, 0x01, "cannot read medium, unknown format")                       \
    X(kCleaningCartridgeInstalled, 0x30, 0x03, "cleaning cartridge installed")               \
    X(kCannotWriteFormat, 0x30, 0x05, "cannot write medium, incompatible format")            \
    X(kWormOverwriteAttempted, 0x30, 0x0C, "data protect, worm medium, overwrite attempted") \
    X(kMediumFormatCorrupted, 0x31, 0x00, "medium format corrupted")                         \
    X(kSequentialPositioningError, 0x3B, 0x00, "sequential positioning error")               \
    X(kMediumNotPresent, 0x3A, 0x00, "medium not present")                                   \
    X(kMicrocodeChanged, 0x3F, 0x01, "microcode has been changed")                           \
    X(kDiagnosticFailure, 0x40, 0x80, "diagnostic failure on component 80h")                 \
    X(kInternalTargetFailure, 0x44, 0x00, "internal target failure")                         \
    X(kDataPhaseError, 0x4B, 0x00, "data phase error")                                       \
    X(kWormAppendRefused, 0x50, 0x95, "write append error, worm medium")                     \
    X(kMediumRemovalPrevented, 0x53, 0x02, "medium removal prevented")                       \
    X(kInsufficientRegistrationResources, 0x55, 0x04, "insufficient registration resources") \
    X(kThresholdConditionMet, 0x5B, 0x01, "threshold condition met")                         \
    X(kLogCounterAtMaximum, 0x5B, 0x02, "log counter at maximum")                            \
    X(kFailurePredictionThreshold, 0x5D, 0x00, "failure prediction threshold exceeded")      \
    X(kFailurePredictionFalse, 0x5D, 0xFF, "failure prediction threshold exceeded (false)")  \
    X(kWormEraseRefused, 0x83, 0x90, "worm medium, erase refused")                           \
    X(kWormCreationRefused, 0x83, 0x93, "medium cannot be made worm")

namespace asc {
#define SIM_ASC_CONSTANT(name, a, q, text) inline constexpr AscQ name{a, q};
SIM_ASC_TABLE(SIM_ASC_CONSTANT)
#undef SIM_ASC_CONSTANT
}  // namespace asc

// The text of a code of the table, or nullptr.
const char* ascText(AscQ code);

}  // namespace sim
