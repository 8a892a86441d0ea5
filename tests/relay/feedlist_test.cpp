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
         Missing("1,127.0.0.1 ! fakesink name=x,10009,KV1_5", "ip")},
        {"AddressEmpty", ",,,x", {}, Missing(",,,x", "ip")},
        {"AddressWithBlank", "1, 192.0.2.10,10009,KV1_5", {}, Missing("1, 192.0.2.10,10009,KV1_5", "ip")},
        {"AddressOctetTooLarge", "1,192.0.2.256,10009,KV1_5", {}, Missing("1,192.0.2.256,10009,KV1_5", "ip")},
        {"AddressThreeOctets", "1,192.0.2,10009,KV1_5", {}, Missing("1,192.0.2,10009,KV1_5", "ip")},
        {"HostLabelStartsWithHyphen", "1,-cam.site,10009,KV1_5", {}, Missing("1,-cam.site,10009,KV1_5", "ip")},
        {"HostWithQuote", "1,cam\"x,10009,KV1_5", {}, Missing("1,cam\"x,10009,KV1_5", "ip")},
        {"PortZero", "1,192.0.2.10,0,KV1_5", {}, Missing("1,192.0.2.10,0,KV1_5", "port")},
        {"PortTooLarge", "1,192.0.2.10,65536,KV1_5", {}, Missing("1,192.0.2.10,65536,KV1_5", "port")},
        {"PortWithProperty", "1,192.0.2.10,10009 timeout=0,KV1_5", {},
         Missing("1,192.0.2.10,10009 timeout=0,KV1_5", "port")},
        {"PortEmpty", "1,192.0.2.10,,KV1_5", {}, Missing("1,192.0.2.10,,KV1_5", "port")},
        {"EndpointWithSlash", "1,192.0.2.10,10009,KV1/5", {}, Missing("1,192.0.2.10,10009,KV1/5", "endpoint")},
        {"EndpointWithBlank", "1,192.0.2.10,10009,KV1 5", {}, Missing("1,192.0.2.10,10009,KV1 5", "endpoint")},
        {"EndpointHyphenUnderscore", "1,192.0.2.10,10009,KV-1_5", {E("1", "192.0.2.10", "10009", "KV-1_5")}, ""},
        {"ErrorTextIsUtf8FromCp1252", "1,192.0.2.10,10009,KV\x80", {},
         Missing("1,192.0.2.10,10009,KV\xE2\x82\xAC", "endpoint")},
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

TEST(FeedListFile, ProgramFolderIsThisTestsFolder)
{
    EXPECT_EQ(GetProcessDirectory(), std::filesystem::canonical("/proc/self/exe").parent_path());
}

}  // namespace
