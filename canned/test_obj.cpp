/*
 * Runs a tape drive test from its start line to its logged verdict and supplies the steps and
 * reply checks it is built from. RunFamily calls the class's StartTests, whose steps go through
 * SendStep to CTestBuffer::ExecuteCdb; a refused command or a CTestIFException comes back as step
 * text and a 0. The mode and block-limit checkers judge a reply the command object already holds,
 * while CheckReadPosition sends its command first. The write steps fill m_TapeState and
 * ReportFailedStep prints it, so the list tells only of writes that succeeded before the failure.
 */
#include "canned/test_obj.h"

#include "canned/canned_constants.h"
#include "device/device.h"

namespace {

// The main frame's progress message (its bar moves to wParam percent).
constexpr UINT kWmWorkerProgress = 0x0401;

}  // namespace

// Through the device layer's hook, which the main frame points at PostToMainWindow: the tests post
// to the main window without knowing windows.
void PostProgress(int n) {
    // With no hook set the progress is dropped silently, so tests also run without a main window.
    if (g_pfnPostToMainWindow) g_pfnPostToMainWindow(kWmWorkerProgress, static_cast<WPARAM>(n), 0);
}

namespace {

// What a product's MODE SENSE may report: media types (0 is always accepted) and densities.
struct MediaExpectation {
    // Either value of a pair passes. Zero is let through for the media type by CheckModeReply
    // itself, but for the density only where the row holds a 0x00.
    BYTE media1, media2;
    BYTE density1, density2;
};

MediaExpectation MediaFor(const CString& product) {
    // One media type is entered twice because the table needs two values. The second density of
    // 0x00 means a reply of 0x40 or 0x00 passes.
    if (product == kProductVrk1 || product == kProductVrk1Plus || product == kProductTq4080 ||
        product == kProductTq80 || product == kProductVrk80)
        return {0x85, 0x85, 0x40, 0x00};
    if (product == kProductVrkM2) return {0x85, 0x90, 0x50, 0x51};
    if (product == kProductTq160) return {0x85, 0x90, 0x48, 0x50};
    if (product == kProductUltraVrk1) return {0x85, 0x86, 0x41, 0x48};
    // An unlisted product passes only with media type 0 and density 0.
    return {0x00, 0x00, 0x00, 0x00};
}

// The products whose READ BLOCK LIMITS is granularity 1, maximum 0xFFFFFE.
bool IsVrkProduct(const CString& product) {
    // The Ultra product is left out on purpose of the code below: CheckReadBlockLimits gives it
    // granularity 0 and a maximum of its own.
    return product == kProductVrk1 || product == kProductVrk1Plus || product == kProductTq4080 ||
           product == kProductTq160 || product == kProductVrkM2 || product == kProductTq80 || product == kProductVrk80;
}

// The three overloads take one, two or three values, and the format must hold exactly as many
// 32-bit conversions. BYTE arguments widen to DWORD at the call, so %X fits them too. The line is
// added to the step text, never replacing it.
void Fail(CString& stepText, const char* format, DWORD a) {
    CString line;
    line.Format(format, a);
    stepText += "\n" + line;
}

void Fail(CString& stepText, const char* format, DWORD a, DWORD b) {
    CString line;
    line.Format(format, a, b);
    stepText += "\n" + line;
}

void Fail(CString& stepText, const char* format, DWORD a, DWORD b, DWORD c) {
    CString line;
    line.Format(format, a, b, c);
    stepText += "\n" + line;
}

// The six- and ten-byte replies differ only in where their fields lie.
struct ModeLayout {
    const char* title;
    // Filled from the reply when the layout is built, so the command must have been sent before
    // that.
    DWORD length;       // the mode data length read
    DWORD lengthPage00;  // expected, descriptors disabled; + 8 with them
    DWORD lengthPage0F;
    // Byte offsets into the reply. pageAt is where the page starts when there is no block
    // descriptor; CheckModeReply adds the descriptor length to it.
    int mediaAt, bufferAt, descriptorAt, densityAt, blocksAt, pageAt;
    const char* mediaLine;
    const char* bufferLine;
    const char* descriptorLine;
    const char* densityLine;
    const char* pageCodeLine;
    const char* pageLengthLine;
    const char* compressionLine;
    const char* noCompressionLine;
    const char* decompressionLine;
};

// Checks header, block descriptor and page in that order and stops at the first mismatch, so the
// text names one fault only. The title is stored before any check, which means the step text is a
// failure text only when 0 is returned.
int CheckModeReply(const CCdb& cdb, const ModeLayout& m, const CString& product, int nPageCode,
                   int bDescriptorsDisabled, int bCompressionExpected, int nDescriptorLength, CString& stepText) {
    stepText = m.title;
    if (nPageCode == 0x00 || nPageCode == 0x0F) {
        // The eight extra bytes are the block descriptor. For page 0x0F in the six-byte form with
        // descriptors on, 19 + 8 = 27, so 0x1B is expected; with them off it is 0x13. Other page
        // codes skip the length check.
        const DWORD expected = (nPageCode == 0x00 ? m.lengthPage00 : m.lengthPage0F) + (bDescriptorsDisabled ? 0 : 8);
        if (m.length != expected) {
            Fail(stepText, "  Expected Data Length-[0]= 0x%X,  Received 0x%X.", expected, m.length);
            return 0;
        }
    }
    const MediaExpectation e = MediaFor(product);
    const BYTE media = cdb.DataByte(m.mediaAt);
    if (media != 0 && media != e.media1 && media != e.media2) {
        Fail(stepText, m.mediaLine, e.media1, e.media2, media);
        return 0;
    }
    if (cdb.DataByte(m.bufferAt) != 0x10) {
        Fail(stepText, m.bufferLine, cdb.DataByte(m.bufferAt));
        return 0;
    }
    const DWORD descriptor = bDescriptorsDisabled ? 0 : 8;
    // The descriptor length byte must agree with what the caller asked for: 0 when descriptors
    // were disabled, 8 otherwise.
    if (cdb.DataByte(m.descriptorAt) != descriptor) {
        Fail(stepText, m.descriptorLine, descriptor, cdb.DataByte(m.descriptorAt));
        return 0;
    }
    // Without a descriptor the bytes at densityAt already belong to the page, as both offsets are
    // the same in the two layouts, so density and block count can be read only when one is
    // present.
    if (!bDescriptorsDisabled) {
        const BYTE density = cdb.DataByte(m.densityAt);
        if (density != e.density1 && density != e.density2) {
            Fail(stepText, m.densityLine, e.density1, e.density2, density);
            return 0;
        }
        const DWORD blocks = cdb.DataBE(m.blocksAt, 3);
        if (blocks != 0) {
            Fail(stepText, "  Expected Number of Blocks = 0x0,  Received 0x%X.", blocks);
            return 0;
        }
    }
    // The remaining checks concern the fields of page 0x0F; for other pages a good header and
    // descriptor are enough.
    if (nPageCode != 0x0F) return 1;

    // With a descriptor length of 8 the page starts at 4 + 8 = 12 in the six-byte reply and at 8 +
    // 8 = 16 in the ten-byte one. All offsets from here on are relative to p, so they are the same
    // for both sizes.
    const DWORD p = m.pageAt + static_cast<DWORD>(nDescriptorLength);
    if (cdb.DataByte(p) != 0x0F) {
        Fail(stepText, m.pageCodeLine, cdb.DataByte(p));
        return 0;
    }
    if (cdb.DataByte(p + 1) != 0x0E) {
        Fail(stepText, m.pageLengthLine, cdb.DataByte(p + 1));
        return 0;
    }
    // The expected values 0xC0 and 0x40 differ only in the top bit, which is set when compression
    // is on. The whole byte is compared, so any other bit fails the check as well.
    if (bCompressionExpected && cdb.DataByte(p + 2) != 0xC0) {
        Fail(stepText, m.compressionLine, cdb.DataByte(p + 2));
        return 0;
    }
    if (!bCompressionExpected && cdb.DataByte(p + 2) != 0x40) {
        Fail(stepText, m.noCompressionLine, cdb.DataByte(p + 2));
        return 0;
    }
    if (cdb.DataByte(p + 3) != 0x80) {
        Fail(stepText, m.decompressionLine, cdb.DataByte(p + 3));
        return 0;
    }
    // The compression algorithm fills the four bytes from p + 4 and must be 0x10 even when
    // compression is expected to be off. The decompression algorithm in the next four may also be
    // 0.
    const DWORD algorithm = cdb.DataBE(p + 4, 4);
    if (algorithm != 0x10) {
        Fail(stepText, "  Expected Compression Algorithm= 0x10,  Received 0x%X.", algorithm);
        return 0;
    }
    const DWORD decompression = cdb.DataBE(p + 8, 4);
    if (decompression != 0x10 && decompression != 0) {
        Fail(stepText, "  Expected Decompression Algorithm= 0x10,  Received 0x%X.", decompression);
        return 0;
    }
    return 1;
}

}  // namespace

CString GetVersionText() { return "  v/" + kCannedVersionText; }

// --- CTestObj ---------------------------------------------------------------------------------------

CTestObj::CTestObj(const CTestObj& o)
    : m_strName(o.m_strName),
      m_strText(o.m_strText),
      m_nProgress(o.m_nProgress),
      m_nValue(o.m_nValue),
      m_nResult(o.m_nResult),
      m_nValue2(o.m_nValue2),
      m_nStartIndex(o.m_nStartIndex) {}

// The caller gets a new object and must delete it. A derived class has to override this, because
// here only the CTestObj part would be copied.
CTestObj* CTestObj::Clone() const { return new CTestObj(*this); }

// A class that does not override Run counts as passed.
int CTestObj::Run(CTestContext&) { return 1; }

void CTestObj::SetProgress(int n) {
    m_nProgress = n;
    PostProgress(n);
}

// --- CFunctionalTestObj -------------------------------------------------------------------------------

CFunctionalTestObj::CFunctionalTestObj(int nMode, const char* title) {
    if (nMode == 0) m_strName = CString("PFT") + title;
    else if (nMode == 1) m_strName = CString("DVT") + title;
}

CFunctionalTestObj::CFunctionalTestObj(const CFunctionalTestObj& o)
    : CTestObj(o), m_pFailureText(o.m_pFailureText), m_nBop(o.m_nBop), m_nEop(o.m_nEop), m_PositionCheck(o.m_PositionCheck),
      m_strProductId(o.m_strProductId) {
    for (int i = 0; i < MAX_STEPS; ++i) m_TapeState[i] = o.m_TapeState[i];
}

// Without a log or a buffer the test fails at once: nothing is logged or printed, and the result
// field is touched only when bStoreResult is set.
int CFunctionalTestObj::RunFamily(CTestContext& context, bool bSeparatorFirst, bool bStoreResult) {
    if (!context.m_pLog || !context.m_pBuffer) {
        if (bStoreResult) m_nResult = 0;
        return 0;
    }
    CTestLog& log = *context.m_pLog;
    CTestBuffer& buffer = *context.m_pBuffer;
    if (bSeparatorFirst) log.LogLine(kCannedSeparator);
    AppendLogLine("Starting " + m_strName + GetVersionText());
    // Any nonzero return counts as passed and is brought to 1, since the value goes on into the
    // record and the result.
    const int r = StartTests(context.m_nLevel, buffer, log) != 0 ? 1 : 0;

    // The record must be complete before PrintResultRecord, which prints it as it stands. The
    // serial number is asked of the drive here, after the steps, so this sends one more command
    // even when the test failed.
    m_Result.m_strDriveId = buffer.GetUnitSerialNumber();
    m_Result.m_strTestId = m_strName;
    m_Result.m_bPassed = static_cast<short>(r);
    PrintResultRecord(r);
    // The bar is moved to the end on failure too; m_nProgress keeps the last value that a step
    // stored.
    PostProgress(100);

    if (r) {
        log.LogLine(FormatText("%s test passed", m_strName));
        log.LogLine(kCannedSeparator);
    } else {
        log.LogLine(kCannedSeparator);
        log.LogLine(FormatText("%s test failed", m_strName));
        log.LogLine(kCannedSeparator);
    }
    if (bStoreResult) m_nResult = r;
    return r;
}

void CFunctionalTestObj::PrintResultRecord(int) { PrintTestResult(m_Result); }

// The text is copied out before Delete, so the caller must not use the exception afterwards.
CString CFunctionalTestObj::ExceptionMessage(CTestIFException* e) {
    char message[256] = {};
    e->GetErrorMessage(message, sizeof message);
    e->Delete();
    return message;
}

// Overwrites the step text, so anything the caller wants to keep or add must be handled after the
// call. Both ways of failing, a 0 from ExecuteCdb and an exception, end in the same store and
// return 0; no CTestIFException leaves this function.
int CFunctionalTestObj::SendStep(CCdb& cdb, CTestBuffer& buffer, CString& stepText) {
    stepText = "Action of this step: Send - " + cdb.m_strName + ".\n";
    stepText += "Expected: GOOD Status\n";
    try {
        if (buffer.ExecuteCdb(cdb)) return 1;
        stepText += "FAILED to send - " + cdb.m_strName + "!\n";
    } catch (CTestIFException* e) {
        const CString message = ExceptionMessage(e);
        stepText += "FAILED ASPI - " + cdb.m_strName + "!\n";
        stepText += message;
    }
    // Goes through the member pointer, so a class chooses the record field by setting
    // m_pFailureText once.
    m_Result.*m_pFailureText = stepText;
    return 0;
}

int CFunctionalTestObj::SendStep(CCdb& cdb, CTestBuffer& buffer, CString& stepText, const CString& failure) {
    // Calls the virtual form, so a class that overrides it changes the sending here as well.
    if (SendStep(cdb, buffer, stepText)) return 1;
    if (!failure.IsEmpty()) AppendText(stepText, failure);
    return 0;
}

namespace {

CString StepHeader(int nStep) {
    CString text;
    text.Format("\n*** FAILED Step %d***\n", nStep);
    return kCannedSeparator + text;
}

}  // namespace

// Logs three lines: the failure, the written entries up to the failed step, and the entries up to
// the tape position. With nStep 5 and nPositionCount 3 the second shows entries 0 to 5 and the
// third entries 0 to 2. Both loops also stop at MAX_STEPS, so a high step number cannot run past
// the array.
void CFunctionalTestObj::ReportFailedStep(const CString& message, int nStep, int nPositionCount) {
    AppendLogLine(StepHeader(nStep) + message);
    CString state = "Current State of Tape:\n";
    // Entries carry their own trailing slash and unused ones are empty, so joining them gives text
    // such as "0x8000Block/FM/".
    for (int i = 0; i <= nStep && i < MAX_STEPS; ++i) state += m_TapeState[i];
    AppendLogLine(state);
    CString position = "Current RPosition on Tape:\n";
    for (int i = 0; i < nPositionCount && i < MAX_STEPS; ++i) position += m_TapeState[i];
    AppendLogLine(position);
    m_Result.m_strStepText = position;
}

void CFunctionalTestObj::ReportFailedStepShort(const CString& message, int nStep) {
    const CString text = StepHeader(nStep) + message;
    AppendLogLine(text);
    // Replaces the text SendStep may have stored, so the record holds the same text as the log,
    // step number included.
    m_Result.*m_pFailureText = text;
}

void CFunctionalTestObj::ReportFailedStepCounters(const CString& message, int nStep, const CString& counterLine) {
    const CString text = StepHeader(nStep) + counterLine + "\n" + message;
    AppendLogLine(text);
    m_Result.*m_pFailureText = text;
}

// Sends the command and then compares byte 0 before the block number, since the byte decides which
// position is expected. For example, with byte 0 expected as 0x80 and nPosition 57, the block
// number is compared with 0, not 57. A caller in mid-tape passes 0 as the byte and gets its
// position compared unchanged.
int CFunctionalTestObj::CheckReadPosition(CReadPositionCdb& cdb, CTestBuffer& buffer, CTestLog&, DWORD nPosition,
                                          int nExpectedByte0, int, CString& stepText) {
    const bool pft04 = m_PositionCheck == PositionCheck::SkipByte0OnPelmar;
    // Each failure leaves through here, so the copy into the record cannot be forgotten on one of
    // the paths; stepText must be finished before the call.
    auto failed = [&]() {
        if (pft04) m_Result.m_strStepText = stepText;
        return 0;
    };
    if (!SendStep(cdb, buffer, stepText)) {
        stepText += " Failed - Issue Read Position.";
        return failed();
    }
    const bool boundary = nExpectedByte0 == m_nBop || nExpectedByte0 == m_nEop;
    if (!pft04 || !IsProduct(kProductPelmar)) {
        if (boundary) nPosition = 0;
        const BYTE received = cdb.DataByte(0);
        if (received != static_cast<BYTE>(nExpectedByte0)) {
            stepText = nExpectedByte0 == m_nBop ? "No BOP" : "No EOP";
            CString line;
            line.Format("\n  Expected Byte[0] = 0x%X, Received = 0x%Xd.", nExpectedByte0, received);
            stepText += line;
            return failed();
        }
    }
    const DWORD received = cdb.GetFirstBlock();
    if (received != nPosition) {
        stepText = "Incorrect Read Position,";
        CString line;
        line.Format("\n  Expected Position = 0x%X,  Received Position = 0x%X.", nPosition, received);
        stepText += line;
        return failed();
    }
    return 1;
}

int CFunctionalTestObj::CheckModeSense6(CModeSense6Cdb& cdb, int nPageCode, int bDescriptorsDisabled,
                                        int bCompressionExpected, CString& stepText) {
    // The six-byte header has 4 bytes and its length byte does not count itself, hence 3. Page
    // 0x0F adds 2 + 14 = 16 bytes, hence 19.
    const ModeLayout m{" FAILED - Issue Mode Sense6.", cdb.DataByte(0), 3, 19, 1, 2, 3, 4, 5, 4,
                       "  Expected Media Type-[1]=0 or 0x%X or 0x%X,  Received 0x%X.",
                       "  Expected Buffer Mode-[2]=0x10,  Received 0x%X.",
                       "  Expected Block Descriptor-[3]= 0x%X,  Received 0x%X.",
                       "  Expected Density Code-[4]= 0x%X or 0x%X ,  Received 0x%X.",
                       "  Expected Page Code-[4]= 0x0F,  Received 0x%X.",
                       "  Expected Page Length-[5]= 0x0E,  Received 0x%X.",
                       "  Expected Data Compression-[6]= 0xC0,  Received 0x%X.",
                       "  Expected No Data Compression-[6]= 0x40,  Received 0x%X.",
                       "  Expected Data Decompression-[7]= 0x80,   Received 0x%X."};
    return CheckModeReply(cdb, m, m_strProductId, nPageCode, bDescriptorsDisabled, bCompressionExpected,
                          cdb.m_nDescriptorLength, stepText);
}

int CFunctionalTestObj::CheckModeSense10(CModeSense10Cdb& cdb, int nPageCode, int bDescriptorsDisabled,
                                         int bCompressionExpected, CString& stepText) {
    // The ten-byte header has 8 bytes and a two-byte length field that does not count itself,
    // hence 6, and 6 + 16 = 22 with page 0x0F.
    const ModeLayout m{" FAILED - Issue Mode Sense10.", cdb.DataBE(0, 2), 6, 22, 2, 3, 7, 8, 9, 8,
                       "  Expected Media Type-[2]=0 or 0x%X or 0x%X,  Received 0x%X.",
                       "  Expected Buffer Mode-[3]=0x10,  Received 0x%X.",
                       "  Expected Block Descriptor-[7]= 0x%X,  Received 0x%X.",
                       "  Expected Density Code-[8]= 0x%X or 0x%X ,  Received 0x%X.",
                       "  Expected Page Code-[8]= 0x0F,  Received 0x%X.",
                       "  Expected Page Length-[9]= 0x0E,  Received 0x%X.",
                       "  Expected Data Compression-[10]= 0xC0,  Received 0x%X.",
                       "  Expected No Data Compression-[10]= 0x40,  Received 0x%X.",
                       "  Expected Data Decompression-[11]= 0x80,   Received 0x%X."};
    return CheckModeReply(cdb, m, m_strProductId, nPageCode, bDescriptorsDisabled, bCompressionExpected,
                          cdb.m_nDescriptorLength, stepText);
}

int CFunctionalTestObj::CheckReadBlockLimits(CReadBlockLimitsCdb& cdb, int, CString& stepText) {
    const bool vrk = IsVrkProduct(m_strProductId);
    const bool ultra = IsProduct(kProductUltraVrk1);
    // Products outside the list, the Ultra included, must report 0.
    const int granularity = vrk ? 1 : 0;
    if (cdb.GetGranularity() != granularity) {
        stepText.Format(" FAILED - Issue Read Block Limits.\n  Expected Granularity-[0]= %d,  Received %d.", granularity,
                        cdb.GetGranularity());
        m_Result.m_strStepText = stepText;
        return 0;
    }
    // For products in neither group no maximum is known here, so only their granularity is judged.
    if (vrk || ultra) {
        const DWORD maximum = ultra ? 0xFFFFFC : 0xFFFFFE;
        if (cdb.GetMaxBlockLength() != maximum) {
            stepText.Format(" FAILED - Read Block Limits.\n  MaxBlockLimits,   should be 0x%X,    received 0x%X.",
                            maximum, cdb.GetMaxBlockLength());
            m_Result.m_strStepText = stepText;
            return 0;
        }
    }
    return 1;
}

// The entry is written only after the command succeeded. Format replaces what the entry held,
// whereas WriteFilemarksStep appends. nEntry must lie from 0 to MAX_STEPS - 1.
int CFunctionalTestObj::WriteRecordStep(CWrite6Cdb& write, CTestBuffer& buffer, DWORD nSize, DWORD nTag, int nEntry,
                                        CString& stepText) {
    write.SetVariable(buffer.GetData(0x100000), nSize, nTag);
    if (!SendStep(write, buffer, stepText)) {
        CString text;
        text.Format(" FAILED - Issue Write6 1 V 0x%X", nSize);
        AppendText(stepText, text);
        return 0;
    }
    m_TapeState[nEntry].Format("0x%XBlock/", nSize);
    return 1;
}

int CFunctionalTestObj::WriteFilemarksStep(CWriteFileMarksCdb& marks, CTestBuffer& buffer, int nByte1, DWORD nCount,
                                           const char* failure, int nEntry, CString& stepText) {
    marks.SetCount(nByte1, nCount);
    if (!SendStep(marks, buffer, stepText)) {
        AppendText(stepText, failure);
        return 0;
    }
    // Two filemarks at entry 4 add "FM/" to entries 4 and 5. Marks beyond the end of the list are
    // written to tape but not noted.
    for (DWORD i = 0; i < nCount && nEntry + static_cast<int>(i) < MAX_STEPS; ++i)
        m_TapeState[nEntry + static_cast<int>(i)] += "FM/";
    return 1;
}

int CFunctionalTestObj::SpaceStep(CSpaceCdb& space, CReadPositionCdb& position, CTestBuffer& buffer, CTestLog& log,
                                  int nCode, LONG nCount, const char* failure, DWORD nPosition, CString& stepText) {
    space.SetCount(nCode, nCount);
    if (!SendStep(space, buffer, stepText)) {
        AppendText(stepText, failure);
        return 0;
    }
    // The expected byte 0 is 0, so this step suits targets away from the beginning and end of the
    // partition.
    return CheckReadPosition(position, buffer, log, nPosition, 0, 0, stepText);
}

int CFunctionalTestObj::ReadStep(CRead6Cdb& read, CReadPositionCdb& position, CTestBuffer& buffer, CTestLog& log,
                                 DWORD nSize, const char* failureFormat, DWORD nPosition, CString& stepText) {
    // Reads into the same area that WriteRecordStep writes from, so the data of an earlier record
    // is overwritten.
    read.SetVariable(buffer.GetData(0x100000), nSize);
    if (!SendStep(read, buffer, stepText)) {
        CString text;
        text.Format(failureFormat, nSize);
        AppendText(stepText, text);
        return 0;
    }
    return CheckReadPosition(position, buffer, log, nPosition, 0, 0, stepText);
}

int CFunctionalTestObj::RunWriteSteps(const WriteStep* rows, int nRows, int nFirstStep, CTestBuffer& buffer,
                                      CTestLog& log) {
    CString stepText;
    // One object of each kind serves all rows; the step functions set size, tag or count anew
    // before each send.
    CWrite6Cdb write(0);
    CWriteFileMarksCdb marks(0, 1);
    for (int i = 0; i < nRows; ++i) {
        const WriteStep& r = rows[i];
        // With nFirstStep 5, the third row is step 7, and a record there is written with tag 7.
        const int stepNumber = nFirstStep + i;
        log.LogAtLevel(r.log, 3);
        // A nonzero recordSize decides for a record, and the row's filemark fields are then
        // ignored.
        const int done = r.recordSize ? WriteRecordStep(write, buffer, r.recordSize, static_cast<DWORD>(stepNumber),
                                                        r.entry, stepText)
                                      : WriteFilemarksStep(marks, buffer, r.filemarkByte1, r.filemarks, r.failure,
                                                           r.entry, stepText);
        if (!done) {
            ReportFailedStep(stepText, stepNumber, r.positionCount);
            return 0;
        }
        if (r.progress) SetProgress(r.progress);
    }
    return 1;
}

void CFunctionalTestObj::AppendText(CString& stepText, const CString& text) { stepText += "\n" + text; }

// Turns the result around: a command that succeeded is the failure here. The status comes from the
// command object, so it must be the one just sent.
int CFunctionalTestObj::ExpectCheckCondition(int sent, const CCdb& cdb, CString& stepText, const CString& successText,
                                             const CString& statusLine1) {
    if (sent) {
        AppendText(stepText, successText);
        return 0;
    }
    // Status 2 is CHECK CONDITION. ExecuteCdb clears the status to 0 before sending, so a command
    // that never reached a device fails here with "Received status = 0."
    if (cdb.m_nStatus == 2) return 1;
    if (!statusLine1.IsEmpty()) AppendText(stepText, statusLine1);
    CString line;
    line.Format("  Received status = %d.", cdb.m_nStatus);
    AppendText(stepText, line);
    return 0;
}

// --- the data tests' shared steps -------------------------------------------------------------------

bool CFunctionalTestObj::HasRawErrorRates() const { return IsProduct(kProductTq160) || IsProduct(kProductVrkM2); }

int CFunctionalTestObj::RawErrorRatesStep(CTestBuffer& buffer, CTestLog& log, bool bOn, CString& stepText) {
    log.LogAtLevel(bOn ? "Mode Sense/Select RawErrorRatesOn." : "Mode Sense/Select RawErrorRatesOff.", 3);
    CModeSelect6Cdb select(0x3E, 0);
    if (bOn) select.RawErrorRatesOn();
    else select.RawErrorRatesOff();
    return SendStep(select, buffer, stepText,
                    bOn ? " Failed - Mode Select RawErrorRatesOn." : " Failed - Mode Select RawErrorRatesOff.");
}

int CFunctionalTestObj::CompressionStep(CModeSense6Cdb& sense, CModeSelect6Cdb& select, CTestBuffer& buffer,
                                        CTestLog& log, bool bOn, CString& stepText) {
    log.LogAtLevel(bOn ? "Mode Sense/Select Compression on." : "Mode Sense/Select Compression off.", 3);
    if (!SendStep(sense, buffer, stepText)) return 0;
    // The reply is copied first and the changes are made on top of it, so the other mode settings
    // go back to the drive as it reported them.
    select.CopyModeData(sense);
    select.BufferModeOn();
    if (bOn) select.CompressionOn();
    else select.CompressionOff();
    if (!SendStep(select, buffer, stepText,
                  bOn ? " Failed - Mode Select Compression on." : " Failed - Mode Select Compression off."))
        return 0;
    // Raw error rates are switched on whatever bOn says, so that ErrorSummary can read them later
    // for these products; its result becomes the result of this step.
    return HasRawErrorRates() ? RawErrorRatesStep(buffer, log, true, stepText) : 1;
}

CString CFunctionalTestObj::ErrorSummary(CLogSenseCdb& page, bool bWrite) const {
    // Uses the same product test as CompressionStep, so raw rates are asked only of products where
    // that step turned them on.
    if (HasRawErrorRates()) return bWrite ? page.RawWriteErrorRate() : page.RawReadErrorRate(0);
    return bWrite ? page.WriteErrorSummary() : page.ReadErrorSummary();
}
