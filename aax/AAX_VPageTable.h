/*
 * Declares the plug-in's abstract page-table interface and a proxy that implements it over a host
 * page-table object. The constructor asks the host object for the first and second page-table
 * versions and keeps each answer in its own field, and each operation then goes to the version
 * that carries it. AsInterface returns the stored first-version pointer as is, with no reference
 * added, so the caller borrows it from the proxy.
 */
#pragma once

/** A host page table (control-surface layout) seen from the plug-in. The plug-in only passes it to its
    page-table hook; every operation forwards to the host, or answers AAX_ERROR_UNIMPLEMENTED when the
    version it needs is absent (version 1 included). Whoever made the proxy owns it. */

#include "aax/AAX_Errors.h"
#include "aax/AAX_HostInterfaces.h"

/* Pages are addressed by int32_t page numbers and parameter mappings by a page and slot pair, and
   every call reports its outcome as an AAX_Result. */
class AAX_IPageTable
{
public:
    virtual ~AAX_IPageTable() = default;
    virtual AAX_Result Clear() = 0;
    virtual AAX_Result Empty(AAX_CBoolean* empty) const = 0;
    virtual AAX_Result GetNumPages(int32_t* pages) const = 0;
    virtual AAX_Result InsertPage(int32_t page) = 0;
    virtual AAX_Result RemovePage(int32_t page) = 0;
    virtual AAX_Result GetNumMappedParameterIDs(int32_t page, int32_t* count) const = 0;
    virtual AAX_Result ClearMappedParameter(int32_t page, int32_t slot) = 0;
    /* Text outputs share one pattern: the caller supplies the buffer and its capacity, and only
       the result code tells whether the text was written. */
    virtual AAX_Result GetMappedParameterID(int32_t page, int32_t slot, char* text,
                                            uint32_t capacity) const = 0;
    virtual AAX_Result MapParameterID(const char* parameterId, int32_t page, int32_t slot) = 0;
    virtual AAX_Result GetNumParametersWithNameVariations(int32_t* count) const = 0;
    virtual AAX_Result GetNameVariationParameterIDAtIndex(int32_t index, char* text,
                                                          uint32_t capacity) const = 0;
    virtual AAX_Result GetNumNameVariationsForParameter(const char* parameterId, int32_t* count) const = 0;
    /* Unlike the other text getters, this one also reports the variation's length through a
       separate out parameter. */
    virtual AAX_Result GetParameterNameVariationAtIndex(const char* parameterId, int32_t index, char* text,
                                                        uint32_t capacity, int32_t* length) const = 0;
    virtual AAX_Result GetParameterNameVariationOfLength(const char* parameterId, int32_t length, char* text,
                                                         uint32_t capacity) const = 0;
    virtual AAX_Result ClearParameterNameVariations() = 0;
    virtual AAX_Result ClearNameVariationsForParameter(const char* parameterId) = 0;
    /* Name variations are keyed by parameter ID and by a length, so one parameter can carry
       several names, and GetParameterNameVariationOfLength looks one up by that same length. */
    virtual AAX_Result SetParameterNameVariation(const char* parameterId, const char* name,
                                                 int32_t length) = 0;
};

class AAX_VPageTable : public AAX_IPageTable
{
public:
    /** Asks the host page-table object (may be null) for both versions. */
    explicit AAX_VPageTable(IACFUnknown* pageTableObject);
    ~AAX_VPageTable() override;

    /* Copying is deleted because a copy would hold the same raw host pointers as the original,
       leaving two proxies owning the same references. */
    AAX_VPageTable(const AAX_VPageTable&) = delete;
    AAX_VPageTable& operator=(const AAX_VPageTable&) = delete;

    /** The first version, or null. */
    AAX_IACFPageTable* AsInterface() const noexcept { return mIPageTable; }

    AAX_Result Clear() override;
    AAX_Result Empty(AAX_CBoolean* empty) const override;
    AAX_Result GetNumPages(int32_t* pages) const override;
    AAX_Result InsertPage(int32_t page) override;
    AAX_Result RemovePage(int32_t page) override;
    AAX_Result GetNumMappedParameterIDs(int32_t page, int32_t* count) const override;
    AAX_Result ClearMappedParameter(int32_t page, int32_t slot) override;
    AAX_Result GetMappedParameterID(int32_t page, int32_t slot, char* text, uint32_t capacity) const override;
    AAX_Result MapParameterID(const char* parameterId, int32_t page, int32_t slot) override;
    AAX_Result GetNumParametersWithNameVariations(int32_t* count) const override;
    AAX_Result GetNameVariationParameterIDAtIndex(int32_t index, char* text,
                                                  uint32_t capacity) const override;
    AAX_Result GetNumNameVariationsForParameter(const char* parameterId, int32_t* count) const override;
    AAX_Result GetParameterNameVariationAtIndex(const char* parameterId, int32_t index, char* text,
                                                uint32_t capacity, int32_t* length) const override;
    AAX_Result GetParameterNameVariationOfLength(const char* parameterId, int32_t length, char* text,
                                                 uint32_t capacity) const override;
    AAX_Result ClearParameterNameVariations() override;
    AAX_Result ClearNameVariationsForParameter(const char* parameterId) override;
    AAX_Result SetParameterNameVariation(const char* parameterId, const char* name, int32_t length) override;

private:
    /* The answer to the first-version query, or null when the host object is null or does not
       answer it; AsInterface exposes this pointer. */
    AAX_IACFPageTable* mIPageTable = nullptr;
    /* The answer to the second-version query, or null; it is held apart from the first so a host
       may answer either one alone. */
    AAX_IACFPageTable_V2* mIPageTableV2 = nullptr;
};
