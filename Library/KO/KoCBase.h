// KoCBase: the root of the run-time class system. An object answers its class record, tests its
// kind along the chain of base records, and serialises itself through a KoCArchive.
#pragma once

#include "KoCRTClass.h"

class KoCArchive;

class KoCBase
{
  public:
    static const KoCRTClass rtClass;

    // There are no fields: copying only sets the object up.
    KoCBase() = default;
    KoCBase(const KoCBase &) = default;
    KoCBase &operator=(const KoCBase &) = default;

    virtual const KoCRTClass *GetRTClass() const;
    virtual ~KoCBase();
    virtual int Serialize(KoCArchive &archive);
    // Load and Save answer 0 only when the file cannot be opened (that is reported); what
    // Serialize returns does not change their result.
    virtual int Load(const char *path);
    virtual int Save(const char *path);

    int IsKindOf(const KoCRTClass *rtClass) const;
    int IsKindOf(int32_t classType) const;
};
