#include "RaCAccessGameDetails.h"
#include "RaCGameEngine.h"

RaCAccessGameDetails::~RaCAccessGameDetails() = default;

QxCPtr<QxCObject> RaCAccessGameDetails::GetObject(int id)
{
    RaCGameEngine *engine = RaCGameEngine::m_pThis;
    if (!engine)
        return QxCPtr<QxCObject>();
    // Managers are engine objects without being scene objects, so the map entry is taken as the
    // engine object it is rather than through FindObject.
    return QxCPtr<QxCObject>(dynamic_cast<QxCObject *>(engine->GetObjectInstance(id)));
}
