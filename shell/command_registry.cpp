#include "shell/command_registry.h"

#include <map>
#include <mutex>

#include "shell/command_table.h"

namespace {
struct Registry {
    std::mutex m;
    std::map<UINT, CommandDialogFactory> dialogs;
    std::map<UINT, CommandHandler> handlers;
};
Registry& registry() {
    static Registry r;
    return r;
}

bool isAction(UINT id, CommandAction action) {
    const CommandInfo* c = FindCommand(id);
    return c && c->action == action;
}
}  // namespace

BOOL RegisterCommandDialog(UINT nCommandId, CommandDialogFactory factory) {
    if (!isAction(nCommandId, CommandAction::Dialog) || !factory) return FALSE;
    std::lock_guard<std::mutex> g(registry().m);
    registry().dialogs[nCommandId] = std::move(factory);
    return TRUE;
}

BOOL RegisterCommandHandler(UINT nCommandId, CommandHandler handler) {
    if (!isAction(nCommandId, CommandAction::Registered) || !handler) return FALSE;
    std::lock_guard<std::mutex> g(registry().m);
    registry().handlers[nCommandId] = std::move(handler);
    return TRUE;
}

CommandDialogFactory FindCommandDialog(UINT nCommandId) {
    std::lock_guard<std::mutex> g(registry().m);
    auto it = registry().dialogs.find(nCommandId);
    return it == registry().dialogs.end() ? CommandDialogFactory() : it->second;
}

CommandHandler FindCommandHandler(UINT nCommandId) {
    std::lock_guard<std::mutex> g(registry().m);
    auto it = registry().handlers.find(nCommandId);
    return it == registry().handlers.end() ? CommandHandler() : it->second;
}

void ClearCommandRegistrations() {
    std::lock_guard<std::mutex> g(registry().m);
    registry().dialogs.clear();
    registry().handlers.clear();
}
