#pragma once
#include <string>

#include "service/server/ServerSnapshot.h"

namespace Service::Admin {

// The page's view of a snapshot as JSON: load, rooms with their players, the node list. Text the
// server got from clients is escaped (invalid UTF-8 replaced), never trusted as markup.
std::string StateJson(const ServerSnapshot& snapshot, bool actionsEnabled);

}  // namespace Service::Admin
