#pragma once

/** AAX_CParameterManager: owns an instance's parameters, in the order they were added (the order the
    host sees: indexes, the controls-state chunk), and finds them by identifier.

    A member of every effect-parameters object. The object's Initialize hands it the automation delegate,
    which every parameter added afterwards receives; Uninitialize and destruction delete the parameters.
    Not thread-safe: parameters are added and removed on the host's initialisation thread only.
*/

#include "aax/AAX_IParameter.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class AAX_CParameterManager
{
public:
    AAX_CParameterManager() = default;
    ~AAX_CParameterManager();

    AAX_CParameterManager(const AAX_CParameterManager&) = delete;
    AAX_CParameterManager& operator=(const AAX_CParameterManager&) = delete;

    /** The automation delegate that parameters added from now on are given (not owned; may be null). */
    void Initialize(AAX_IAutomationDelegate* automationDelegate) noexcept
    {
        mAutomationDelegate = automationDelegate;
    }

    /** Takes ownership of the parameter and appends it. A null parameter, or one whose identifier is
        already present, is not taken: the answer is false and the caller still owns it. */
    bool AddParameter(AAX_IParameter* parameter);

    /** The parameter with exactly this identifier (case-sensitive), or null; a null identifier gives null. */
    AAX_IParameter* GetParameterByID(AAX_CParamID identifier) const;

    /** Number of parameters. */
    int32_t NumParameters() const noexcept { return static_cast<int32_t>(mParameters.size()); }

    /** The parameter at an add-order index, or null outside 0..NumParameters()-1. */
    AAX_IParameter* GetParameter(int32_t index) const noexcept;

    /** Deletes every parameter in add order and empties the manager. */
    void RemoveAllParameters();

private:
    AAX_IAutomationDelegate* mAutomationDelegate = nullptr;
    std::vector<std::unique_ptr<AAX_IParameter, AAX_IParameterDeleter>> mParameters;
    std::map<std::string, AAX_IParameter*> mIndex;
};
