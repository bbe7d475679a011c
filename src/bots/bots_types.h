#pragma once

namespace roost {

void RegisterBotsTypes();

}  // namespace roost
