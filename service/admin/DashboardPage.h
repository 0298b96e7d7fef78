#pragma once
#include <string_view>

namespace Service::Admin {

// The operator's page and its script: tables of load, nodes, rooms and players, refreshed from
// /api/state every second. Text from clients goes in with textContent, never as markup.
std::string_view DashboardHtml();
std::string_view DashboardScript();

}  // namespace Service::Admin
