#pragma once

/** The plug-in side of the effect-parameters interface: the host-visible slots plus the two hooks a
    derived class fills in, the page-table hook (slot 51) and the initialisation hook (slot 52). */

#include "aax/AAX_Errors.h"
#include "aax/AAX_IACFEffectParameters.h"

class AAX_IPageTable;

class AAX_IEffectParameters : public AAX_IACFEffectParameters_V4
{
public:
    /** Slot 51: fills a page table of a type and page size; the base answers unimplemented. */
    virtual AAX_Result UpdatePageTable(uint32_t tableType, int32_t pageSize, AAX_IPageTable& pageTable) = 0;
    /** Slot 52: creates the instance's parameters and packet registrations; non-zero aborts Initialize. */
    virtual AAX_Result EffectInit() = 0;
};
