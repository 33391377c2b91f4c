/*
 * Supplies the default behaviour of the root class. Load and Save run the virtual Serialize on an
 * archive of the path, and both IsKindOf forms start at the virtual GetRTClass, so a derived class
 * changes them by overriding those two methods.
 */
#include "KoCBase.h"
#include "KoCArchive.h"

#include "Platform/Base/WinBase.h"

const KoCRTClass KoCBase::rtClass = {"KoCBase", 0, static_cast<int32_t>(sizeof(KoCBase)), nullptr};

const KoCRTClass *KoCBase::GetRTClass() const
{
    return &rtClass;
}

KoCBase::~KoCBase()
{
}

int KoCBase::Serialize(KoCArchive & /*archive*/)
{
    return 1;
}

namespace
{
// Runs Serialize on an archive of the path; the archive is closed on return.
int SerializeFile(KoCBase &object, const char *path, int32_t mode)
{
    // The mode alone sets the direction; the same Serialize serves loading and saving.
    KoCArchive archive(path, mode);
    if (!archive.IsOK())
    {
        _FCI_ErrorHandler(static_cast<int>(GetLastError()), path);
        return 0;
    }
    object.Serialize(archive);
    return 1;
}
} // namespace

int KoCBase::Load(const char *path)
{
    return SerializeFile(*this, path, KoCArchive::load);
}

int KoCBase::Save(const char *path)
{
    return SerializeFile(*this, path, KoCArchive::store);
}

int KoCBase::IsKindOf(const KoCRTClass *rtClass) const
{
    return GetRTClass()->IsDerivedFrom(rtClass);
}

int KoCBase::IsKindOf(int32_t classType) const
{
    return GetRTClass()->IsDerivedFrom(classType);
}
