#pragma once
// The group database's answer to the operators' group look-ups, chosen by a test while it stands (a
// directory service that does not answer, a group of the test's own).
#include "vistrel/model/DocAccess.h"

class CScopedGroupAnswer
{
public:
    explicit CScopedGroupAnswer(GroupLookUp answer)
    {
        Answer() = answer;
        SetGroupLookUpForTests([](const QByteArray&) { return Answer(); });
    }
    ~CScopedGroupAnswer() { SetGroupLookUpForTests(nullptr); }
    CScopedGroupAnswer(const CScopedGroupAnswer&) = delete;
    CScopedGroupAnswer& operator=(const CScopedGroupAnswer&) = delete;
    // Another answer from now on.
    void Set(GroupLookUp answer) { Answer() = answer; }

private:
    static GroupLookUp& Answer()
    {
        static GroupLookUp answer;
        return answer;
    }
};
