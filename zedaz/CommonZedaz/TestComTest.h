// The random command mix module ("ComTest", two subtests): each pass writes the tape in
// variable-block mode and in fixed-block mode with changing block lengths, mixing in filemarks,
// immediate filemarks, random non-medium commands, position checks and backward repositioning,
// records what it wrote in a position map file, and reads the tape back against the map and
// spaces around on it, predicting the status and sense of every space and locate. Every step goes
// into an event ring that the standard log receives when a subtest fails. Subtest 2 runs the same
// on a VRK-P3 drive with the drive's error injection switched on.
#pragma once

#include <cstdio>
#include <ctime>
#include <deque>
#include <list>

#include "zedaz/CommonZedaz/TestModule.h"
#include "zedaz/LogFile.h"

// The recent steps of a subtest, with their times since the ring started.
class EventRing {
public:
    static constexpr size_t Capacity = 501;
    static constexpr size_t TextLimit = 83;

    void Start();
    void Add(const char* text);
    // To the standard log.
    void Dump() const;

    struct Entry {
        LONG seconds;
        CString text;
    };
    const std::deque<Entry>& Entries() const { return entries_; }

private:
    time_t started_ = 0;
    std::deque<Entry> entries_;
};

// One position-map record: a data record (key = block size, count = blocks), a filemark record
// (key FilemarkKey, count = filemarks) or the end of data.
struct MapRecord {
    DWORD key = 0;
    DWORD count = 0;
};
constexpr DWORD FilemarkKey = 0xEEEEEEEE;
constexpr DWORD EndOfDataKey = 0xFFFFFFFF;
constexpr DWORD DataKeyLimit = 0x1000000;

// The last records of a write pass, on their way to the map file.
class PositionMapRing {
public:
    static constexpr int Size = 100;

    void Clear();
    // A record with count 0 is not stored.
    void Push(const MapRecord& record);
    // The oldest record to the map file, in its line form.
    void PopToFile(FILE* file);
    int Count() const { return size_; }
    // Record n back from the newest (0 = the newest); n below Count().
    const MapRecord& Back(int n) const;

private:
    DWORD counts_[Size] = {};
    DWORD keys_[Size] = {};
    int read_ = 0;
    int write_ = 0;
    int size_ = 0;
};

// The line form of one record in a map file ("%lx %lx\n"; a filemark record as one "eeeeeeee 1"
// line per filemark).
void WriteMapRecord(FILE* file, const MapRecord& record);

class TestComTest : public TestModule {
public:
    explicit TestComTest(Tester& tester);
    ~TestComTest() override = default;

    bool RunSubtest(int index) override;
    CString GetName() override { return "ComTest"; }
    bool Setup() override { return true; }

    bool RunSubtest1();
    bool Subtest2();
    bool WriteParametersToLog();
    bool TestPass(DWORD limit);
    bool VarWritePass(DWORD limit);
    bool FixedWritePass(DWORD limit);
    void NextRecord(MapRecord& record, bool fixed);
    // 0 done, 1 treat as end of medium, 2 failure.
    int GenerateRandomCmd();
    bool CheckTA();
    bool RdPos(DWORD expected);
    bool ChangeBlockSize(DWORD length);
    bool Reposition(const PositionMapRing& ring);
    bool KeyboardCheck();
    bool MergeMap();

    // The checking passes.
    bool VarReadPass();
    bool FixedReadPass();
    bool SpacingPass(DWORD count);
    void SetSpaceExpectation(BYTE status, BYTE key, BYTE asc, BYTE ascq);

    // A chance test with a fresh random number: r / 32767 < c (a chance of 1 or more always
    // passes; the number is drawn all the same).
    static bool Chance(double c);
    // r1 x 32768 + r2 of two draws.
    static DWORD WideRandom();
    // A chance key's value ("%lf" of its text).
    static double ChanceOf(const CString& text);

    EventRing& Events() { return events_; }

private:
    void event(const char* text) { events_.Add(text); }
    template <class... Args>
    void eventf(const char* format, const Args&... args) {
        char line[300];
        FormatText(line, sizeof line, format, args...);
        events_.Add(line);
    }
    // The text to the event ring and through the error report.
    void eventAndError(const char* text);
    bool cleanUp();
    bool setDensity(DWORD density);
    // The spacing pass's marker list.
    struct Marker {
        DWORD position;
        DWORD key;  // 0 head, FilemarkKey, EndOfDataKey
        LONG ordinal;
    };
    bool buildMarkers(std::list<Marker>& markers, DWORD& objects, DWORD& filemarks);

    EventRing events_;
    PositionMapRing ring_;
    struct {
        BYTE status = 0, key = 0, asc = 0, ascq = 0;
        char expectation[201] = {};
        char failure[101] = {};
    } expect_;
};
