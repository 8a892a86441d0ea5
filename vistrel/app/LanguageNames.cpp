#include "vistrel/app/LanguageNames.h"

namespace {
struct LangName {
    uint32_t id;
    const char* abbreviation;
};
constexpr LangName kNames[] = {
    {1025, "ARA"}, {1026, "BGR"}, {1027, "CAT"}, {1028, "CHT"}, {1029, "CSY"}, {1030, "DAN"},
    {1031, "DEU"}, {1032, "ELL"}, {1033, "ENU"}, {1034, "ESP"}, {1035, "FIN"}, {1036, "FRA"},
    {1037, "HEB"}, {1038, "HUN"}, {1039, "ISL"}, {1040, "ITA"}, {1041, "JPN"}, {1042, "KOR"},
    {1043, "NLD"}, {1044, "NOR"}, {1045, "PLK"}, {1046, "PTB"}, {1048, "ROM"}, {1049, "RUS"},
    {1050, "HRV"}, {1051, "SKY"}, {1053, "SVE"}, {1054, "THA"}, {1055, "TRK"}, {1057, "IND"},
    {1058, "UKR"}, {1060, "SLV"}, {1061, "ETI"}, {1062, "LVI"}, {1063, "LTH"}, {1066, "VIT"},
    {2052, "CHS"}, {2055, "DES"}, {2057, "ENG"}, {2060, "FRB"}, {2067, "NLB"}, {2070, "PTG"},
    {3079, "DEA"}, {3081, "ENA"}, {3082, "ESN"}, {3084, "FRC"}, {4105, "ENC"}, {4108, "FRS"},
};
}  // namespace

QString AbbreviatedLanguageName(uint32_t languageId)
{
    for (const auto& n : kNames)
        if (n.id == languageId)
            return QString::fromLatin1(n.abbreviation);
    return {};
}
