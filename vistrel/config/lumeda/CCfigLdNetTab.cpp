#include "vistrel/config/lumeda/CCfigLdNetTab.h"

#include "vistrel/config/NiuSection.h"
#include "vistrel/model/CXmlStream.h"

int CCfigLdNetTab::ReadXml(CXmlStream& xml)
{
    QString name, value;
    while (xml.NextAttribute(name, value))
        if (name == u"comm_type")
            m_commType = 3;
    SkipNiuContent(xml);
    return 0;
}
