#include "MKitClasses.h"

#include "MClassRecord.h"
#include "MData.h"
#include "MDib.h"
#include "MDibList.h"
#include "MNodeCollection.h"
#include "MObject.h"
#include "MResource.h"
#include "MResourceCollection.h"
#include "MResourceInfo.h"
#include "MResourceSnd.h"

void MRegisterKitClasses()
{
    // Records without a class id or create operation (MObject's) are passed over by Register;
    // they are listed all the same, so the table reads in the kit's order as classes join it.
    MClassRecord *const records[] = {
        &MObject::s_Class,
        &MResourceInfo::s_Class,
        &MData::s_Class,
        &MResource::s_Class,
        &MResourceCollection::s_Class,
        &MNodeCollection::s_Class,
        &MResourceSnd::s_Class,
        &MDib::s_Class,
        &MDibList::s_Class,
    };
    for (MClassRecord *record : records)
        MClassRecord::Register(record);
}
