#include "MTestResources.h"

int MTestResource::s_nAlive = 0;
int MTestControl::s_nAlive = 0;

namespace
{
MObject *CreateImage()
{
    return new MTestResource(&MTestResource::ImageClass());
}

MObject *CreateSound()
{
    return new MTestResource(&MTestResource::SoundClass());
}

MObject *CreateControl()
{
    return new MTestControl;
}
} // namespace

MClassRecord &MTestResource::ImageClass()
{
    static MClassRecord record("MTestImage", &MResource::s_Class, CreateImage, 0x01010200);
    return record;
}

MClassRecord &MTestResource::SoundClass()
{
    static MClassRecord record("MTestSound", &MResource::s_Class, CreateSound, 0x01037e00);
    return record;
}

MClassRecord &MTestControl::Class()
{
    static MClassRecord record("MTestControl", &MNodeCollection::s_Class, CreateControl, 0x02010100);
    return record;
}
