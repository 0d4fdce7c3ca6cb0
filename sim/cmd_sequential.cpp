// The sequential-access commands: READ BLOCK LIMITS, READ(6), WRITE(6), WRITE FILEMARKS(6),
// SPACE(6), VERIFY(6), ERASE(6), LOAD UNLOAD, PREVENT ALLOW MEDIUM REMOVAL, LOCATE(10),
// READ POSITION and REWIND.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "sim/command.h"
#include "sim/mode_pages.h"

namespace sim {

namespace {

Sense dataProtect(const Command& cmd) { return Sense::fixed(key::kDataProtect, cmd.profile().writeProtected); }

// A cartridge in a format the drive reads but does not write.
bool readOnlyFormat(Command& cmd) { return cmd.profile().readsOnly(cmd.core().cartridge->density()); }
Sense incompatibleFormat() { return Sense::fixed(key::kDataProtect, asc::kCannotWriteFormat); }

Sense blankCheck(DriveCore& core) {
    return Sense::fixed(key::kBlankCheck, asc::kEndOfData).eom(core.eodPastEarlyWarning());
}

// ---- READ BLOCK LIMITS --------------------------------------------------------------------------

void readBlockLimits(Command& cmd) {
    const BlockLimits& l = cmd.profile().limits;
    uint8_t b[6];
    b[0] = l.granularity;
    be::put24(b + 1, l.maximum);
    be::put16(b + 4, l.minimum);
    cmd.respond(b, sizeof b, sizeof b);
}

// ---- READ(6) and VERIFY(6) ----------------------------------------------------------------------

enum class ReadKind { Read, Verify, VerifyCompare };

// Reads (or verifies) `count` blocks (fixed) or one block of `count` bytes (variable) from the
// current position, with the rules of SSC for filemarks, end of data and incorrect length:
//   - a filemark: NO SENSE 00/01 with FM, information = what was not read, position after it;
//   - end of data: BLANK CHECK 00/05, information = what was not read, EOM when EOD lies past
//     early warning, position unchanged;
//   - variable, block of another length: ILI, information = requested - actual (signed), position
//     after the block, unless SILI is set and the block is shorter, or SILI is set and the mode's
//     block length is 0;
//   - fixed, block of another length: ILI, information = blocks not read counting that block,
//     position after it.
void readObjects(Command& cmd, ReadKind kind, bool fixed, bool sili, uint32_t count) {
    DriveCore& core = cmd.core();
    Partition& p = *core.part();
    const bool transfer = kind == ReadKind::Read;
    uint8_t* host = transfer ? cmd.dataInBuffer() : nullptr;
    size_t room = transfer ? cmd.dataInCapacity() : 0;
    const uint8_t* expect = kind == ReadKind::VerifyCompare ? cmd.dataOut() : nullptr;
    size_t expectLen = kind == ReadKind::VerifyCompare ? cmd.dataOutLength() : 0;
    size_t moved = 0;
    uint64_t tapeBytes = 0;
    std::vector<uint8_t> scratch;
    std::optional<Sense> answer;

    auto readInto = [&](uint64_t at, uint32_t want, size_t offset) -> bool {
        if (transfer) {
            size_t n = std::min<size_t>(want, room > offset ? room - offset : 0);
            if (n && !p.readBlock(at, host + offset, static_cast<uint32_t>(n), *core.store)) return false;
            if (n) moved = offset + n;  // never more than the host buffer holds
            return true;
        }
        if (expect) {
            scratch.resize(want);
            if (!p.readBlock(at, scratch.data(), want, *core.store)) return false;
            size_t n = std::min<size_t>(want, expectLen > offset ? expectLen - offset : 0);
            if (std::memcmp(scratch.data(), expect + offset, n) != 0 || n < want)
                answer = Sense::fixed(key::kMiscompare, asc::kMiscompareDuringVerify);
        }
        return true;
    };
    auto account = [&](uint64_t at, uint32_t bytes) {
        uint64_t t = p.tapeOffset(at + 1) - p.tapeOffset(at);
        tapeBytes += t;
        core.counters.hostBytesRead += bytes;
        core.counters.tapeBytesRead += t;
        ++core.counters.blocksRead;
    };

    const uint32_t blocks = fixed ? count : 1;
    const uint32_t length = fixed ? core.mode.blockLength : count;
    for (uint32_t i = 0; i < blocks && !answer; ++i) {
        const int64_t notRead = fixed ? int64_t(count - i) : int64_t(count);
        if (core.pos >= p.size()) {
            answer = blankCheck(core).information(notRead);
            break;
        }
        if (auto me = core.faults.mediumErrorAt(core.partition, core.pos)) {
            ++core.counters.readErrorsUncorrected;
            ++core.pos;
            answer = me->information(notRead);
            break;
        }
        const TapeObject& o = p.at(core.pos);
        if (o.isFilemark()) {
            ++core.pos;
            answer = Sense::fixed(key::kNoSense, asc::kFilemarkDetected).filemark().information(notRead);
            break;
        }
        uint32_t take = std::min(length, o.length);
        if (!readInto(core.pos, take, fixed ? size_t(i) * length : 0)) {
            answer = Sense::fixed(key::kMediumError, asc::kUnrecoveredReadError).information(notRead);
            break;
        }
        account(core.pos, take);
        ++core.pos;
        if (o.length != length) {
            if (fixed) {
                answer = Sense::noSense().ili().information(notRead);
            } else {
                bool shorter = o.length < length;
                bool suppressed = sili && (shorter || core.mode.blockLength == 0);
                if (!suppressed) answer = Sense::noSense().ili().information(int64_t(length) - int64_t(o.length));
            }
        }
    }
    if (transfer) cmd.setTransferred(moved);
    cmd.takes(transferTime(tapeBytes, core.profile.timing.tapeBytesPerSecond));
    if (answer) cmd.check(*answer);
}

void read6(Command& cmd) {
    bool fixed = cmd.byte(1) & 0x01;
    bool sili = cmd.byte(1) & 0x02;
    uint32_t n = cmd.u24(2);
    if (fixed && sili) return cmd.invalidField(1, 1);
    if (fixed && cmd.core().mode.blockLength == 0) return cmd.invalidField(1, 0);
    if (n == 0) return cmd.good();
    readObjects(cmd, ReadKind::Read, fixed, sili, n);
}

void verify6(Command& cmd) {
    bool fixed = cmd.byte(1) & 0x01;
    bool compare = cmd.byte(1) & 0x02;
    bool immed = cmd.byte(1) & 0x04;
    uint32_t n = cmd.u24(2);
    if (fixed && cmd.core().mode.blockLength == 0) return cmd.invalidField(1, 0);
    if (n == 0) return cmd.good();
    readObjects(cmd, compare ? ReadKind::VerifyCompare : ReadKind::Verify, fixed, false, n);
    if (immed && !cmd.failed()) {
        Ns d = cmd.duration();
        cmd.takes(-d);
        cmd.immediate(d, "verify");
    }
}

// ---- WRITE(6) -----------------------------------------------------------------------------------

void write6(Command& cmd) {
    DriveCore& core = cmd.core();
    const Profile& prof = cmd.profile();
    bool fixed = cmd.byte(1) & 0x01;
    uint32_t n = cmd.u24(2);
    uint32_t bl = core.mode.blockLength;
    if (fixed && bl == 0) return cmd.invalidField(1, 0);
    if (n == 0) return cmd.good();
    if (!fixed) {
        uint32_t unit = 1u << std::min<uint8_t>(prof.limits.granularity, 24);
        // A variable block must be a multiple of the granularity and within the block limits.
        if (n > prof.limits.maximum || n < prof.limits.minimum || n % unit != 0) return cmd.invalidField(2, 7);
    }
    if (core.cartridge->writeProtected()) return cmd.check(dataProtect(cmd));
    if (readOnlyFormat(cmd)) return cmd.check(incompatibleFormat());
    Partition& p = *core.part();
    if (core.cartridge->worm() && core.pos < p.size())
        return cmd.check(Sense::fixed(key::kDataProtect, asc::kWormOverwriteAttempted));
    uint64_t need = fixed ? uint64_t(n) * bl : n;
    if (cmd.dataOutLength() < need)
        return cmd.check(Sense::fixed(key::kAbortedCommand, asc::kDataPhaseError));

    const uint8_t* data = cmd.dataOut();
    const uint32_t blocks = fixed ? n : 1;
    const uint32_t length = fixed ? bl : n;
    std::optional<Sense> answer;
    size_t moved = 0;
    for (uint32_t i = 0; i < blocks; ++i) {
        WriteOutcome w = core.writeBlock(data + size_t(i) * length, length);
        cmd.takes(w.cost);
        const int64_t notWritten = fixed ? int64_t(n - i) : int64_t(n);
        if (w.kind == WriteOutcome::PhysicalEnd) {
            answer = Sense::fixed(key::kVolumeOverflow, asc::kEndOfPartition).eom().information(notWritten);
            break;
        }
        if (w.kind == WriteOutcome::StoreFailed) {
            ++core.counters.writeErrorsUncorrected;
            answer = Sense::fixed(key::kMediumError, asc::kWriteError).information(notWritten);
            break;
        }
        moved += length;
        if (w.kind == WriteOutcome::EarlyWarning) {
            // The block that reaches early warning is written; the command ends there.
            answer = Sense::fixed(key::kNoSense, asc::kEndOfPartition).eom().information(fixed ? notWritten - 1 : 0);
            break;
        }
    }
    cmd.setTransferred(moved);
    if (answer) cmd.check(*answer);
}

// ---- WRITE FILEMARKS(6) -------------------------------------------------------------------------

void writeFilemarks(Command& cmd) {
    DriveCore& core = cmd.core();
    const Profile& prof = cmd.profile();
    bool immed = cmd.byte(1) & 0x01;
    if (cmd.byte(1) & 0x02) return cmd.invalidField(1, 1);  // setmarks are not supported
    uint32_t n = cmd.u24(2);
    // Without IMMED the marks and all buffered data go to the medium; a write of 0 filemarks only
    // flushes. With IMMED the generation-3 drives keep them buffered.
    const bool flushes = !immed || prof.quirks.immediateFilemarksFlush;
    if (n == 0) {
        Ns c{0};
        if (flushes)
            if (auto e = core.flush(&c)) return cmd.takes(c), cmd.check(*e);
        if (immed && c > Ns(0)) cmd.immediate(c, "flush", true); else cmd.takes(c);
        return cmd.good();
    }
    if (core.cartridge->writeProtected()) return cmd.check(dataProtect(cmd));
    if (readOnlyFormat(cmd)) return cmd.check(incompatibleFormat());
    Partition& p = *core.part();
    if (core.cartridge->worm() && core.pos < p.size())
        return cmd.check(Sense::fixed(key::kDataProtect, asc::kWormOverwriteAttempted));

    Ns c = prof.timing.perFilemark * static_cast<int64_t>(n);
    std::optional<Sense> answer;
    bool early = false;
    for (uint32_t i = 0; i < n; ++i) {
        WriteOutcome w = core.writeFilemark();
        c += w.cost;
        if (w.kind == WriteOutcome::PhysicalEnd) {
            answer = Sense::fixed(key::kVolumeOverflow, asc::kEndOfPartition).eom().information(int64_t(n - i));
            break;
        }
        if (w.kind == WriteOutcome::EarlyWarning) early = true;
    }
    if (!answer && early) answer = Sense::fixed(key::kNoSense, asc::kEndOfPartition).eom().information(0);
    if (flushes) {
        c += prof.timing.filemarkBase;
        if (auto e = core.flush(&c); e && !answer) answer = e;
    }
    if (immed && !answer) cmd.immediate(c, "write filemarks", true);
    else cmd.takes(c);
    if (answer) cmd.check(*answer);
}

// ---- SPACE(6) -----------------------------------------------------------------------------------

void space6(Command& cmd) {
    DriveCore& core = cmd.core();
    Partition& p = *core.part();
    const uint8_t code = cmd.byte(1) & 0x07;
    const int32_t count = cmd.s24(2);
    const uint64_t from = core.pos;
    std::optional<Sense> answer;
    const bool unsignedResidue = cmd.profile().spaceBopResidueUnsigned;
    auto beginning = [&](int64_t notDone) {
        return Sense::fixed(key::kNoSense, asc::kBeginningOfPartition).eom().information(unsignedResidue ? notDone : -notDone);
    };

    switch (code) {
        case 3:  // end of data; the count does not matter
            core.pos = p.size();
            break;
        case 0: {  // blocks
            if (count > 0) {
                int64_t done = 0;
                for (; done < count; ++done) {
                    if (core.pos >= p.size()) {
                        answer = blankCheck(core).information(count - done);
                        break;
                    }
                    bool fm = p.at(core.pos).isFilemark();
                    ++core.pos;
                    if (fm) {  // stops after the filemark
                        answer = Sense::fixed(key::kNoSense, asc::kFilemarkDetected).filemark().information(count - done);
                        break;
                    }
                }
            } else if (count < 0) {
                int64_t want = -int64_t(count), done = 0;
                for (; done < want; ++done) {
                    if (core.pos == 0) {
                        answer = beginning(want - done);
                        break;
                    }
                    if (p.at(core.pos - 1).isFilemark()) {  // stops on the BOP side of the filemark
                        --core.pos;
                        answer = Sense::fixed(key::kNoSense, asc::kFilemarkDetected).filemark().information(-(want - done));
                        break;
                    }
                    --core.pos;
                }
            }
            break;
        }
        case 1: {  // filemarks
            if (count > 0) {
                int64_t passed = 0;
                while (passed < count) {
                    if (core.pos >= p.size()) {
                        answer = blankCheck(core).information(count - passed);
                        break;
                    }
                    if (p.at(core.pos++).isFilemark()) ++passed;
                }
            } else if (count < 0) {
                int64_t want = -int64_t(count), passed = 0;
                while (passed < want) {
                    if (core.pos == 0) {
                        answer = beginning(want - passed);
                        break;
                    }
                    if (p.at(--core.pos).isFilemark()) ++passed;  // ends on the BOP side of the last one
                }
            }
            break;
        }
        case 2: {  // sequential filemarks: the first run of |count| filemarks in a row
            if (count > 0) {
                int64_t run = 0;
                uint64_t at = core.pos;
                for (;;) {
                    if (at >= p.size()) {
                        core.pos = p.size();
                        // No information: what "not done" would be means nothing here; on a
                        // medium written past early warning the count is reported.
                        Sense s = blankCheck(core);
                        if (core.eodPastEarlyWarning()) s.information(count);
                        answer = s;
                        break;
                    }
                    run = p.at(at).isFilemark() ? run + 1 : 0;
                    ++at;
                    if (run == count) {
                        core.pos = at;
                        break;
                    }
                }
            } else if (count < 0) {
                int64_t want = -int64_t(count), run = 0, passed = 0;
                uint64_t at = core.pos;
                for (;;) {
                    if (at == 0) {
                        core.pos = 0;
                        // Into BOP: information = filemarks passed - |count| (none where the
                        // residue is reported unsigned: a run of filemarks has no count not done).
                        answer = Sense::fixed(key::kNoSense, asc::kBeginningOfPartition).eom();
                        if (!unsignedResidue) answer->information(passed - want);
                        break;
                    }
                    --at;
                    if (p.at(at).isFilemark()) {
                        ++run;
                        ++passed;
                    } else {
                        run = 0;
                    }
                    if (run == want) {
                        core.pos = at;  // the BOP side of the run
                        break;
                    }
                }
            }
            break;
        }
        default:  // setmarks (4, 5) and the reserved codes
            return cmd.invalidField(1, 2);
    }
    Ns move = core.profile.timing.spaceBase;
    uint64_t to = core.pos;
    core.pos = from;
    move += core.moveTo(to);
    cmd.takes(move);
    if (answer) cmd.check(*answer);
}

// ---- LOCATE(10) ---------------------------------------------------------------------------------

void locate10(Command& cmd) {
    DriveCore& core = cmd.core();
    const bool immed = cmd.byte(1) & 0x01;
    const bool cp = cmd.byte(1) & 0x02;
    const uint32_t target = cmd.u32(3);
    const uint8_t partByte = cmd.byte(8);
    Ns cost = core.profile.timing.locateBase;
    if (cp) {
        // Changing partitions needs a medium with partitions.
        if (core.cartridge->partitionCount() < 2) return cmd.invalidField(1, 1);
        if (partByte >= core.cartridge->partitionCount()) return cmd.invalidField(8, be::highestSetBit(partByte));
        if (partByte != core.partition) {
            cost += core.rewindTime();
            core.partition = partByte;
            core.pos = 0;
            core.onMedium = core.part()->size();
            core.bufferedBytes = 0;
        }
    } else if (partByte != 0) {
        return cmd.invalidField(8, be::highestSetBit(partByte));
    }
    Partition& p = *core.part();
    std::optional<Sense> answer;
    if (target > p.size()) {
        cost += core.moveTo(p.size());
        answer = blankCheck(core);
    } else {
        cost += core.moveTo(target);
    }
    if (answer) {
        cmd.takes(cost);
        return cmd.check(*answer);
    }
    if (immed) cmd.immediate(cost, "locate"); else cmd.takes(cost);
}

// ---- READ POSITION ------------------------------------------------------------------------------

void readPosition(Command& cmd) {
    DriveCore& core = cmd.core();
    Partition& p = *core.part();
    const uint8_t form = cmd.byte(1) & 0x07;  // BT (0x01), TCLP (0x02), LONG (0x04)
    uint8_t flags = 0;
    if (core.pos == 0) flags |= 0x80;                        // BOP
    if (core.pastEarlyWarning(core.pos)) flags |= 0x40;      // EOP: between early warning and the end
    if (form == 0x00 || form == 0x01) {
        uint8_t b[20] = {};
        b[0] = flags;
        b[1] = static_cast<uint8_t>(core.partition);
        uint64_t buffered = core.bufferedObjects();
        be::put32(b + 4, static_cast<uint32_t>(core.pos));
        // The next object to go from the buffer to the medium.
        be::put32(b + 8, static_cast<uint32_t>(core.pos >= buffered ? core.pos - buffered : 0));
        uint64_t counted = buffered;
        if (!cmd.profile().quirks.bufferedCountsFilemarks)
            counted -= p.filemarksBefore(p.size()) - p.filemarksBefore(p.size() - buffered);
        be::put24(b + 13, static_cast<uint32_t>(std::min<uint64_t>(counted, 0xFFFFFF)));
        be::put32(b + 16, static_cast<uint32_t>(std::min<uint64_t>(core.bufferedBytes, 0xFFFFFFFF)));
        return cmd.respond(b, sizeof b, sizeof b);
    }
    if (form == 0x06) {
        uint8_t b[32] = {};
        b[0] = flags;
        be::put32(b + 4, core.partition);
        be::put64(b + 8, core.pos);
        be::put64(b + 16, p.filemarksBefore(core.pos));
        return cmd.respond(b, sizeof b, sizeof b);
    }
    cmd.invalidField(1, 1);
}

// ---- REWIND -------------------------------------------------------------------------------------

void rewind(Command& cmd) {
    DriveCore& core = cmd.core();
    Ns d = core.rewindTime();
    core.moveTo(0);
    if (cmd.byte(1) & 0x01) cmd.immediate(d, "rewind"); else cmd.takes(d);
}

// ---- ERASE(6) -----------------------------------------------------------------------------------

void erase6(Command& cmd) {
    DriveCore& core = cmd.core();
    const Timing& t = core.profile.timing;
    const bool longErase = cmd.byte(1) & 0x01;
    const bool immed = cmd.byte(1) & 0x02;
    if (core.cartridge->writeProtected()) return cmd.check(dataProtect(cmd));
    Ns d = t.eraseShort;
    if (longErase) {
        if (core.pos != 0) return cmd.check(Sense::fixed(key::kIllegalRequest, core.profile.eraseAwayFromBop));
        Partition& p = *core.part();
        core.truncateAt(0);
        // A degaussed cartridge has nothing to erase: the drive is done at once.
        d = core.cartridge->kind() == MediumKind::Degaussed
                ? std::chrono::milliseconds(100)
                : t.eraseLongBase + transferTime(p.capacity(), t.eraseBytesPerSecond);
    }
    // A short erase writes no gap and destroys nothing: data at BOP stays readable.
    if (immed) cmd.immediate(d, "erase"); else cmd.takes(d);
}

// ---- LOAD UNLOAD --------------------------------------------------------------------------------

void loadUnload(Command& cmd) {
    DriveCore& core = cmd.core();
    const Timing& t = core.profile.timing;
    const bool immed = cmd.byte(1) & 0x01;
    const uint8_t b4 = cmd.byte(4);
    const bool load = b4 & 0x01, eot = b4 & 0x04, hold = b4 & 0x08;
    // HOLD came with generation 3; before it the bit is reserved.
    if (hold && core.profile.generation < 3) return cmd.invalidField(4, 3);
    if (load && eot) {
        if (core.profile.loadEotWithoutFieldPointer)
            return cmd.check(Sense::fixed(key::kIllegalRequest, asc::kNoAdditionalSense));
        return cmd.invalidField(4, 2);
    }
    if (load && !core.cartridge && core.returning) {
        // A LOAD takes the cartridge waiting in the loader at once, threaded and calibrated.
        auto c = std::move(core.returning);
        core.returning.reset();
        core.insert(std::move(c), cmd.now(), true);
    }
    if (!core.cartridge || core.loadState == LoadState::Empty)
        return cmd.check(Sense::fixed(key::kNotReady, asc::kMediumNotPresent));
    Ns d{0};
    if (load) {
        switch (core.loadState) {
            case LoadState::Held:
                // Threading and calibrating: NOT READY 04/01 until done (an immediate LOAD returns
                // at once and leaves the state to say so).
                core.loadState = LoadState::Loading;
                core.readyAt = cmd.now() + t.commandOverhead + t.load + t.calibration;
                core.readyQuietFor = cmd.initiator();
                if (!immed) cmd.takes(t.load + t.calibration);
                return;
            case LoadState::Ready: {
                // Loading a loaded medium rewinds it.
                Ns c{0};
                if (auto e = core.flush(&c)) return cmd.takes(c), cmd.check(*e);
                d = c + core.rewindTime();
                core.moveTo(0);
                break;
            }
            case LoadState::Loading: d = core.readyAt > cmd.now() ? core.readyAt - cmd.now() : Ns(0); break;
            default:
                if (auto nr = core.notReadySense()) return cmd.check(*nr);
                break;
        }
    } else {
        if (core.loadState == LoadState::Held && hold) return cmd.good();
        if (!core.preventing.empty() && core.profile.preventStopsUnload)
            return cmd.check(Sense::fixed(key::kIllegalRequest, asc::kMediumRemovalPrevented));
        if (core.mediumReady()) {
            Ns c{0};
            if (auto e = core.flush(&c)) return cmd.takes(c), cmd.check(*e);
            d = c + core.rewindTime();
            core.moveTo(0);
        }
        d += t.unload;
        if (hold) {
            core.loadState = LoadState::Held;
            core.resetCounters();
            core.saveToImage(*core.cartridge);
        } else {
            core.eject(cmd.now() + t.commandOverhead + d);
        }
    }
    if (immed) {
        cmd.immediate(d, load ? "load" : "unload");
        if (!load) core.background.notReady = core.profile.unloadingNotReady;
    } else {
        cmd.takes(d);
    }
}

// ---- PREVENT ALLOW MEDIUM REMOVAL ---------------------------------------------------------------

void preventAllow(Command& cmd) {
    if (cmd.byte(4) & 0x01) cmd.core().preventing.insert(cmd.initiator());
    else cmd.core().preventing.erase(cmd.initiator());
}

constexpr uint32_t kMedia = kNeedsMedium | kWaitsForOperation;

}  // namespace

void registerSequentialCommands(Dispatch& d) {
    d.add(0x01, CommandSpec{"REWIND", 6, ReservedBits{}.byte(1, 0x1E).bytes(2, 4), kMedia | kFlushesBuffer, rewind});
    d.add(0x05, CommandSpec{"READ BLOCK LIMITS", 6, ReservedBits{}.byte(1, 0x1F).bytes(2, 4), kAllowedUnderReservation,
                            readBlockLimits});
    d.add(0x08, CommandSpec{"READ(6)", 6, ReservedBits{}.byte(1, 0x1C), kMedia | kFlushesBuffer, read6});
    d.add(0x0A, CommandSpec{"WRITE(6)", 6, ReservedBits{}.byte(1, 0x1E), kMedia, write6});
    d.add(0x10, CommandSpec{"WRITE FILEMARKS(6)", 6, ReservedBits{}.byte(1, 0x1C), kMedia, writeFilemarks});
    d.add(0x11, CommandSpec{"SPACE(6)", 6, ReservedBits{}.byte(1, 0x18), kMedia | kFlushesBuffer, space6});
    d.add(0x13, CommandSpec{"VERIFY(6)", 6, ReservedBits{}.byte(1, 0x18), kMedia | kFlushesBuffer, verify6});
    d.add(0x19, CommandSpec{"ERASE(6)", 6, ReservedBits{}.byte(1, 0x1C).bytes(2, 4), kMedia | kFlushesBuffer, erase6});
    d.add(0x1B, CommandSpec{"LOAD UNLOAD", 6, ReservedBits{}.byte(1, 0x1E).bytes(2, 3).byte(4, 0xF0), kWaitsForOperation,
                            loadUnload});
    d.add(0x1E, CommandSpec{"PREVENT ALLOW MEDIUM REMOVAL", 6, ReservedBits{}.byte(1, 0x1F).bytes(2, 3).byte(4, 0xFE), 0,
                            preventAllow});
    d.add(0x2B, CommandSpec{"LOCATE(10)", 10, ReservedBits{}.byte(1, 0x18).byte(2, 0xFF).byte(7, 0xFF),
                            kMedia | kFlushesBuffer, locate10});
    d.add(0x34, CommandSpec{"READ POSITION", 10, ReservedBits{}.byte(1, 0x18).bytes(2, 8), kNeedsMedium, readPosition});
    // The same REWIND under another opcode, for profiles that take 0x0B as REWIND.
    d.addNamed("REWIND", CommandSpec{"REWIND", 6, ReservedBits{}.byte(1, 0x1E).bytes(2, 4), kMedia | kFlushesBuffer,
                                     rewind});
    // The extra stripes of the vendor setting "EnvExtension" stretch the envelopes written after it.
    d.onAttach([](DriveCore& core) {
        onVendorSetting(core, [](DriveCore& c, const std::string& name, const std::string& value) {
            if (sameSettingName(name, "EnvExtension")) c.envelopeExtension = static_cast<uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
        });
    });
}

}  // namespace sim
