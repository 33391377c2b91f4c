// The interface the test plug-in's objects answer as "crITest", in version 0x01000002.
#pragma once

#include "crICore.h"

#define CRITEST_VERSION 0x01000002

class crITest : public crICore
{
  public:
    // The class the object was made as.
    virtual const char *GetClassName() = 0;

  protected:
    ~crITest() = default;
};
