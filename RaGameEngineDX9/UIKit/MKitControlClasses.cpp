#include "MKitControlClasses.h"

#include "MClassRecord.h"
#include "MKitClasses.h"
#include "MResource2DInfo.h"

void MRegisterKitControlClasses()
{
    MRegisterKitClasses();
    // In the kit's table order; records without a create operation or id are passed over.
    MClassRecord *const records[] = {
        &MResource2DInfo::s_Class,
    };
    for (MClassRecord *record : records)
        MClassRecord::Register(record);
}
