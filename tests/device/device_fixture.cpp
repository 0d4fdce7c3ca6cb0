#include "tests/device/device_fixture.h"

#include <cstdlib>
#include <ctime>
#include <thread>

#include "sim/profile.h"

namespace devicetest {

using namespace pf::win32::storage;

namespace {
std::mutex g_logMutex;
std::vector<std::string> g_logged;
}  // namespace

sim::ScsiResult RecordingDrive::execute(const sim::ScsiRequest& r) {
    bool keep, keepData;
    {
        std::lock_guard<std::mutex> g(m_);
        keep = recording_;
        keepData = keepData_;
    }
    Answer answer;
    if (keep) {
        Received x;
        x.cdb.assign(r.cdb, r.cdb + r.cdbLength);
        x.direction = r.direction;
        x.length = r.transferLength;
        x.timeout = r.timeoutSeconds;
        if (keepData && r.direction == sim::DataDirection::Out && r.data)
            x.dataOut.assign(r.data, r.data + r.transferLength);
        std::lock_guard<std::mutex> g(m_);
        log_.push_back(std::move(x));
        answer = answer_;
    } else {
        std::lock_guard<std::mutex> g(m_);
        answer = answer_;
    }
    sim::ScsiResult res;
    if (answer && answer(r, res)) return res;
    return sim::Drive::execute(r);
}

void RecordingDrive::setRecording(bool on) {
    std::lock_guard<std::mutex> g(m_);
    recording_ = on;
}

void RecordingDrive::setAnswer(Answer a) {
    std::lock_guard<std::mutex> g(m_);
    answer_ = std::move(a);
}

sim::AtaResult RecordingDrive::executeAta(const sim::AtaRequest& r) {
    Received x;
    x.ata = true;
    x.taskFile = r.taskFile.current;
    x.direction = r.direction;
    x.length = r.transferLength;
    x.timeout = r.timeoutSeconds;
    {
        std::lock_guard<std::mutex> g(m_);
        log_.push_back(std::move(x));
    }
    return sim::Drive::executeAta(r);
}

void RecordingDrive::setKeepData(bool keep) {
    std::lock_guard<std::mutex> g(m_);
    keepData_ = keep;
}

std::vector<Received> RecordingDrive::received() const {
    std::lock_guard<std::mutex> g(m_);
    return log_;
}

size_t RecordingDrive::count() const {
    std::lock_guard<std::mutex> g(m_);
    return log_.size();
}

void RecordingDrive::clear() {
    std::lock_guard<std::mutex> g(m_);
    log_.clear();
}

void DeviceFixture::SetUp() {
    // Time stamps in local time: the golden texts are written for UTC.
    setenv("TZ", "UTC", 1);
    tzset();
    PlatformFixture::SetUp();
    stack_ = Stack::create();
    pf::win32::storage::install(stack_);
    clearLog();
    g_bUserAbort = 0;
    g_nMaxTransferLength = kDefaultMaxTransferLength;
}

void DeviceFixture::TearDown() {
    delete g_pCurrentDevice;
    g_pCurrentDevice = nullptr;
    dev_.reset();
    drive_.reset();
    pf::win32::storage::install(nullptr);
    stack_.reset();
    g_bUserAbort = 0;
    g_nMaxTransferLength = kDefaultMaxTransferLength;
    g_pfnPostToMainWindow = nullptr;
    PlatformFixture::TearDown();
}

std::shared_ptr<RecordingDrive> DeviceFixture::makeDrive(const std::string& profile,
                                                         const std::function<void(sim::Profile&)>& tweak) {
    sim::Profile p;
    EXPECT_TRUE(sim::findProfile(profile, &p)) << profile;
    if (tweak) tweak(p);
    sim::DriveOptions o;
    o.powerOnAttention = false;
    auto d = std::make_shared<RecordingDrive>(p, o);
    d->setKeepData(keepDataOut_);
    return d;
}

int DeviceFixture::addAdapter(AdapterSpec spec) { return stack_->addAdapter(spec); }

void DeviceFixture::attach(int port, const std::shared_ptr<RecordingDrive>& d, UCHAR targetId, UCHAR lun, bool claimed,
                           bool ata, bool reportVendorId, UCHAR bus, bool answersStorageQuery) {
    LunSpec s;
    s.bus = bus;
    s.target = targetId;
    s.lun = lun;
    VirtualLunOptions vo;
    vo.ata = ata;
    s.backend = makeVirtualLun(d, vo);
    s.claimed = claimed;
    s.reportVendorId = reportVendorId;
    s.answersStorageQuery = answersStorageQuery;
    EXPECT_EQ(0u, stack_->attachLun(port, s));
    d->clear();  // what the bus scan sent at attach
}

void DeviceFixture::connectDrive(const std::string& profile, UCHAR lun, bool ata) {
    drive_ = makeDrive(profile);
    int port = addAdapter();
    attach(port, drive_, 0, lun, true, ata);
    dev_ = open(0);
    ASSERT_TRUE(dev_);
}

std::unique_ptr<CScsiDevice> DeviceFixture::open(int index) {
    CDeviceScanner scanner;
    CPtrArray& list = scanner.Scan();
    EXPECT_LT(index, list.GetSize());
    if (index >= list.GetSize()) return nullptr;
    auto dev = std::make_unique<CScsiDevice>(scanner.GetRecord(index)->Clone());
    EXPECT_NE(INVALID_HANDLE_VALUE, dev->GetDeviceRecord()->GetHandle());
    dev->SetLogCallback(&DeviceFixture::capture);
    return dev;
}

CScsiDevice* DeviceFixture::makeCurrent() {
    delete g_pCurrentDevice;
    g_pCurrentDevice = dev_.release();
    AdapterProperties p{};
    if (g_pCurrentDevice) g_pCurrentDevice->QueryAdapter(&p);
    return g_pCurrentDevice;
}

void DeviceFixture::capture(CString text) {
    std::lock_guard<std::mutex> g(g_logMutex);
    g_logged.emplace_back(text.GetString(), static_cast<size_t>(text.GetLength()));
}

std::vector<std::string> DeviceFixture::logged() {
    std::lock_guard<std::mutex> g(g_logMutex);
    return g_logged;
}

void DeviceFixture::clearLog() {
    std::lock_guard<std::mutex> g(g_logMutex);
    g_logged.clear();
}

std::string DeviceFixture::joinedLog() {
    std::string s;
    for (const std::string& t : logged()) s += t;
    return s;
}

namespace {
// A time stamp as the logs write it: 'd' stands for a digit.
constexpr char kStampShape[] = "dd/dd/dd dd:dd:dd - ";
static_assert(sizeof kStampShape - 1 == kStampLength);
}  // namespace

// Matched by hand: the tests read every line of long runs, many times over.
bool stampAt(const std::string& text, size_t at) {
    if (at > text.size() || text.size() - at < kStampLength) return false;
    for (size_t i = 0; i < kStampLength; ++i) {
        const char c = text[at + i];
        if (kStampShape[i] == 'd' ? (c < '0' || c > '9') : c != kStampShape[i]) return false;
    }
    return true;
}

// Matched by hand, leftmost first and without overlaps: the runner tests pass every line of long
// runs through here.
CommandTexts lastCommandTexts(const CScsiDevice& dev) {
    CommandTexts texts;
    std::thread([&] {
        texts.request = dev.GetRequestText();
        texts.result = dev.GetResultText();
    }).join();
    return texts;
}

std::string stamps(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    size_t copied = 0;
    // A stamp's first '/' stands two characters after its start.
    for (size_t slash = text.find('/'); slash != std::string::npos; slash = text.find('/', slash + 1)) {
        if (slash < copied + 2 || !stampAt(text, slash - 2)) continue;
        out.append(text, copied, slash - 2 - copied);
        out += "<TS>";
        copied = slash - 2 + kStampLength;
        slash = copied - 1;
    }
    out.append(text, copied, std::string::npos);
    return out;
}

std::string bytesHex(const std::vector<uint8_t>& v) {
    std::string s;
    char b[4];
    for (size_t i = 0; i < v.size(); ++i) {
        std::snprintf(b, sizeof b, "%02X", v[i]);
        if (i) s += ' ';
        s += b;
    }
    return s;
}

}  // namespace devicetest
