// The names a reader does not take are told where they stand, also inside an element the reader passes
// over whole: its children are never entered, so the stream looks at what they hold itself.
#include <QBuffer>
#include <gtest/gtest.h>

#include <vector>

#include "vistrel/model/CXmlStream.h"

// Named: the folder's files are built as one.
namespace xmlnames {

// R holds SEC, SEC holds ITEM, ITEM holds V; each with the attributes it has.
enum { NT_FILE, NT_R, NT_SEC, NT_ITEM, NT_LEAF };
constexpr XmlChildType kFile[] = {{u"R", NT_R}};
constexpr XmlChildType kR[] = {{u"SEC", NT_SEC}};
constexpr XmlChildType kSec[] = {{u"ITEM", NT_ITEM}};
constexpr XmlChildType kItem[] = {{u"V", NT_LEAF}};
constexpr std::u16string_view kSecAttrs[] = {u"id"};
constexpr std::u16string_view kItemAttrs[] = {u"n"};
constexpr std::u16string_view kLeafAttrs[] = {u"x"};
constexpr XmlElemType kTypes[] = {{kFile, 1},
                                  {kR, 1},
                                  {kSec, 1, false, nullptr, kSecAttrs, 1},
                                  {kItem, 1, false, nullptr, kItemAttrs, 1},
                                  {nullptr, 0, false, nullptr, kLeafAttrs, 1}};
constexpr XmlStructure kStructure{kTypes, 5};

// Line 1 is the declaration.
const char16_t kBody[] = u"<R>\r\n"
                         u" <SEC id=\"1\">\r\n"            // 3
                         u"  <ITEM n=\"1\" N=\"2\">\r\n"   // 4: a known name in another case
                         u"   <V x=\"1\" y=\"2\"/>\r\n"    // 5: an unknown name, one level down
                         u"   <W><V y=\"3\"/></W>\r\n"     // 6: an unknown element, told, not what it holds
                         u"  </ITEM>\r\n"
                         u"  <item/>\r\n"                  // 8: a known element in another case
                         u" </SEC>\r\n"
                         u"</R>\r\n";

// The document as a file holds it: UTF-16 LE after its mark.
QByteArray FileOf(const QString& text)
{
    const QString all = QChar(0xFEFF) + text;
    return QByteArray(reinterpret_cast<const char*>(all.utf16()), all.size() * 2);
}

struct Told {
    int line;
    uint8_t kind;
    const char* name;   // the attribute's name, or the element's
    const char* known;  // the name it is but for case
};

TEST(XmlNames, WhatAnElementPassedOverHoldsIsToldAtItsLine)
{
    const struct {
        const char* what;
        bool entered;  // SEC is read: its children entered one by one and passed over
        bool dropped;  // SEC is told left out before it is passed over
        std::vector<Told> told;
    } cases[] = {
        {"entered", true, false,
         {{4, XMLFIND_ATTRIBUTE, "N", "n"}, {5, XMLFIND_ATTRIBUTE, "y", ""}, {6, XMLFIND_CHILD, "W", ""},
          {8, XMLFIND_CHILD, "item", "ITEM"}}},
        {"passed over", false, false,
         {{4, XMLFIND_ATTRIBUTE, "N", "n"}, {5, XMLFIND_ATTRIBUTE, "y", ""}, {6, XMLFIND_CHILD, "W", ""},
          {8, XMLFIND_CHILD, "item", "ITEM"}}},
        {"left out", false, true, {{3, XMLFIND_ELEMENT, "SEC", ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray bytes = FileOf(QString::fromUtf16(kXmlDeclaration) + QStringLiteral("\r\n") + QString::fromUtf16(kBody));
        QBuffer buf(&bytes);
        buf.open(QIODevice::ReadOnly);
        CXmlStream s(&buf, XMLSTREAM_READ, &kStructure);
        QString name;
        ASSERT_EQ(s.NextTag(name), XMLTAG_START);
        ASSERT_EQ(s.NextTag(name), XMLTAG_START);
        ASSERT_EQ(name, u"SEC");
        if (c.dropped)
            s.MarkDropped();
        if (c.entered) {
            // Each child entered, and passed over there, as a reader does with what it does not know.
            for (const XmlPlace sec = s.Element(); s.NextChild(sec, name);)
                s.SkipElement();
        } else {
            s.SkipElement();
        }
        s.ReadToEnd();
        const std::vector<XmlFinding> got = s.Findings();
        ASSERT_EQ(got.size(), c.told.size());
        for (size_t i = 0; i < got.size(); ++i) {
            const Told& want = c.told[i];
            const XmlFinding& f = got[i];
            EXPECT_EQ(f.line, want.line) << i;
            EXPECT_EQ(f.kind, want.kind) << i;
            EXPECT_EQ((want.kind == XMLFIND_ATTRIBUTE ? f.name : f.tag).toStdString(), want.name) << i;
            EXPECT_EQ(f.known.toStdString(), want.known) << i;
        }
    }
}

}  // namespace xmlnames
