// The web-tool link: only a plain http or https address from the platform settings is opened, and
// it reaches the desktop's opener as one argument.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/base/context.h"
#include "shell/web_tool.h"
#include "tests/support/fixtures.h"

namespace {

// Each refused row breaks one part of an address: the scheme, the host, the port, a user name, or
// a character such as a space, quote, backslash or line break. The port rows show that it must be
// numeric and that 123456 is too long.
TEST(WebAddress, OnlyPlainHttpAndHttpsAddresses) {
    struct {
        const char* url;
        bool ok;
    } cases[] = {
        {"http://zentoro.example.com/zentoro/", true},
        {"https://zentoro.example.com/zentoro/", true},
        {"HTTP://ZENTORO/zentoro/", true},
        {"http://10.1.2.3:8080/zentoro/?site=a&x=%20", true},
        {"http://[fe80::1]:80/zentoro/", true},
        {"http://zentoro", true},
        {"", false},
        {"zentoro/zentoro/", false},
        {"ftp://zentoro/zentoro/", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"http://", false},
        {"http:///zentoro/", false},
        {"http://-x/", false},
        {"http://zen toro/", false},
        {"http://zentoro/a b", false},
        {"http://zentoro/\"quoted\"", false},
        {"http://zentoro/a\\b", false},
        {"http://zentoro/<script>", false},
        {"http://zentoro/a\nb", false},
        {"http://zentoro:port/", false},
        {"http://zentoro:123456/", false},
        {"http://user@zentoro/", false},
        {"http://zentoro/$(reboot)", true},  // harmless: handed over as one argument, never to a shell
    };
    for (const auto& c : cases) EXPECT_EQ(IsWebAddress(c.url), c.ok) << c.url;
}

class WebTool : public vrktest::PlatformFixture {
protected:
    // An opener that writes the one argument it got into "opened.txt".
    void useRecordingOpener() {
        // The script prints its argument count, a bar and the first argument, so an address split
        // in two would show as "2|...". It writes beside itself by way of $0, whatever folder it
        // is started from.
        tmp().write("opener.sh", "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"$(dirname \"$0\")/opened.txt\"\n");
        ASSERT_EQ(::chmod(tmp().file("opener.sh").c_str(), 0755), 0);
        pf::settings().set("desktop.opener", tmp().file("opener.sh"));
    }
    // The file exists only if the opener ran, which makes its absence the proof that nothing was
    // started.
    bool opened() {
        struct stat st;
        return ::stat(tmp().file("opened.txt").c_str(), &st) == 0;
    }
};

TEST_F(WebTool, OpensTheConfiguredAddressAsOneArgument) {
    useRecordingOpener();
    // The semicolon and $(x) would be acted on if a shell read the address; the file must show
    // them unchanged.
    pf::settings().set(kWebToolSetting, "http://zentoro.example.com/zentoro/?a=1;b=$(x)");
    EXPECT_TRUE(OpenWebTool());
    EXPECT_EQ(tmp().read("opened.txt"), "1|http://zentoro.example.com/zentoro/?a=1;b=$(x)");
}

TEST_F(WebTool, WithoutAValidAddressNothingIsOpened) {
    useRecordingOpener();
    // Checked before the setting is given a value, so an unset address counts as invalid too.
    EXPECT_EQ(WebToolAddress(), "");
    EXPECT_FALSE(OpenWebTool());
    // Two of these values begin with a dash, which an opener could take for an option.
    for (const char* bad : {"-x http://a/", "file:///etc/passwd", "http://a/ b", "--help"}) {
        pf::settings().set(kWebToolSetting, bad);
        EXPECT_EQ(WebToolAddress(), "") << bad;
        EXPECT_FALSE(OpenWebTool()) << bad;
    }
    EXPECT_FALSE(opened());
}

}  // namespace
