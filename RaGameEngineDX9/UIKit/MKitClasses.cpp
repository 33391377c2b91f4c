#include "MKitClasses.h"

#include "MClassRecord.h"
#include "MObject.h"

void MRegisterKitClasses()
{
    // Records without a class id or create operation (MObject's) are passed over by Register;
    // they are listed all the same, so the table reads in the kit's order as classes join it.
    MClassRecord *const records[] = {
        &MObject::s_Class,
    };
    for (MClassRecord *record : records)
        MClassRecord::Register(record);
}
