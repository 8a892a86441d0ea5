#include "vistrel/config/CCfigNoteNetTab.h"

#include "vistrel/config/NiuSection.h"
#include "vistrel/model/CXmlStream.h"

int CCfigNoteNetTab::ReadXml(CXmlStream& xml)
{
    xml.TakeAttribute(kNoteNiuValues[0], m_commType);
    SkipNiuContent(xml);
    UpdateData(false);
    return 0;
}

void CCfigNoteNetTab::WriteXml(CXmlStream& xml)
{
    xml.StartSection(u"NIU");
    xml.Attr(kNoteNiuValues[0].name, m_commType);
    xml.EndStartTag();
    xml.EndTag(u"NIU");
}
