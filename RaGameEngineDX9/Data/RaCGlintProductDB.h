// RaCGlintProductDB: the premium shop's catalogue: the products with the shop categories each is
// listed under, and the icons of the use periods. Read once at start-up from three table files
// of the table archive (24); a product or period keeps its first row. The one instance is a
// global of the library, reached through VaCSingleton<RaCGlintProductDB>. Main thread only.
#pragma once

#include "RaCTableSet.h"
#include "RaItemRecords.h"
#include "VaCSingleton.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class DecryptManager;
class RaCTableReader;

// "ITEM_CHARGED_TYPE.clt" (the file gives the second text before the first) and its categories
// from "PRODUCT_CATEGORY.clt", in row order.
struct RaGlintProduct
{
    int32_t nProductID = 0;
    char szCodeName[RA_CODE_NAME_SIZE] = {};
    char16_t szName[RA_ITEM_NAME_SIZE] = {};
    char16_t szText1[RA_ITEM_DESC_SIZE] = {};
    char16_t szText2[RA_ITEM_DESC_SIZE] = {};
    int32_t nValue1 = 0;
    int32_t nValue2 = 0;
    int32_t nValue3 = 0; // copied by the shop into its entry
    std::vector<int32_t> categories;
};

// "ITEM_GLINT_USEDAYICON.clt".
struct RaGlintPeriodIcon
{
    int32_t nPeriodID = 0;
    char szIconName[RA_CODE_NAME_SIZE] = {};
};

class RaCGlintProductDB : public VaCSingleton<RaCGlintProductDB>
{
  public:
    enum TABLE
    {
        TABLE_PRODUCTS,
        TABLE_CATEGORIES,
        TABLE_PERIOD_ICONS,
        TABLE_COUNT
    };

    RaCGlintProductDB();
    ~RaCGlintProductDB() override;
    RaCGlintProductDB(const RaCGlintProductDB &) = delete;
    RaCGlintProductDB &operator=(const RaCGlintProductDB &) = delete;

    // The three files in order; 1, or 0 at the first that fails (the start-up step reports it).
    int Init();
    int Reload();
    static const char *GetFileName(int table);
    // The rows of one file from deciphered bytes, as Init reads them.
    int LoadRows(int table, DecryptManager &data, const char *name);

    const RaGlintProduct *FindGlintProduct(int productID) const;
    int GetProductNum() const;
    // -1 outside 0 to count - 1.
    int GetProductTypeID(int index) const;
    const char *GetPeriodIconName(int periodID) const;
    int GetPeriodID(int index) const;
    int GetPeriodNum() const;

  private:
    RaCTableSet m_Tables;
    void ReadRow(int table, RaCTableReader &t);

    std::unordered_map<int32_t, RaGlintProduct> m_Products;
    std::unordered_map<int32_t, RaGlintPeriodIcon> m_PeriodIcons;
};

extern RaCGlintProductDB g_RaCGlintProductDB;
