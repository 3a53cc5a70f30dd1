/*
 * Keeps the parameters in a vector, in the order they were added, and keeps a map from identifier
 * to the same pointers for lookup. Both change together, and the destructor empties them through
 * RemoveAllParameters.
 */
#include "aax/AAX_CParameterManager.h"

AAX_CParameterManager::~AAX_CParameterManager()
{
    RemoveAllParameters();
}

bool AAX_CParameterManager::AddParameter(AAX_IParameter* parameter)
{
    if (parameter == nullptr)
        return false;
    const char* identifier = parameter->Identifier();
    // A null identifier is keyed as the empty text, so it clashes with a parameter whose
    // identifier is empty.
    std::string key = identifier != nullptr ? identifier : "";
    if (mIndex.count(key) != 0)
        return false;
    parameter->SetAutomationDelegate(mAutomationDelegate);
    mParameters.emplace_back(parameter);
    mIndex.emplace(std::move(key), parameter);
    return true;
}

AAX_IParameter* AAX_CParameterManager::GetParameterByID(AAX_CParamID identifier) const
{
    if (identifier == nullptr)
        return nullptr;
    const auto found = mIndex.find(identifier);
    return found != mIndex.end() ? found->second : nullptr;
}

AAX_IParameter* AAX_CParameterManager::GetParameter(int32_t index) const noexcept
{
    if (index < 0 || index >= NumParameters())
        return nullptr;
    return mParameters[static_cast<size_t>(index)].get();
}

void AAX_CParameterManager::RemoveAllParameters()
{
    // The index is cleared first so that it never holds pointers to deleted parameters.
    mIndex.clear();
    for (auto& parameter : mParameters)
        parameter.reset();
    mParameters.clear();
}
