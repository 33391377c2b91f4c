// KoCArchive: a binary file opened for loading or for storing, handed to Serialize.
#pragma once

#include "KoFci.h"

class KoCArchive : public KoFci
{
  public:
    enum
    {
        store = 0,
        load = 1,
    };

    // Opens the path with "rb" for load and "wb" for store.
    KoCArchive(const char *path, int32_t mode);
    ~KoCArchive() override;

    int IsLoading() const
    {
        return m_nMode == load;
    }
    int IsStoring() const
    {
        return m_nMode == store;
    }

  private:
    int32_t m_nMode;
};
