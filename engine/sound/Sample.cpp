/*
 * Stores the name already normalised, so other code should compare against GetName, and takes
 * ownership of the output.
 */
#include "engine/sound/Sample.h"

#include "engine/core/io/ObjectManager.h"

namespace Engine::Sound {

CSampleBase::CSampleBase(const CString& name, std::unique_ptr<CSoundOutput> output)
    : m_name(NormalizeFileName(name)), m_output(std::move(output))
{
}

CSampleBase::~CSampleBase() = default;

} // namespace Engine::Sound
