/*
 * Wraps a host page-table object through its version-1 and version-2 interfaces, each queried
 * separately from the same object. Each method forwards unchanged to one version: page and
 * parameter-mapping calls go to version 1, name-variation calls to version 2. A host that offers
 * only version 1 still serves the mapping calls, while the name-variation calls answer
 * unimplemented. The proxy holds one reference for each granted version and releases both on
 * destruction, version 2 first.
 */
#include "aax/AAX_VPageTable.h"

#include "aax/AAX_ProxyHelpers.h"

AAX_VPageTable::AAX_VPageTable(IACFUnknown* pageTableObject)
{
    AAX::Proxy::Query(pageTableObject, AAX::IDs::IID_PageTable_V1, mIPageTable);
    // Version 2 is asked of the page-table object itself, not of version 1, so it can exist
    // without version 1.
    AAX::Proxy::Query(pageTableObject, AAX::IDs::IID_PageTable_V2, mIPageTableV2);
}

AAX_VPageTable::~AAX_VPageTable()
{
    // Released newest first, the reverse of the order in which they were queried.
    AAX::Proxy::ReleaseAndClear(mIPageTableV2);
    AAX::Proxy::ReleaseAndClear(mIPageTable);
}

// Both versions answer "unimplemented" when absent: the plug-in never relies on a page table.
#define GLIDRA_V1(call) return mIPageTable != nullptr ? mIPageTable->call : AAX_ERROR_UNIMPLEMENTED
// Text results go straight into the caller's buffer with the given capacity; the proxy neither
// checks nor copies them.
#define GLIDRA_V2(call) return mIPageTableV2 != nullptr ? mIPageTableV2->call : AAX_ERROR_UNIMPLEMENTED

AAX_Result AAX_VPageTable::Clear()
{
    GLIDRA_V1(Clear());
}
AAX_Result AAX_VPageTable::Empty(AAX_CBoolean* empty) const
{
    GLIDRA_V1(Empty(empty));
}
AAX_Result AAX_VPageTable::GetNumPages(int32_t* pages) const
{
    GLIDRA_V1(GetNumPages(pages));
}
AAX_Result AAX_VPageTable::InsertPage(int32_t page)
{
    GLIDRA_V1(InsertPage(page));
}
AAX_Result AAX_VPageTable::RemovePage(int32_t page)
{
    GLIDRA_V1(RemovePage(page));
}
AAX_Result AAX_VPageTable::GetNumMappedParameterIDs(int32_t page, int32_t* count) const
{
    GLIDRA_V1(GetNumMappedParameterIDs(page, count));
}
AAX_Result AAX_VPageTable::ClearMappedParameter(int32_t page, int32_t slot)
{
    GLIDRA_V1(ClearMappedParameter(page, slot));
}
// The proxy checks neither page nor slot; it passes them to the host as given.
AAX_Result AAX_VPageTable::GetMappedParameterID(int32_t page, int32_t slot, char* text,
                                                uint32_t capacity) const
{
    GLIDRA_V1(GetMappedParameterID(page, slot, text, capacity));
}
AAX_Result AAX_VPageTable::MapParameterID(const char* id, int32_t page, int32_t slot)
{
    GLIDRA_V1(MapParameterID(id, page, slot));
}
AAX_Result AAX_VPageTable::GetNumParametersWithNameVariations(int32_t* count) const
{
    GLIDRA_V2(GetNumParametersWithNameVariations(count));
}
AAX_Result AAX_VPageTable::GetNameVariationParameterIDAtIndex(int32_t index, char* text,
                                                              uint32_t capacity) const
{
    GLIDRA_V2(GetNameVariationParameterIDAtIndex(index, text, capacity));
}
AAX_Result AAX_VPageTable::GetNumNameVariationsForParameter(const char* id, int32_t* count) const
{
    GLIDRA_V2(GetNumNameVariationsForParameter(id, count));
}
AAX_Result AAX_VPageTable::GetParameterNameVariationAtIndex(const char* id, int32_t index, char* text,
                                                            uint32_t capacity, int32_t* length) const
{
    GLIDRA_V2(GetParameterNameVariationAtIndex(id, index, text, capacity, length));
}
AAX_Result AAX_VPageTable::GetParameterNameVariationOfLength(const char* id, int32_t length, char* text,
                                                             uint32_t capacity) const
{
    GLIDRA_V2(GetParameterNameVariationOfLength(id, length, text, capacity));
}
AAX_Result AAX_VPageTable::ClearParameterNameVariations()
{
    GLIDRA_V2(ClearParameterNameVariations());
}
AAX_Result AAX_VPageTable::ClearNameVariationsForParameter(const char* id)
{
    GLIDRA_V2(ClearNameVariationsForParameter(id));
}
// The name and its length go to the host as given; the proxy does not compare the length with the
// name's size.
AAX_Result AAX_VPageTable::SetParameterNameVariation(const char* id, const char* name, int32_t length)
{
    GLIDRA_V2(SetParameterNameVariation(id, name, length));
}

#undef GLIDRA_V1
#undef GLIDRA_V2
