// The desktop's web-address opener gets the address as one argument, exactly, and no shell
// ever reads it: an address full of shell syntax runs nothing.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/services/Device.h"
#include "platform/services/UrlOpener.h"

namespace sky::test {

// Runs a small script in the opener's place, waits for it to end, and compares what it wrote down
// with the address that was passed. Files that the address would create if a shell read it must be
// absent afterwards. The second test checks which addresses count as web addresses at all.
TEST(UrlOpener, TheAddressIsOneArgumentAndNoShellReadsIt) {
    // The process id keeps test runs going on at the same time out of each other's directory.
    const std::filesystem::path dir =
        std::filesystem::path(::testing::TempDir()) / ("opener-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // A stand-in opener that writes down how many arguments it got and each one.
    const std::filesystem::path opener = dir / "opener";
    {
        // The inner scope closes the stream before the script is started, since Linux refuses to
        // execute a file still open for writing.
        std::ofstream s(opener);
        s << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" << (dir / "args").string() << "\"\n";
    }
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    const std::string pwned = (dir / "pwned").string();
    // ${IFS} stands in for a space, which IsWebAddress would reject.
    const std::string url = "https://example.com/a;touch${IFS}" + pwned + "&$(touch${IFS}" + pwned +
                            ")`touch${IFS}" + pwned + "`|x>y";
    ASSERT_TRUE(Device::IsWebAddress(url));
    pid_t child = 0;
    std::string error;
    ASSERT_TRUE(StartOpener(opener.string(), url, child, error)) << error;
    int status = 0;
    // The script's output is complete only once the child has ended.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::ifstream in(dir / "args");
    std::stringstream got;
    got << in.rdbuf();
    EXPECT_EQ(got.str(), "1\n" + url + "\n");
    EXPECT_FALSE(std::filesystem::exists(pwned));
    // The address ends in >y, which a shell would turn into a file in the current directory.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "y"));

    EXPECT_FALSE(StartOpener((dir / "no-such-opener").string(), url, child, error));
    EXPECT_NE(error.find("no-such-opener"), std::string::npos);
    std::filesystem::remove_all(dir);
}

TEST(UrlOpener, OnlyWebAddressesAreOpened) {
    for (const char* good : {"https://example.com", "http://example.com/x?y=1#z", "HTTPS://A.B"})
        EXPECT_TRUE(Device::IsWebAddress(good)) << good;
    for (const char* bad : {"javascript:alert(1)", "file:///etc/passwd", "ftp://example.com",
                            "https://", "https:///path", "http://a b", "https://a\tb",
                            "-https://example.com", "", "example.com", "mailto:a@b.c"})
        EXPECT_FALSE(Device::IsWebAddress(bad)) << bad;
}

}  // namespace sky::test
