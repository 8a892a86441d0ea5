#include "relay/ConfigLoader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

struct Row {
    const char* name;
    std::string content;
    std::vector<ConfigEntry> entries;  // expected when error is empty
    std::string error;                 // expected exception text
};

ConfigEntry E(std::string reserved, std::string ip, std::string port, std::string endpoint, bool decorations = false)
{
    return ConfigEntry{std::move(reserved), std::move(ip), std::move(port), std::move(endpoint), decorations};
}

std::string Missing(const std::string& line, const std::string& field)
{
    return "Error parsing config line \"" + line + "\". Expected value \"" + field + "\" not found.";
}

// A field that is there, with what it holds and what it may hold.
const char* const kNotHost = "is neither an IPv4 address (four numbers 0 to 255) nor a host name";
const char* const kPortRange = "is out of range 1 to 65535";
const char* const kNotPort = "is not a port number 1 to 65535";
const char* const kNotName = "holds other characters than letters, digits, \"_\" and \"-\"";

std::string Refused(const std::string& line, const std::string& field, const std::string& value, const char* rule)
{
    return "Error parsing config line \"" + line + "\". Value \"" + value + "\" of \"" + field + "\" " + rule + ".";
}

void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

const std::vector<Row>& Rows()
{
    static const std::vector<Row> rows = {
        {"EmptyFile", "", {}, ""},
        {"OneLineWithoutLineEnd", "1,192.0.2.10,10009,KV1_5", {E("1", "192.0.2.10", "10009", "KV1_5")}, ""},
        {"TrailingLineFeedAddsNoLine", "1,192.0.2.10,10009,KV1_5\n", {E("1", "192.0.2.10", "10009", "KV1_5")}, ""},
        {"CrLfReadsLikeLf", "1,192.0.2.10,10009,KV1_5\r\n2,192.0.2.11,10009,KV2_1,1\r\n",
         {E("1", "192.0.2.10", "10009", "KV1_5"), E("2", "192.0.2.11", "10009", "KV2_1", true)}, ""},
        {"BlankLinesAreSkipped", "\n1,192.0.2.10,10009,KV1_5\n\r\n  \t\n2,cam-2.site,10009,KV2_1\n\n",
         {E("1", "192.0.2.10", "10009", "KV1_5"), E("2", "cam-2.site", "10009", "KV2_1")}, ""},
        {"OnlyALineFeed", "\n", {}, ""},
        {"FifthFieldOne", "1,192.0.2.10,10009,KV1_5,1", {E("1", "192.0.2.10", "10009", "KV1_5", true)}, ""},
        {"FifthFieldOneThenMore", "1,192.0.2.10,10009,KV1_5,1,x y", {E("1", "192.0.2.10", "10009", "KV1_5", true)}, ""},
        {"FifthFieldOtherTexts", "1,h,1,a,10\n1,h,1,b, 1\n1,h,1,c,1 \n1,h,1,d,true\n1,h,1,e,\n1,h,1,f,0",
         {E("1", "h", "1", "a"), E("1", "h", "1", "b"), E("1", "h", "1", "c"), E("1", "h", "1", "d"),
          E("1", "h", "1", "e"), E("1", "h", "1", "f")}, ""},
        {"EmptyReservedIsKept", ",192.0.2.10,65535,x", {E("", "192.0.2.10", "65535", "x")}, ""},
        {"MissingEndpoint", "1,192.0.2.10,10009", {}, Missing("1,192.0.2.10,10009", "endpoint")},
        {"MissingEndpointAfterComma", "1,192.0.2.10,10009,", {}, Missing("1,192.0.2.10,10009,", "endpoint")},
        {"MissingPort", "1,192.0.2.10", {}, Missing("1,192.0.2.10", "port")},
        {"MissingIp", "1,", {}, Missing("1,", "ip")},
        {"FirstBadLineEndsTheLoad", "1,192.0.2.10,10009,KV1_5\r\n7\r\n", {}, Missing("7", "ip")},
        // Fields that reach the pipeline's launch line are refused unless they are one plain token.
        {"AddressAddsElements", "1,127.0.0.1 ! fakesink name=x,10009,KV1_5", {},
         Refused("1,127.0.0.1 ! fakesink name=x,10009,KV1_5", "ip", "127.0.0.1 ! fakesink name=x", kNotHost)},
        {"AddressEmpty", ",,,x", {}, Missing(",,,x", "ip")},
        {"AddressWithBlank", "1, 192.0.2.10,10009,KV1_5", {},
         Refused("1, 192.0.2.10,10009,KV1_5", "ip", " 192.0.2.10", kNotHost)},
        {"AddressOctetTooLarge", "1,192.0.2.256,10009,KV1_5", {},
         Refused("1,192.0.2.256,10009,KV1_5", "ip", "192.0.2.256", kNotHost)},
        {"AddressThreeOctets", "1,192.0.2,10009,KV1_5", {},
         Refused("1,192.0.2,10009,KV1_5", "ip", "192.0.2", kNotHost)},
        {"AddressFiveOctets", "1,192.0.2.10.1,10009,KV1_5", {},
         Refused("1,192.0.2.10.1,10009,KV1_5", "ip", "192.0.2.10.1", kNotHost)},
        // An address as the configuration program reads it, and then writes it: the system's resolver
        // would read 010 as octal (8), 0x7f as hexadecimal.
        {"AddressWithLeadingZerosAsThePageWritesIt", "1,010.000.0.01,10009,KV1_5",
         {E("1", "10.0.0.1", "10009", "KV1_5")}, ""},
        {"AddressOctetOfFourDigits", "1,0177.0.0.1,10009,KV1_5", {},
         Refused("1,0177.0.0.1,10009,KV1_5", "ip", "0177.0.0.1", kNotHost)},
        {"AddressInHex", "1,0x7f.0.0.1,10009,KV1_5", {},
         Refused("1,0x7f.0.0.1,10009,KV1_5", "ip", "0x7f.0.0.1", kNotHost)},
        {"AddressAsOneNumber", "1,0x7f000001,10009,KV1_5", {},
         Refused("1,0x7f000001,10009,KV1_5", "ip", "0x7f000001", kNotHost)},
        {"HostName", "1,localhost,10009,KV1_5", {E("1", "localhost", "10009", "KV1_5")}, ""},
        {"HostLabelStartsWithHyphen", "1,-cam.site,10009,KV1_5", {},
         Refused("1,-cam.site,10009,KV1_5", "ip", "-cam.site", kNotHost)},
        {"HostWithQuote", "1,cam\"x,10009,KV1_5", {}, Refused("1,cam\"x,10009,KV1_5", "ip", "cam\"x", kNotHost)},
        {"PortZero", "1,192.0.2.10,0,KV1_5", {}, Refused("1,192.0.2.10,0,KV1_5", "port", "0", kPortRange)},
        {"PortTooLarge", "1,192.0.2.10,65536,KV1_5", {},
         Refused("1,192.0.2.10,65536,KV1_5", "port", "65536", kPortRange)},
        {"PortFarTooLarge", "1,192.0.2.10,99999999999,KV1_5", {},
         Refused("1,192.0.2.10,99999999999,KV1_5", "port", "99999999999", kPortRange)},
        {"PortWithProperty", "1,192.0.2.10,10009 timeout=0,KV1_5", {},
         Refused("1,192.0.2.10,10009 timeout=0,KV1_5", "port", "10009 timeout=0", kNotPort)},
        {"PortEmpty", "1,192.0.2.10,,KV1_5", {}, Missing("1,192.0.2.10,,KV1_5", "port")},
        {"EndpointWithSlash", "1,192.0.2.10,10009,KV1/5", {},
         Refused("1,192.0.2.10,10009,KV1/5", "endpoint", "KV1/5", kNotName)},
        {"EndpointWithBlank", "1,192.0.2.10,10009,KV1 5", {},
         Refused("1,192.0.2.10,10009,KV1 5", "endpoint", "KV1 5", kNotName)},
        {"EndpointHyphenUnderscore", "1,192.0.2.10,10009,KV-1_5", {E("1", "192.0.2.10", "10009", "KV-1_5")}, ""},
        {"ErrorTextIsUtf8FromCp1252", "1,192.0.2.10,10009,KV\x80", {},
         Refused("1,192.0.2.10,10009,KV\xE2\x82\xAC", "endpoint", "KV\xE2\x82\xAC", kNotName)},
    };
    return rows;
}

class FeedListTable : public testing::TestWithParam<Row> {};

TEST_P(FeedListTable, ReadsOrRefuses)
{
    const Row& row = GetParam();
    std::istringstream in(row.content);
    if (row.error.empty()) {
        std::vector<ConfigEntry> got = ReadConfig(in);
        ASSERT_EQ(got.size(), row.entries.size());
        for (size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(got[i].reserved, row.entries[i].reserved);
            EXPECT_EQ(got[i].ip, row.entries[i].ip);
            EXPECT_EQ(got[i].port, row.entries[i].port);
            EXPECT_EQ(got[i].endpoint, row.entries[i].endpoint);
            EXPECT_EQ(got[i].decorations, row.entries[i].decorations);
        }
    } else {
        try {
            ReadConfig(in);
            FAIL() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), row.error);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, FeedListTable, testing::ValuesIn(Rows()),
                         [](const testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

TEST(FeedListFile, MissingFileNamesItsFullPathAndWhy)
{
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "kavra-no-such-dir" / "config.txt";
    try {
        LoadConfigFile(path);
        FAIL() << "opened";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Failed to open config file \"" + path.string() + "\": No such file or directory");
    }
}

TEST(FeedListFile, ReadsFromDisk)
{
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("kavra-feedlist-" + std::to_string(::getpid()) + ".txt");
    {
        std::ofstream out(path, std::ios::binary);
        out << "1,192.0.2.10,10009,KV1_5\r\n1,192.0.2.11,10009,KV1_6,1\r\n";
    }
    const std::vector<ConfigEntry> got = LoadConfigFile(path);
    std::filesystem::remove(path);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].ip, "192.0.2.11");
    EXPECT_TRUE(got[1].decorations);
}

// What the list serves other than it reads is noted for the log: no feed at all, an endpoint whose
// later line replaces the earlier one's feed.
TEST(FeedListFile, NotesAnEmptyListAndAnEndpointListedTwice)
{
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("kavra-feednotes-" + std::to_string(::getpid()) + ".txt");
    const std::string none = "Config file \"" + path.string() + "\" lists no feed: the server serves none.";
    const struct {
        const char* name;
        const char* content;
        size_t entries;
        std::vector<std::string> notes;
    } rows[] = {
        {"no bytes", "", 0, {none}},
        {"blank lines only", "\r\n \n", 0, {none}},
        {"distinct endpoints", "1,192.0.2.10,10009,KV1_5\n2,192.0.2.10,10009,KV2_5\n", 2, {}},
        {"one endpoint three times",
         "1,192.0.2.10,10009,KV1_5\n\n1,192.0.2.11,10009,KV1_5\n1,h,1,KV1_6\n1,h,1,KV1_5\n", 4,
         {"Config line 3 mounts endpoint KV1_5 again (first in line 1): only the later line is served.",
          "Config line 5 mounts endpoint KV1_5 again (first in line 1): only the later line is served."}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        {
            std::ofstream out(path, std::ios::binary);
            out << row.content;
        }
        std::vector<std::string> notes;
        EXPECT_EQ(LoadConfigFile(path, &notes).size(), row.entries);
        EXPECT_EQ(notes, row.notes);
    }
    std::filesystem::remove(path);
}

TEST(FeedListFile, ProgramFolderIsThisTestsFolder)
{
    EXPECT_EQ(GetProcessDirectory(), std::filesystem::canonical("/proc/self/exe").parent_path());
}

}  // namespace
