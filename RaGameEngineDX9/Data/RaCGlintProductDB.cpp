/*
 * Fills the product and period-icon maps from three tables and answers lookups by id or by
 * position. Init fetches the archive and hands it to m_Tables, which calls ReadRow back for the
 * rows; ReadRow picks the record layout from the table number. Category rows attach to products
 * already stored, so the product table has to load first.
 */
#include "RaCGlintProductDB.h"
#include "RaCTableReader.h"
#include "RaTableLookup.h"

#include "RaGameAPI.h"

RaCGlintProductDB g_RaCGlintProductDB;

namespace
{
constexpr int CLT_ARCHIVE = 24;
// Indexed by the TABLE enum, so both lists must keep the same order.
const char *const FILES[RaCGlintProductDB::TABLE_COUNT] = {"ITEM_CHARGED_TYPE.clt", "PRODUCT_CATEGORY.clt",
                                                           "ITEM_GLINT_USEDAYICON.clt"};
} // namespace

RaCGlintProductDB::RaCGlintProductDB()
    : m_Tables(FILES, TABLE_COUNT, [this](int table, RaCTableReader &t, int32_t) { ReadRow(table, t); })
{
}

RaCGlintProductDB::~RaCGlintProductDB() = default;

int RaCGlintProductDB::Init()
{
    KoCIRD *archive = GetIRD(CLT_ARCHIVE);
    if (!archive)
        return 0;
    return m_Tables.LoadAll(archive, nullptr, __FILE__, __LINE__);
}

int RaCGlintProductDB::Reload()
{
    // Without this, a second Init would append each product's categories again, since existing
    // products stay in the map.
    m_Products.clear();
    m_PeriodIcons.clear();
    return Init();
}

const char *RaCGlintProductDB::GetFileName(int table)
{
    return table >= 0 && table < TABLE_COUNT ? FILES[table] : nullptr;
}

int RaCGlintProductDB::LoadRows(int table, DecryptManager &data, const char *name)
{
    return m_Tables.LoadRows(table, data, name);
}

void RaCGlintProductDB::ReadRow(int table, RaCTableReader &t)
{
    switch (table)
    {
    case TABLE_PRODUCTS: {
        RaGlintProduct r;
        r.nProductID = t.Int();
        t.Text(r.szCodeName);
        t.Text(r.szName);
        t.Text(r.szText2); // the file gives the second text first
        t.Text(r.szText1);
        r.nValue1 = t.Int();
        r.nValue2 = t.Int();
        r.nValue3 = t.Int();
        // On a duplicate id try_emplace keeps the stored product and leaves r unmoved.
        if (t.IsGood())
            m_Products.try_emplace(r.nProductID, std::move(r));
        break;
    }
    case TABLE_CATEGORIES: {
        const int32_t product = t.Int();
        const int32_t category = t.Int();
        // A category for an unknown product is dropped; repeated rows for a known one are each
        // appended.
        auto it = m_Products.find(product);
        if (t.IsGood() && it != m_Products.end())
            it->second.categories.push_back(category);
        break;
    }
    case TABLE_PERIOD_ICONS: {
        RaGlintPeriodIcon r;
        r.nPeriodID = t.Int();
        t.Text(r.szIconName);
        if (t.IsGood())
            m_PeriodIcons.try_emplace(r.nPeriodID, r);
        break;
    }
    default:
        break;
    }
}

const RaGlintProduct *RaCGlintProductDB::FindGlintProduct(int productID) const
{
    return RaFindIn(m_Products, productID);
}

int RaCGlintProductDB::GetProductNum() const
{
    return RaTableCount(m_Products);
}

int RaCGlintProductDB::GetProductTypeID(int index) const
{
    // The index is a position in an unordered map, not a file row or a product id.
    const RaGlintProduct *product = RaTableAt(m_Products, index);
    return product ? product->nProductID : -1;
}

const char *RaCGlintProductDB::GetPeriodIconName(int periodID) const
{
    const RaGlintPeriodIcon *icon = RaFindIn(m_PeriodIcons, periodID);
    return icon ? icon->szIconName : nullptr;
}

int RaCGlintProductDB::GetPeriodID(int index) const
{
    const RaGlintPeriodIcon *icon = RaTableAt(m_PeriodIcons, index);
    return icon ? icon->nPeriodID : -1;
}

int RaCGlintProductDB::GetPeriodNum() const
{
    return RaTableCount(m_PeriodIcons);
}
