// The characters' dance scripts: "xml/dance.xml" holds one script per character as the
// attributes of its top element, taken by position whatever their names (the first for unit
// 50001, the second for 50002; further ones are ignored).
//
// A file that does not open or does not parse stops the level's load with an
// Engine::CException that names the file. When the top element has fewer than two attributes,
// a character without a script gets no dance (it stands while it would dance), and the log says
// which.
#include "engine/core/base/Exception.h"
#include "engine/core/io/File.h"
#include "engine/core/io/Log.h"
#include "engine/core/io/XML.h"
#include "game/level/HotelLevel.h"
#include "game/level/LevelDance.h"
#include "game/level/HotelUnit.h"
#include "game/level/WorldConstants.h"

namespace {

constexpr const char* kDanceFile = "xml/dance.xml";
constexpr int32_t kDancingCharacters = 2;

} // namespace

std::vector<Engine::CString> CLevelDance::ReadDanceScripts(const char* fileName)
{
    Engine::CFile file;
    if (!file.Open(fileName))
        throw Engine::CException("CHotelLevel::LoadDance() : FAILED : Can't open dance file '%s'", fileName);
    CXMLFile xml;
    if (!xml.Parse(file) || !xml.GetRoot())
        throw Engine::CException("CHotelLevel::LoadDance() : FAILED : Can't parse dance file '%s'", fileName);
    std::vector<Engine::CString> scripts;
    const CXMLAttrList& attributes = xml.GetRoot()->GetAttributes();
    for (int i = 0; i < attributes.GetCount(); ++i)
        scripts.push_back(attributes[i].GetValue());
    return scripts;
}

void CLevelDance::Load()
{
    const std::vector<Engine::CString> scripts = ReadDanceScripts(kDanceFile);
    for (int32_t i = 0; i < kDancingCharacters; ++i) {
        const int32_t unitId = HotelObjects::kFirstCharacterId + i;
        const Engine::ref_ptr<HotelObjects::CHotelUnit> unit = m_level.Units().FindUnit(unitId);
        if (!unit)
            continue;
        if (size_t(i) >= scripts.size()) {
            CLog::Get().WriteLine("CHotelLevel::LoadDance() : '%s' has no dance for unit %d", kDanceFile, unitId);
            continue;
        }
        unit->Dance().LoadDance(scripts[size_t(i)].c_str());
    }
}
