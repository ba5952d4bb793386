/*
 * Checks which address the user is told to open in a browser, and how it is worded. The choice and
 * the text are tested on made-up values; the last test reads the machine's real interfaces, with a
 * temporary directory in place of sysfs, and feeds them to the same choice.
 */
#include "sync/SyncBrowserAddress.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Interface = SyncBrowserAddress::Interface;

// The values are positional: name, IPv4 address, up, loopback, wireless.
Interface up(const char* name, const char* ipv4, bool wireless = false)
{
    return { name, ipv4, true, false, wireless };
}

TEST(SyncBrowserAddress, OneAddressWirelessFirstThenAnyOtherThatIsUp)
{
    const Interface loopback { "lo", "127.0.0.1", true, true, false };
    const Interface wlanDown { "wlan0", "192.168.1.7", false, false, true };
    // List order decides only among equals: wlan0 wins although it stands after eth0, while of two
    // wireless interfaces the first is taken. Being down or a loopback rules an interface out, and
    // with none left the result is an empty string.
    const struct {
        const char* name;
        QList<Interface> interfaces;
        QString expected;
    } cases[] = {
        { "wireless after wired", { loopback, up("eth0", "10.0.0.5"), up("wlan0", "192.168.1.7", true) },
            "192.168.1.7" },
        { "first of two wireless", { up("wlp2s0", "192.168.1.7", true), up("wlp3s0", "172.16.0.2", true) },
            "192.168.1.7" },
        { "first wired without wireless", { loopback, up("eth0", "10.0.0.5"), up("eth1", "10.0.1.5") },
            "10.0.0.5" },
        { "a wireless interface that is down", { wlanDown, up("eth0", "10.0.0.5") }, "10.0.0.5" },
        { "only the loopback", { loopback }, QString() },
        { "nothing up", { wlanDown, { "eth0", "10.0.0.5", false, false, false } }, QString() },
        { "no interfaces", {}, QString() },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SyncBrowserAddress::choose(c.interfaces), c.expected);
    }
}

TEST(SyncBrowserAddress, TheAddressWithThePortOrTheMessage)
{
    EXPECT_EQ(SyncBrowserAddress::text("192.168.1.7", 8080), "http://192.168.1.7:8080/");
    EXPECT_EQ(SyncBrowserAddress::text("192.168.1.7", 49153), "http://192.168.1.7:49153/");
    for (const auto& [address, port] : { std::pair<QString, quint16> { QString(), 8080 }, { "10.0.0.5", 0 } })
        EXPECT_EQ(SyncBrowserAddress::text(address, port),
            "No Address Available.\nPlease connect to a WiFi network.");
}

TEST(SyncBrowserAddress, TheSystemsInterfacesWithTheirWirelessMark)
{
    // The loopback is there on every machine; marked wireless in a sysfs of the test's own, it is
    // read as wireless.
    QTemporaryDir sys;
    // The mark is an entry called wireless under the interface's name. Nothing else exists in this
    // directory, so every other interface must read as wired.
    ASSERT_TRUE(QDir(sys.path()).mkpath("lo/wireless"));
    const QList<Interface> marked = SyncBrowserAddress::systemInterfaces(sys.path());
    const auto lo = std::find_if(
        marked.begin(), marked.end(), [](const Interface& i) { return i.ipv4 == "127.0.0.1"; });
    ASSERT_NE(lo, marked.end());
    EXPECT_TRUE(lo->up);
    EXPECT_TRUE(lo->loopback);
    EXPECT_TRUE(lo->wireless);
    for (const Interface& i : marked) {
        EXPECT_EQ(i.wireless, i.name == lo->name) << i.name.toStdString();
        EXPECT_FALSE(i.ipv4.contains(':')) << i.ipv4.toStdString();
    }
    // Up and marked wireless, the loopback would win if it weren't ruled out. The address chosen
    // instead depends on the machine, so only the inequality can be checked.
    EXPECT_NE(SyncBrowserAddress::choose(marked), "127.0.0.1");
}

} // namespace
