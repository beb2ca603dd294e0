// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Command.h"

#include <algorithm>

namespace veltrana::cli {

namespace {
// A function-local static is built on first use, so it exists before any command's static
// initialiser calls add, whatever order the files initialise in.
std::vector<Command>& registry()
{
    static std::vector<Command> commands;
    return commands;
}
} // namespace

bool CommandRegistry::add(Command command)
{
    auto& commands = registry();
    // Keeping the vector sorted by name makes the usage listing alphabetical; a duplicate name is
    // inserted before the existing one, so find returns the newer entry.
    auto pos = std::lower_bound(commands.begin(), commands.end(), command,
                                [](const Command& a, const Command& b) { return a.name < b.name; });
    commands.insert(pos, std::move(command));
    return true;
}

const std::vector<Command>& CommandRegistry::all()
{
    return registry();
}

const Command* CommandRegistry::find(const QString& name)
{
    for (const auto& command : registry()) {
        if (command.name == name)
            return &command;
    }
    return nullptr;
}

} // namespace veltrana::cli
