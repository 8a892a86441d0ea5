#include "vistrel/config/CCfigNoteNetTab.h"

#include "vistrel/config/NiuSection.h"
#include "vistrel/model/CXmlStream.h"

int CCfigNoteNetTab::ReadXml(CXmlStream& xml)
{
    QString name, value;
    while (xml.NextAttribute(name, value))
        if (name == u"comm_type")
            m_commType = xml.Number(value);
    SkipNiuContent(xml);
    UpdateData(false);
    return 0;
}

void CCfigNoteNetTab::WriteXml(CXmlStream& xml)
{
    xml.StartSection(u"NIU");
    xml.Attr(u"comm_type", m_commType);
    xml.EndStartTag();
    xml.EndTag(u"NIU");
}
