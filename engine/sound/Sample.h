#pragma once
// A playable sample: its name (the normalised file name it was made from) and its sound
// output, which holds the decoder sequence and the voices and goes with the sample.
#include <memory>

#include "engine/core/base/Referenced.h"
#include "engine/core/text/String.h"
#include "engine/sound/SoundDevice.h"

namespace Engine::Sound {

class CSampleBase : public CReferenced
{
    ORV_CLASS_DESC_BASE(CSampleBase, CReferenced)

public:
    CSampleBase(const CString& name, std::unique_ptr<CSoundOutput> output);
    ~CSampleBase() override;

    const CString& GetName() const { return m_name; }
    // The name the registry keeps the sample under.
    const CString& GetFileName() const { return m_name; }
    CSoundOutput* GetOutput() const { return m_output.get(); }

private:
    CString m_name;
    std::unique_ptr<CSoundOutput> m_output;
};

class CSample : public CSampleBase
{
    ORV_CLASS_DESC_BASE(CSample, CSampleBase)

public:
    using CSampleBase::CSampleBase;
};

} // namespace Engine::Sound
