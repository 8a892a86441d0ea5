#include "vistrel/config/lumeda/CCfigLdNetTab.h"

#include "vistrel/config/NiuSection.h"
#include "vistrel/model/CXmlStream.h"

int CCfigLdNetTab::ReadXml(CXmlStream& xml)
{
    xml.TakeAttribute(kLdNiuValues[0], m_commType);
    SkipNiuContent(xml);
    return 0;
}
