#include "game/level/UnitPatterns.h"

#include "game/level/HotelUnit.h"
#include "game/level/UnitCommands.h"

namespace HotelPatterns {

CBasePattern::CBasePattern(HotelObjects::CHotelUnit* unit) : m_unit(unit) { ApplyWakeUpRule(); }

CBasePattern::~CBasePattern() { Abort(); }

void CBasePattern::AddCommand(HotelCommands::CBaseComand* command)
{
    if (!command)
        return;
    command->owner = this;
    m_commands.emplace_back(command);
    m_current = 0;
}

Engine::ref_ptr<HotelObjects::CHotelUnit> CBasePattern::GetUnit() const
{
    return Engine::ref_ptr<HotelObjects::CHotelUnit>(m_unit);
}

HotelCommands::CBaseComand* CBasePattern::GetCurrentCommand() const
{
    return m_current < m_commands.size() ? m_commands[m_current].get() : nullptr;
}

int32_t CBasePattern::GetCurrentCommandKind() const
{
    const HotelCommands::CBaseComand* command = GetCurrentCommand();
    return command ? command->kind : -1;
}

bool CBasePattern::Update(double dt, double time)
{
    // The first call starts the first command and tests nothing else: a stop request that
    //    its Start raised stays set. An empty pattern has nothing to do and ends.
    if (notStarted) {
        notStarted = 0;
        m_current = 0;
        if (m_commands.empty())
            return false;
        m_commands.front()->Start();
        return !m_commands.front()->endedAtStart;
    }
    if (m_current >= m_commands.size())
        return false;
    // The current command's step.
    if (!m_commands[m_current]->Update(dt, time)) {
        // Done: a stop request ends the pattern here and stays set.
        if (stopRequested)
            return false;
        ++m_current;
        if (m_current >= m_commands.size())
            return false;
        m_commands[m_current]->Start();
        if (m_commands[m_current]->endedAtStart)
            return false;
    }
    // A stop request raised while the command runs (or by the next one's start) ends the
    //    pattern now and is cleared.
    if (stopRequested) {
        stopRequested = 0;
        return false;
    }
    return true;
}

void CBasePattern::Abort()
{
    // Every command, started or not, from the first.
    for (std::unique_ptr<HotelCommands::CBaseComand>& command : m_commands) {
        command->Cancel();
        command.reset();
    }
    m_commands.clear();
    m_current = 0;
}

CMovePattern::CMovePattern(HotelObjects::CHotelUnit* unit, int32_t x, int32_t y, int32_t extra)
    : CBasePattern(unit)
{
    kind = kMovePatternKind;
    AddCommand(new HotelCommands::CMoveCommand(x, y, extra));
}

HotelObjects::SPatternView CBasePattern::Describe() const
{
    HotelObjects::SPatternView view;
    view.kind = kind;
    if (const HotelCommands::CBaseComand* command = GetCurrentCommand()) {
        view.commandKind = command->kind;
        view.commandLength = command->total;
        view.commandTimeLeft = command->timer;
    }
    view.chargedNeed = GetChargingNeed();
    view.keepState = wakeUpAdded != 0;
    view.facesTarget = hasLookAtPoint != 0;
    view.targetPoint = lookAtPoint;
    return view;
}

} // namespace HotelPatterns
