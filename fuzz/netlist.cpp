// Netlists as Schematic to UCF reads them: the designator and the case option from the input, the
// netlist read line by line by the class library's text reader, every pin found turned into its
// UCF line. Each line names a net and a pin (NET "n" LOC = "p"), no line gives more pins than it
// holds dots, and the search of a line always ends.
//
// Input: the designator (a length byte, at most 16 bytes), an option byte (bit 0: lower case), then
// the netlist.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_support.h"
#include "platform/afx/core/afxfile.h"
#include "tools/schematic_to_ucf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vrkfuzz::Session session;
    vrkfuzz::Input in(data, size);
    const std::string designator = in.text(16);
    const bool lower = in.u8() & 1;
    const std::vector<uint8_t> netlist = in.rest();
    const std::string path = vrkfuzz::scratchDir() + "/input.asc";
    if (!vrkfuzz::writeFile(path, netlist.data(), netlist.size())) vrkfuzz::fail("cannot write the netlist");

    CStdioFile file;
    if (!file.Open(path.c_str(), CFile::modeRead | CFile::shareDenyWrite | CFile::typeText))
        vrkfuzz::fail("cannot open the netlist");
    CUcfConverter converter(CString(designator.c_str()), lower);
    CString line;
    std::vector<CString> out;
    while (file.ReadString(line)) {
        out.clear();
        converter.AddLine(line, out);
        int dots = 0;
        for (int i = 0; i < line.GetLength(); ++i) dots += line[i] == '.';
        if (static_cast<int>(out.size()) > dots) vrkfuzz::fail("more pins than dots in a line");
        for (const CString& l : out) {
            const std::string s = l.GetString();
            if (s.rfind("NET \"", 0) != 0 || s.find("\" LOC = \"") == std::string::npos || s.back() != '"')
                vrkfuzz::fail("a line that is not NET \"n\" LOC = \"p\": " + s);
        }
    }
    file.Close();
    return 0;
}
